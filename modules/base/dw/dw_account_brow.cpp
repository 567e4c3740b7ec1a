// dw_account_brow: the accounts (cw_account) with their opening balance,
// totals in and out and balance, in key order, written back by the account
// code with the changed columns in the WHERE, so that an account changed
// since it was read fails the save instead of losing that change.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/objects.hpp"

namespace base::dw {

rt::dw::dw_object dw_account_brow() {
    rt::dw::dw_object d;
    d.name = "dw_account_brow";
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT zhbh, name, qcye, earning, payout, balance FROM cw_account ORDER BY zhbh";
    d.columns = {text_column("zhbh", 30, "账户编号"), text_column("name", 60, "账户名称"),
                 money_column("qcye", "期初余额"),    money_column("earning", "收入"),
                 money_column("payout", "支出"),      money_column("balance", "余额")};
    d.column("zhbh")->key = true;
    const int widths[] = {300, 500, 300, 300, 300, 300};
    side_by_side(d, widths);
    d.update = {.table = "cw_account", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    d.complete_layout();
    return d;
}

}  // namespace base::dw
