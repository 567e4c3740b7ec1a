// The header form of a warehouse transfer: the two stores as drop-downs over
// the store list (showing the name, holding the code), the two people over
// the staff list, the two dates shown as yyyy-mm-dd and the remark.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/remove/dw/objects.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/row_view.hpp"

namespace remove_lib {

namespace {

using base::drop_down;
using base::place_field;
using base::text_column;

// "yyyymmdd" shown as "yyyy-mm-dd".
std::string shown_date(const rt::dw::row_view& r, int column) {
    std::string d(r.text(column));
    // An unset date stays blank; without this check the joins below would still put two dashes in
    // the field.
    if (d.empty()) return {};
    // Positions count from 1, so "20240315" is cut at 1, 5 and 7 and shown as "2024-03-15".
    return rt::mid(d, 1, 4) + "-" + rt::mid(d, 5, 2) + "-" + rt::mid(d, 7);
}

}  // namespace

rt::dw::dw_object dw_tbdj_add() {
    rt::dw::dw_object d;
    d.name = "dw_tbdj_add";
    d.style = rt::dw::presentation::freeform;
    d.select =
        "SELECT tbbh, ckc, tbrq, dcr, rkc, jsrq, jsr, jsbz, scbz, bz FROM kc_tbdj WHERE tbbh = :ls_tbbh";
    d.arguments = {{"ls_tbbh", rt::value_type::string}};
    d.columns = {text_column("tbbh", 30),
                 text_column("ckc", 30, "调出店铺："),
                 text_column("tbrq", 30, "调拔日期："),
                 text_column("dcr", 30, "经 手 人："),
                 text_column("rkc", 30, "接收店铺："),
                 text_column("jsrq", 30, "接收日期："),
                 text_column("jsr", 30, "接 货 人："),
                 base::long_column("jsbz"),
                 base::long_column("scbz"),
                 text_column("bz", 0, "备    注：")};
    // The name must be one of the columns listed above, because the lookup's result is
    // dereferenced directly.
    auto col = [&d](const char* n) -> rt::dw::column_def& { return *d.column(n); };
    col("tbbh").key = true;
    // These stay in the SELECT though hidden: tbbh is the key that the update finds its row by.
    for (const char* hidden : {"tbbh", "jsbz", "scbz"}) {
        col(hidden).visible = false;
        col(hidden).tab_order = 1000;
    }
    // Three rows 108 apart (8, 116, 224), tabbed left to right; the remark ends at 420 + 2220 =
    // 2640, level with 2080 + 560 above it.
    place_field(col("ckc"), 420, 8, 620, 10);
    place_field(col("tbrq"), 1200, 8, 450, 20);
    place_field(col("dcr"), 2080, 8, 560, 30);
    place_field(col("rkc"), 420, 116, 620, 40);
    place_field(col("jsrq"), 1200, 116, 450, 50);
    place_field(col("jsr"), 2080, 116, 560, 60);
    place_field(col("bz"), 420, 224, 2220, 70);
    drop_down(col("ckc"), "dw_cku_list", "ckmc", "ckdm");
    drop_down(col("rkc"), "dw_cku_list", "ckmc", "ckdm");
    // Unlike the stores, the people are held by name, the same column being shown and stored.
    drop_down(col("dcr"), "dw_ygxx_list", "name", "name");
    drop_down(col("jsr"), "dw_ygxx_list", "name", "name");
    for (const char* date : {"tbrq", "jsrq"}) {
        // The index is captured by value because the expression outlives this function's locals;
        // reordering the columns afterwards would make it read the wrong one.
        int i = d.column_index(date);
        col(date).display_expr = [i](const rt::dw::row_view& r) { return shown_date(r, i); };
        col(date).edit.date_text = true;
    }
    d.update = {.table = "kc_tbdj", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.detail_height = 316;
    return d;
}

}  // namespace remove_lib
