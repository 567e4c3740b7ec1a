// The merges of the stores' gifts given, vouchers, deposits and credit into
// head office, each on the merge frame of its table:
//   kc_zpzs  gifts given: a new line is stored (the column copy) and lowers
//            the store's gift stock kc_zpxx by its amount; a known line
//            moves the stock by the change of its amount once and takes the
//            uploaded amount
//   cw_dbj   vouchers: a new voucher is stored; a known one takes the
//            store's reported use (xfe, mzye, xsbh) and syzt "W"
//   cw_djgl  deposits: a new deposit is stored as the store has it; a known
//            one loses the "消费" use lines (cw_djxfmx of the file) not
//            applied before, when their sum is above 0, and is closed when
//            the store closed it. Every use line applied, or held in a new
//            deposit's remaining amount, is recorded in kc_import (kind
//            "DJXF", the store, the line's mxbh); lines whose sum came off
//            nothing are not, so a later upload takes them with the others
//   xs_szgl  credit lines: a new line is stored and posted to its account in
//            xs_szzb (opened when head office has none); a known line takes
//            the store's settlement when the store marks it settled (qzbz 0)
//   xs_szqz  credit settlements: a new settlement is stored and posted to
//            its account's settled total
//   xs_szzb  the store's copy of the accounts: the key upsert, an account
//            head office holds keeping its totals szje, yqje and wqje
// A line or settlement is posted once, when head office first stores it, so
// importing the same rows again changes nothing; a row without its key is
// neither stored nor posted, and an empty amount counts as 0. A row head
// office holds for another store is passed over (merge_frame). Only the rows
// and accounts the upload names are read.
#pragma once

#include <string>

namespace rt::db {
class transaction;
}

namespace hqlink {

class merge_frame;

void wf_zpzs(merge_frame& f);
void wf_dbj(merge_frame& f);
// ls_riqi: the upload's day (scrq); sqlca2: the connection to the upload,
// through which the deposits' use lines are read.
void wf_djgl(merge_frame& f, const std::string& ls_riqi, rt::db::transaction& sqlca2);
void wf_szgl(merge_frame& f);
void wf_szqz(merge_frame& f);
void wf_szzb(merge_frame& f);

// The kind under which kc_import records the deposit use lines applied.
inline constexpr const char* deposit_use_kind = "DJXF";

// Registers the six by their tables.
void register_money_merges();

}  // namespace hqlink
