// dw_member_brow: the members (hy_member) with the card, class, purchase
// totals, points and discount, in key order, written back by the member's
// number with the changed columns in the WHERE, so that a member changed
// since it was read fails the save instead of losing that change. The merges
// narrow it to the cards they need before they retrieve it.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/objects.hpp"

namespace base::dw {

rt::dw::dw_object dw_member_brow() {
    rt::dw::dw_object d;
    d.name = "dw_member_brow";
    d.style = rt::dw::presentation::grid;
    d.select =
        "SELECT no, cardno, name, mtype, accumulatetime, accumulatevalue, jfen, yfen, wfen, discount, "
        "minconsumevalue FROM hy_member ORDER BY no";
    d.columns = {text_column("no", 30, "会员编号"),
                 text_column("cardno", 30, "卡号"),
                 text_column("name", 40, "姓名"),
                 text_column("mtype", 20, "会员类型"),
                 long_column("accumulatetime", "累计次数"),
                 money_column("accumulatevalue", "累计金额"),
                 long_column("jfen", "积分"),
                 long_column("yfen", "已用积分"),
                 long_column("wfen", "可用积分"),
                 money_column("discount", "折扣"),
                 money_column("minconsumevalue", "最低消费")};
    d.column("no")->key = true;
    const int widths[] = {300, 300, 300, 260, 240, 300, 200, 200, 200, 200, 260};
    side_by_side(d, widths);
    d.update = {.table = "hy_member", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    d.complete_layout();
    return d;
}

}  // namespace base::dw
