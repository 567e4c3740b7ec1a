// The goods grid of the transfer queries, built once for both directions: the
// lines table left-joined with its header table, read only, the date shown as
// yyyy-mm-dd, and the totals of quantity and money over every row retrieved.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/remove/dw/query_objects.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/dw/registry.hpp"
#include "runtime/dw/row_view.hpp"

namespace remove_lib {

namespace {

// Reached only for text columns, as make_column() handles amount and money itself. The remark is
// known by its ending: "kc_dcsp_bz" gets 4099, while a bare "bz" would get 30.
int length_of(const std::string& name) {
    if (name == "name") return 100;
    if (name == "unit") return 10;
    if (name.ends_with("_bz")) return 4099;
    return 30;
}

rt::dw::column_def make_column(const std::string& name, const std::string& db_name) {
    rt::dw::column_def c;
    if (name == "amount") {
        c = base::long_column(name);
        c.format = "#########";
    } else if (name == "money") {
        c = base::money_column(name);
    } else {
        c = base::text_column(name, length_of(name));
    }
    c.name = name;
    // The name with its table is needed because the joined tables share column names such as
    // amount and money.
    c.db_name = db_name;
    c.updatable = false;
    // Columns start hidden; goods_query_object() turns on those named in its display order.
    c.visible = false;
    return c;
}

int width_of(const std::string& name) {
    if (name == "name") return 500;
    if (name == "unit") return 150;
    if (name == "brand" || name == "amount") return 250;
    if (name == "barcode" || name == "mxbh" || name == "drbh" || name == "dcbh") return 420;
    return 300;
}

}  // namespace

// The columns must include amount, money and mxbh, the date, and every name in the display order,
// since they are looked up without a check. The number must exist under the same name in both
// tables.
rt::dw::dw_object goods_query_object(const char* name, const char* lines, const char* head,
                                     const char* number,
                                     const std::vector<std::pair<const char*, const char*>>& columns,
                                     const std::vector<const char*>& order, const char* date) {
    rt::dw::dw_object d;
    d.name = name;
    d.style = rt::dw::presentation::grid;
    std::string list;
    // The SELECT list and the columns grow in the same pass, so their order cannot drift apart.
    for (const auto& [column, db_name] : columns) {
        list += (list.empty() ? "" : ", ") + std::string(db_name);
        d.columns.push_back(make_column(column, db_name));
    }
    // The outer join keeps a line that has no header row; its header cells are then null.
    d.select = "SELECT " + list + " FROM " + lines + " LEFT OUTER JOIN " + head + " ON " + head + "." +
               number + " = " + lines + "." + number;
    d.sort = std::string(number) + " A, mxbh A";
    // With barcode 420 wide and sphh 300, the cells start at 9, 439 and 749: each begins 10 after
    // the one before ends.
    int x = 9;
    for (const char* shown : order) {
        rt::dw::column_def& c = *d.column(shown);
        c.visible = true;
        c.box = {.band = rt::dw::band::detail, .x = x, .y = 4, .width = width_of(c.name), .height = 64};
        x += c.box.width + 10;
    }
    int day = d.column_index(date);
    // The column's index is captured by value because the expression outlives this function. An
    // empty date is returned as it is and never reaches dashed_day().
    d.column(date)->display_expr = [day](const rt::dw::row_view& r) {
        std::string t(r.text(day));
        if (t.empty()) return t;
        return rt::dashed_day(t);
    };
    d.column(date)->edit.date_text = true;
    d.texts = {base::total_label("t_total", 9, 400)};
    d.computed = {base::column_total("compute_1", *d.column("amount")),
                  base::column_total("compute_2", *d.column("money"))};
    d.summary_height = 72;
    d.complete_layout();
    // The cell that becomes current is the first one shown, not a hidden
    // column's or one at the far right.
    for (auto& c : d.columns) c.tab_order = 0;
    int tab = 0;
    // Numbered after complete_layout(), so these values are the ones that stand: 10 for the first
    // cell shown, 20 for the next. Hidden columns keep 0.
    for (const char* shown : order) d.column(shown)->tab_order = tab += 10;
    return d;
}

void register_query_objects() {
    for (auto make : {dw_drsp_query, dw_dcsp_query}) rt::dw::register_object(make());
}

}  // namespace remove_lib
