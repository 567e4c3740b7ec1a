// The goods lines of a transfer out: barcode and goods number as drop-downs
// over the goods lists, name, unit, quantity, value and remark, and the
// totals of quantity and value.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/base/names/across_libraries.hpp"
#include "modules/remove/dw/dcsp_objects.hpp"
#include "runtime/dw/datastore.hpp"

namespace remove_lib {

namespace {

using base::text_column;

}  // namespace

// The twelve names stand in the order of dcsp_line_columns(). Both dw_dcsp_add and dw_dcsp_brow
// put this list in their SELECT beside those columns, so a column added, dropped or moved in one
// has to change in the other too.
const char* const dcsp_line_list =
    "mxbh, dcbh, barcode, sphh, name, unit, brand, amount, money, bz, ckdm, dcrq";

// mxbh, dcbh, ckdm and dcrq get no caption because both objects built on these columns hide them.
std::vector<rt::dw::column_def> dcsp_line_columns() {
    std::vector<rt::dw::column_def> c = {text_column("mxbh", 30),
                                         text_column("dcbh", 30),
                                         text_column("barcode", 30, "条 形 码"),
                                         text_column("sphh", 30, "商品货号"),
                                         text_column("name", 100, "商品名称"),
                                         text_column("unit", 10, "单位"),
                                         text_column("brand", 30, "品牌"),
                                         base::long_column("amount", "数量"),
                                         base::money_column("money", "金额"),
                                         text_column("bz", 4099, "备注"),
                                         text_column("ckdm", 30),
                                         text_column("dcrq", 30)};
    // Set by position: 0 is mxbh and 7 is amount. A column put in ahead of amount would leave the
    // format on the wrong cell.
    c[0].key = true;
    c[7].format = "#########";  // amount
    return c;
}

rt::dw::dw_object dw_dcsp_add() {
    rt::dw::dw_object d;
    d.name = base::names::dw_dcsp_add;
    d.style = rt::dw::presentation::grid;
    d.select = std::string("SELECT ") + dcsp_line_list + " FROM kc_dcsp WHERE dcbh = :ls_dcbh ORDER BY mxbh";
    d.arguments = {{"ls_dcbh", rt::value_type::string}};
    d.columns = dcsp_line_columns();
    // Looks a column up by name and dereferences the result unchecked, so a name used below must
    // be one of dcsp_line_columns().
    auto col = [&d](const char* n) -> rt::dw::column_def& { return *d.column(n); };
    col("brand").header.clear();  // hidden here, and never headed
    for (const char* hidden : {"mxbh", "dcbh", "brand", "ckdm", "dcrq"}) col(hidden).visible = false;
    for (const char* shown : {"name", "unit", "money"}) col(shown).protect = true;
    // The same column is named twice, so the text picked from the list is also the value kept in
    // the line.
    base::drop_down(col("barcode"), "dw_spxx_barcode", "barcode", "barcode");
    base::drop_down(col("sphh"), "dw_spxx_sphh", "sphh", "sphh");
    const std::pair<const char*, int> layout[] = {{"barcode", 320}, {"sphh", 300},   {"name", 520},
                                                  {"unit", 140},    {"amount", 220}, {"money", 280},
                                                  {"bz", 400}};
    base::side_by_side(d, layout, 10, true);
    // Made after the format and the layout are set, because column_total is handed the column as
    // it stands at that moment.
    d.computed = {base::column_total("compute_1", col("amount")),
                  base::column_total("compute_2", col("money"))};
    d.texts = {base::total_label("t_total", 10, 300)};
    d.summary_height = 72;
    // Rows are matched by the key mxbh alone; the other values as read are not compared before a
    // line is written.
    d.update = {.table = "kc_dcsp", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    return d;
}

}  // namespace remove_lib
