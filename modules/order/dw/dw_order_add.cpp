// The header form of a purchase order: three fields by three rows and the
// remark across the form; store, supplier, handler and operator as drop-downs,
// the two dates shown as yyyy-mm-dd.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/order/dw/objects.hpp"
#include "modules/order/dw/page_layout.hpp"

namespace order_lib {

namespace {

using base::drop_down;
using base::place_field;
using base::text_column;

}  // namespace

// Builds a fresh definition on each call; register_objects hands the result to the registry. The
// columns come first, because the later steps look them up by name to set the key, places, limits,
// drop-downs and date display. The update settings then govern how an edited header is written
// back.
rt::dw::dw_object dw_order_add() {
    rt::dw::dw_object d;
    d.name = "dw_order_add";
    d.style = rt::dw::presentation::freeform;
    d.select =
        "SELECT ddbh, ckdm, cjdm, ddmc, riqi, amount, jsr, czy, yqdhr, bz FROM dd_dingdan WHERE ddbh = "
        ":ls_ddbh";
    d.arguments = {{"ls_ddbh", rt::value_type::string}};
    d.columns = {text_column("ddbh", 30, "采购单号："),  text_column("ckdm", 30, "仓库代码："),
                 text_column("cjdm", 30, "供 应 商："),  text_column("ddmc", 100, "采购单名称"),
                 text_column("riqi", 30, "采购日期："),  base::long_column("amount", "数    量："),
                 text_column("jsr", 30, "经 手 人："),   text_column("czy", 30, "操 作 员："),
                 text_column("yqdhr", 30, "预期到货日"), text_column("bz", 250, "备    注：")};
    auto col = [&d](const char* n) -> rt::dw::column_def& { return *d.column(n); };
    col("ddbh").key = true;
    const int left = 315, middle = 1184, right = 2066, width = 489;
    place_field(col("ddbh"), left, 8, width, 10);
    place_field(col("riqi"), middle, 8, width, 20);
    place_field(col("jsr"), right, 8, width, 30);
    place_field(col("ddmc"), left, 116, width, 40);
    place_field(col("yqdhr"), middle, 116, width, 50);
    place_field(col("czy"), right, 116, width, 60);
    place_field(col("cjdm"), left, 224, width, 70);
    place_field(col("ckdm"), middle, 224, width, 80);
    place_field(col("amount"), right, 224, width, 90);
    // The remark spans all three fields: 315 + 2240 = 2555, the right edge of the last one (2066 +
    // 489).
    place_field(col("bz"), left, 332, 2240, 100);
    for (const char* c : {"ddbh", "riqi", "ddmc", "bz"}) col(c).edit.limit = col(c).length;
    col("amount").format = "##########";
    drop_down(col("ckdm"), "dw_cku_list", "ckmc", "ckdm");
    drop_down(col("cjdm"), "dw_gys_list", "cjqc", "cjdm");
    // Both column arguments are pbc_cmnt, so the text picked is itself what is kept, not a code.
    drop_down(col("jsr"), "dw_alone_record", "pbc_cmnt", "pbc_cmnt");
    drop_down(col("czy"), "dw_alone_record", "pbc_cmnt", "pbc_cmnt");
    // The column's index is captured here, so the column order must not change afterwards.
    for (const char* date : {"riqi", "yqdhr"}) show_as_date(d, date);
    // The row is found by ddbh alone, and a changed number updates it in place, as order_save
    // needs when it trims a stored number.
    d.update = {.table = "dd_dingdan", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.detail_height = 420;
    return d;
}

}  // namespace order_lib
