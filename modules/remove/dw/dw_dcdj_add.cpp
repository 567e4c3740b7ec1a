// The header form of a transfer out: the two stores as drop-downs over the
// store list (showing the name, holding the code), handler and delivery
// person over the staff names, the totals, the date shown as yyyy-mm-dd and
// the remark.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/remove/dw/dcsp_objects.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/row_view.hpp"

namespace remove_lib {

namespace {

using base::drop_down;
using base::place_field;
using base::text_column;

}  // namespace

// Builds the definition in steps: the columns first, then their places, drop-downs and date
// display, each looked up by column name. The lookup is dereferenced unchecked, so a name used
// below must be in the column list.
rt::dw::dw_object dw_dcdj_add() {
    rt::dw::dw_object d;
    d.name = "dw_dcdj_add";
    d.style = rt::dw::presentation::freeform;
    d.select =
        "SELECT dcbh, dcdh, amount, money, dcrq, jsr, shy, jsdh, pos, bz, jhje FROM kc_dcdj "
        "WHERE dcbh = :ls_dcbh";
    d.arguments = {{"ls_dcbh", rt::value_type::string}};
    d.columns = {text_column("dcbh", 30),
                 text_column("dcdh", 30, "调出店号："),
                 base::long_column("amount", "调出数量："),
                 base::money_column("money", "零售总价："),
                 text_column("dcrq", 30, "调出日期："),
                 text_column("jsr", 30, "经 手 人："),
                 text_column("shy", 30, "送 货 员："),
                 text_column("jsdh", 30, "接收店号："),
                 text_column("pos", 10),
                 text_column("bz", 4099, "备    注："),
                 base::money_column("jhje")};
    auto col = [&d](const char* n) -> rt::dw::column_def& { return *d.column(n); };
    col("dcbh").key = true;
    // These fields stay in the SELECT, so the form still carries their values although the user
    // neither sees nor reaches them.
    for (const char* hidden : {"dcbh", "pos", "jhje"}) {
        col(hidden).visible = false;
        col(hidden).tab_order = 0;
    }
    // The last number is the tab order: 10 to 60 leads along the upper row, then the lower one,
    // and ends at the remark; the totals have 0 and are skipped.
    place_field(col("dcdh"), 380, 8, 620, 10);
    place_field(col("dcrq"), 1260, 8, 420, 20);
    place_field(col("jsr"), 2060, 8, 560, 30);
    place_field(col("jsdh"), 380, 100, 620, 40);
    place_field(col("shy"), 1260, 100, 420, 50);
    place_field(col("amount"), 2060, 100, 560, 0);
    place_field(col("money"), 2060, 192, 560, 0);
    place_field(col("bz"), 380, 192, 1300, 60);
    for (const char* total : {"amount", "money"}) col(total).protect = true;
    drop_down(col("dcdh"), "dw_cku_list", "ckmc", "ckdm");
    drop_down(col("jsdh"), "dw_cku_list", "ckmc", "ckdm");
    // Shown and stored column are the same here, so the header holds the staff name itself, not a
    // code.
    drop_down(col("jsr"), "dw_alone_record", "pbc_cmnt", "pbc_cmnt");
    drop_down(col("shy"), "dw_alone_record", "pbc_cmnt", "pbc_cmnt");
    col("dcrq").edit.date_text = true;
    // The index is captured by value because the expression outlives this function's local object.
    int date = d.column_index("dcrq");
    col("dcrq").display_expr = [date](const rt::dw::row_view& r) {
        std::string t(r.text(date));
        if (t.empty()) return t;
        // The stored text is cut by position, so 20240315 shows as 2024-03-15; an empty date stays
        // empty instead of showing two bare dashes.
        return rt::left(t, 4) + "-" + rt::mid(t, 5, 2) + "-" + rt::right(t, 2);
    };
    // Rows are matched by the key column alone, which is why dcbh is marked as key above.
    d.update = {.table = "kc_dcdj", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.detail_height = 280;
    return d;
}

}  // namespace remove_lib
