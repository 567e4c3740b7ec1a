/*
 * Sets up the credit account grid in dependent steps: the key mark and the widths apply to columns
 * already in place, and the layout is completed after both.
 */
#include "modules/base/dw/dw_szzb_brow.hpp"

#include "modules/base/dw/dw_columns.hpp"

namespace base::dw {

rt::dw::dw_object dw_szzb_brow() {
    rt::dw::dw_object d;
    d.name = "dw_szzb_brow";
    d.style = rt::dw::presentation::grid;
    d.select =
        "SELECT szbh, szje, yqje, wqje, szr, sfzh, mobile, phone, address, bz FROM xs_szzb ORDER BY szbh";
    d.columns = {text_column("szbh", 30, "赊账编号"), money_column("szje", "赊账金额"),
                 money_column("yqje", "已清金额"),    money_column("wqje", "未清金额"),
                 text_column("szr", 40, "赊账人"),    text_column("sfzh", 30, "身份证号"),
                 text_column("mobile", 30, "手机"),   text_column("phone", 30, "电话"),
                 text_column("address", 100, "地址"), text_column("bz", 200, "备注")};
    d.column("szbh")->key = true;
    // Widths pair with the columns by position: szbh starts at 9 and is 300 wide, so szje starts
    // at 9 + 300 + 10 = 319.
    const int widths[] = {300, 280, 280, 280, 300, 400, 300, 300, 600, 400};
    side_by_side(d, widths);
    d.update = {.table = "xs_szzb", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    d.complete_layout();
    return d;
}

}  // namespace base::dw
