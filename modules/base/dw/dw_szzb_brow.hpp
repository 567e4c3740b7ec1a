// dw_szzb_brow: the credit accounts (xs_szzb), one row an account in the
// order of its key `szbh`, with the totals `szje` (bought on credit), `yqje`
// (settled) and `wqje` (still owed) and the customer's `szr`, `sfzh`,
// `mobile`, `phone`, `address` and `bz`. New rows are inserted and changed
// rows updated by szbh with the changed columns in the WHERE clause, so an
// account someone changed since it was read fails the update instead of
// losing that change. The head-office import posts the stores' credit lines
// and settlements through it, loading only the accounts an upload names.
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace base::dw {

rt::dw::dw_object dw_szzb_brow();

}  // namespace base::dw
