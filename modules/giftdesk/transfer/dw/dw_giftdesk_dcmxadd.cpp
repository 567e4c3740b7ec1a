// The lines of a gift transfer out: the gift's codes and descriptive fields
// as the stock row gave them, the quantity typed, and "合  计" with the total
// of the quantities (sum_amount) under them.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/base/names/across_libraries.hpp"
#include "modules/giftdesk/transfer/dw/transfer_objects.hpp"
#include "runtime/dw/registry.hpp"

namespace giftdesk {

using base::money_column;
using base::text_column;

// One list serves both the SELECT, through zpdc_line_list, and the columns of dw_giftdesk_dcmxadd,
// so the two cannot fall out of order. Each name here must therefore be a column of kc_zpdcmx.
std::vector<rt::dw::column_def> zpdc_line_columns() {
    std::vector<rt::dw::column_def> c = {text_column("mxbh", 30),
                                         text_column("barcode", 30, "条形码"),
                                         text_column("sphh", 30, "货号"),
                                         text_column("name", 60, "商品名称"),
                                         text_column("size", 30, "规格"),
                                         text_column("unit", 30, "单位"),
                                         money_column("price", "进价"),
                                         money_column("nsprice", "零售价"),
                                         money_column("amount", "调出数量"),
                                         text_column("dcbh", 30),
                                         text_column("ckdm", 30),
                                         text_column("riqi", 30)};
    // The key is set by position: mxbh must stay first, or another column becomes the key of every
    // write.
    c[0].key = true;
    return c;
}

std::string zpdc_line_list() {
    std::string list;
    // The separator goes in only once the list holds something: "mxbh", then "mxbh, barcode", with
    // no comma at either end.
    for (const auto& c : zpdc_line_columns()) list += (list.empty() ? "" : ", ") + c.name;
    return list;
}

rt::dw::dw_object dw_giftdesk_dcmxadd() {
    rt::dw::dw_object d;
    d.name = base::names::dw_giftdesk_dcmxadd;
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT " + zpdc_line_list() + " FROM kc_zpdcmx WHERE dcbh = :ls_dcbh ORDER BY mxbh";
    d.arguments = {{"ls_dcbh", rt::value_type::string}};
    d.columns = zpdc_line_columns();
    auto col = [&d](const char* n) -> rt::dw::column_def& { return *d.column(n); };
    // These six are read and written with the row though not shown; mxbh identifies the line and
    // dcbh ties it to its header, as the WHERE above asks.
    for (const char* hidden : {"mxbh", "price", "nsprice", "dcbh", "ckdm", "riqi"})
        col(hidden).visible = false;
    // The descriptive fields cannot be typed over; barcode, sphh and amount are left unprotected
    // here.
    for (const char* shown : {"name", "size", "unit"}) col(shown).protect = true;
    // Left to right with their widths, 1840 in all; the names must be the visible columns, so a
    // newly shown column needs an entry here too.
    const std::pair<const char*, int> layout[] = {{"barcode", 340}, {"sphh", 300}, {"name", 500},
                                                  {"size", 260},    {"unit", 160}, {"amount", 280}};
    base::side_by_side(d, layout, 10, true);
    // The sum is computed from the amount column and is not among d.columns, so it is never part
    // of the SELECT.
    d.computed = {base::column_total("sum_amount", col("amount"))};
    d.texts = {base::total_label("t_total", 10, 300)};
    d.summary_height = 72;
    d.update = {.table = "kc_zpdcmx", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    return d;
}

// Only definitions are stored here, no data is read. The drop-down lists dw_cku_list and
// dw_ygxx_list, which the header form names, are not among these four.
void register_transfer_objects() {
    rt::dw::register_object(dw_giftdesk_dcadd());
    rt::dw::register_object(dw_giftdesk_dcmxadd());
    rt::dw::register_object(dw_giftdesk_zpdc());
    rt::dw::register_object(dw_giftdesk_zpdc_dcbh());
}

}  // namespace giftdesk
