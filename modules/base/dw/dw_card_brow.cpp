// The stored-value cards: the card holders' member rows (hy_member) with
// their card number, balance and running total of top-ups, in member-number
// order. The card merges narrow it to the card numbers an upload names and
// write back the changed figures by the member's number, with the figures
// they read in the WHERE, so that a card changed meanwhile fails the save.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/objects.hpp"

namespace base::dw {

rt::dw::dw_object dw_card_brow() {
    rt::dw::dw_object d;
    d.name = "dw_card_brow";
    d.select = "SELECT no, cardno, name, mtype, balance, ljcz FROM hy_member ORDER BY no";
    d.columns = {base::text_column("no", 30, "会员编号"), base::text_column("cardno", 30, "卡号"),
                 base::text_column("name", 40, "姓名"),   base::text_column("mtype", 20, "会员类型"),
                 base::money_column("balance", "余额"),   base::money_column("ljcz", "累计充值")};
    d.columns[0].key = true;
    d.update = {.table = "hy_member", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    d.complete_layout();
    return d;
}

}  // namespace base::dw
