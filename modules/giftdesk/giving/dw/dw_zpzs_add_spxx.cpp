// The gift lines of a giving: every column of kc_zpzs, of which barcode and
// goods number (drop-downs of the gift items' codes), name, model (规格),
// unit, points and quantity show; "合  计" with the totals of the points and
// the quantities under them. The save inserts the rows by line number.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/giftdesk/giving/dw/giving_objects.hpp"
#include "modules/giftdesk/giving/dw/zpzs_columns.hpp"

namespace giftdesk {

rt::dw::dw_object dw_zpzs_add_spxx() {
    rt::dw::dw_object d;
    d.name = "dw_zpzs_add_spxx";
    d.sort = "mxbh A";
    d.style = rt::dw::presentation::grid;
    d.select = zpzs_select();
    d.columns = zpzs_columns();
    auto col = [&d](const char* n) -> rt::dw::column_def& { return *d.column(n); };
    for (auto& c : d.columns) c.visible = false;
    const std::pair<const char*, int> layout[] = {{"barcode", 340}, {"sphh", 300}, {"name", 480},
                                                  {"size", 260},    {"unit", 160}, {"jfed", 280},
                                                  {"amount", 280}};
    base::side_by_side(d, layout, 10, true);
    for (const auto& [name, width] : layout) col(name).visible = true;
    for (const char* shown : {"name", "size", "unit", "jfed"}) col(shown).protect = true;
    base::drop_down(col("barcode"), "dw_giftdesk_barcode", "barcode", "barcode");
    base::drop_down(col("sphh"), "dw_giftdesk_sphh", "sphh", "sphh");
    d.computed = {base::column_total("sum_jfed", col("jfed")),
                  base::column_total("sum_amount", col("amount"))};
    d.texts = {base::total_label("t_total", 10, 300)};
    d.summary_height = 72;
    d.update = {.table = "kc_zpzs", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    return d;
}

}  // namespace giftdesk
