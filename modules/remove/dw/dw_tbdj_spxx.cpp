// The goods lines of a warehouse transfer: goods number and barcode as
// drop-downs over the goods list, name, unit, quantity, amount and retail
// price, and the totals of quantity and amount. Only the goods number, the
// barcode and the quantity are typed; the rest follows from the goods.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/remove/dw/objects.hpp"
#include "runtime/dw/datastore.hpp"

namespace remove_lib {

namespace {

using base::text_column;

}  // namespace

rt::dw::dw_object dw_tbdj_spxx() {
    rt::dw::dw_object d;
    d.name = "dw_tbdj_spxx";
    d.style = rt::dw::presentation::grid;
    d.select =
        "SELECT mxbh, tbbh, sphh, barcode, name, unit, brand, tbsl, tbje, bz, price FROM kc_tbsp "
        "WHERE tbbh = :ls_tbbh ORDER BY mxbh";
    d.arguments = {{"ls_tbbh", rt::value_type::string}};
    d.columns = {text_column("mxbh", 30),
                 text_column("tbbh", 30),
                 text_column("sphh", 30, "商品货号"),
                 text_column("barcode", 30, "条 形 码"),
                 text_column("name", 100, "商品名称"),
                 text_column("unit", 10, "单位"),
                 text_column("brand", 30),
                 base::long_column("tbsl", "调拔数量"),
                 base::money_column("tbje", "调拔金额"),
                 text_column("bz", 0),
                 base::money_column("price", "零售价")};
    auto col = [&d](const char* n) -> rt::dw::column_def& { return *d.column(n); };
    col("mxbh").key = true;
    for (const char* hidden : {"mxbh", "tbbh", "brand", "bz"}) col(hidden).visible = false;
    for (const char* shown : {"name", "unit", "tbje", "price"}) col(shown).protect = true;
    base::drop_down(col("sphh"), "dw_spxx_list", "sphh", "sphh");
    base::drop_down(col("barcode"), "dw_spxx_list", "barcode", "barcode");
    const std::pair<const char*, int> layout[] = {{"sphh", 300}, {"barcode", 320}, {"name", 560},
                                                  {"unit", 150}, {"tbsl", 260},    {"tbje", 300},
                                                  {"price", 260}};
    base::side_by_side(d, layout, 10, true);
    // The quantity's total is shown without a format, as the quantity is.
    d.computed = {base::column_total("compute_1", col("tbsl")), base::column_total("compute_2", col("tbje"))};
    d.texts = {base::total_label("t_total", 10, 300)};
    d.summary_height = 72;
    d.update = {.table = "kc_tbsp", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    return d;
}

}  // namespace remove_lib
