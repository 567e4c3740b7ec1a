// The rows of one purchase order. An order is saved under one number: its
// header, its goods lines and its size rows carry the same text, without
// blanks around it. Orders stored before that may hold a header number with
// blanks whose lines carry it without them; their rows are still found, as
// long as no other order is stored under the number without its blanks (then
// those rows are that order's, and never taken for this one).
#pragma once

#include <string>
#include <vector>

#include "runtime/db/transaction.hpp"
#include "runtime/dw/datastore.hpp"

namespace order_lib {

// The numbers under which the rows of the order stored as `ddbh` lie: the
// number itself and, for a number with blanks around it, that number without
// them unless another order holds it (or that cannot be read).
std::vector<std::string> order_numbers(rt::db::transaction& t, const std::string& ddbh);

// Reads into `ds` (an object retrieved by an order number) the rows of the
// order stored as `ddbh`, under each of its numbers; the rows read, -1 when a
// read failed.
long retrieve_order(rt::db::transaction& t, rt::dw::datastore& ds, const std::string& ddbh);

}  // namespace order_lib
