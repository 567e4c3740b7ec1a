// The header form of a giving, six fields one below the other: member card
// number, customer name, phone, the day (protected), the sales guide (the
// staff list, narrowed to this store by the window) and the remark.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/giftdesk/giving/dw/giving_objects.hpp"
#include "modules/giftdesk/giving/dw/zpzs_columns.hpp"

namespace giftdesk {

using base::text_column;

rt::dw::dw_object dw_zpzs_add() {
    rt::dw::dw_object d;
    d.name = "dw_zpzs_add";
    d.sort = "cardno A";
    d.style = rt::dw::presentation::freeform;
    d.select = "SELECT cardno, khxm, lxdh, zsrq, pos, bz, dgy FROM kc_zpzs";
    d.columns = {text_column("cardno", 30, "会员卡号："),
                 text_column("khxm", 30, "客户姓名："),
                 text_column("lxdh", 30, "联系电话："),
                 text_column("zsrq", 30, "日    期："),
                 text_column("pos", 30),
                 text_column("bz", 4099, "备    注："),
                 text_column("dgy", 30, "导 购 员：")};
    auto col = [&d](const char* n) -> rt::dw::column_def& { return *d.column(n); };
    col("pos").visible = false;
    col("pos").tab_order = 0;
    // Two rows of three fields, the remark across the form below them.
    base::place_field(col("cardno"), 360, 8, 560, 10);
    base::place_field(col("khxm"), 1280, 8, 480, 20);
    base::place_field(col("lxdh"), 2120, 8, 540, 30);
    base::place_field(col("zsrq"), 360, 100, 560, 40);
    base::place_field(col("dgy"), 1280, 100, 480, 50);
    base::place_field(col("bz"), 2120, 100, 540, 60);
    col("zsrq").protect = true;
    base::drop_down(col("dgy"), "dw_ygxx_list", "name", "name");
    d.column("zsrq")->format = "yyyy-mm-dd";
    d.detail_height = 190;
    return d;
}

}  // namespace giftdesk
