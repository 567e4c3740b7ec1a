// The member classes (sys_hylb), read only. The grade rule takes its rows by
// position, so their order is part of the list: the class of grade 1, the
// top class, first, then by rising grade, a class without a grade last
// (names break ties). In that order each class's points figure `ljjf` is
// the figure below which a member falls to it, and row 2's figure is the
// threshold of the top class.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/objects.hpp"

namespace base::dw {

rt::dw::dw_object dw_member_type() {
    rt::dw::dw_object d;
    d.name = "dw_member_type";
    d.style = rt::dw::presentation::grid;
    d.select =
        "SELECT hytype, grade, ljjf, money, discount FROM sys_hylb "
        "ORDER BY COALESCE(grade, 2147483647), hytype";
    d.columns = {text_column("hytype", 20, "会员类型"), long_column("grade", "等级"),
                 money_column("ljjf", "累计积分"), money_column("money", "积分金额"),
                 money_column("discount", "折扣")};
    const int widths[] = {300, 160, 260, 260, 200};
    side_by_side(d, widths);
    d.complete_layout();
    return d;
}

}  // namespace base::dw
