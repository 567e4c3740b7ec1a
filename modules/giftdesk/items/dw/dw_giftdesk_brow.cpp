// The gift item list: every gift row of every store (a caller narrows it with
// add_condition), sorted by store, barcode and goods number; the key spbh is
// read but not shown. Per row the purchase amount (price × kcsl) and the stock
// amount (kcsl × nsprice), empty when a factor is; under the list the totals
// of kcsl and of the two amounts.
#include <utility>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/base/names/across_libraries.hpp"
#include "modules/giftdesk/items/dw/objects.hpp"
#include "runtime/dw/row_view.hpp"

namespace giftdesk {

namespace {

rt::dw::computed_def product(const char* name, const char* a, const char* b, const char* format, int x,
                             int width) {
    return {.name = name,
            .summary = false,
            .row_expr = [a, b](const rt::dw::row_view& r) { return r.get(a) * r.get(b); },
            .summary_expr = {},
            .format = format,
            .box = {.band = rt::dw::band::detail, .x = x, .y = 4, .width = width, .height = 64}};
}

rt::dw::computed_def product_total(const char* name, const char* a, const char* b,
                                   const rt::dw::computed_def& under) {
    return {
        .name = name,
        .summary = true,
        .row_expr = {},
        .summary_expr =
            [a, b](const rt::dw::datastore& ds) {
                rt::decimal sum;
                for (long r = 1; r <= ds.row_count(); ++r)
                    sum += (ds.get_item(r, a) * ds.get_item(r, b)).decimal_or(0);
                return rt::value(sum);
            },
        .format = under.format,
        .box = {
            .band = rt::dw::band::summary, .x = under.box.x, .y = 4, .width = under.box.width, .height = 64}};
}

}  // namespace

rt::dw::dw_object dw_giftdesk_brow() {
    rt::dw::dw_object d;
    d.name = base::names::dw_giftdesk_brow;
    d.style = rt::dw::presentation::grid;
    d.columns = gift_columns(d.select);
    d.sort = "ckdm A, barcode A, sphh A";
    d.column("spbh")->visible = false;
    const std::pair<const char*, int> before[] = {{"ckdm", 160},  {"barcode", 300}, {"sphh", 260},
                                                  {"name", 360},  {"size", 220},    {"unit", 140},
                                                  {"price", 220}, {"nsprice", 220}, {"kcsl", 240}};
    base::side_by_side(d, before);
    int x = d.column("kcsl")->box.x + 250;
    d.computed.push_back(product("compute_2", "price", "kcsl", "#########.00", x, 260));
    x += 270;
    // Both amounts in two places: a product shows its own places otherwise.
    d.computed.push_back(product("compute_3", "kcsl", "nsprice", "#########.00", x, 260));
    x += 270;
    d.column("jfed")->box = {.band = rt::dw::band::detail, .x = x, .y = 4, .width = 220, .height = 64};
    x += 230;
    d.column("bz")->box = {.band = rt::dw::band::detail, .x = x, .y = 4, .width = 500, .height = 64};
    d.texts = {
        {.name = "compute_2_t",
         .text = "进货金额",
         .box = {.band = rt::dw::band::header, .x = d.computed[0].box.x, .y = 4, .width = 260, .height = 64}},
        {.name = "compute_3_t",
         .text = "库存金额",
         .box = {.band = rt::dw::band::header, .x = d.computed[1].box.x, .y = 4, .width = 260, .height = 64}},
        base::total_label("t_total", 9, 460)};
    d.computed.push_back(base::column_total("compute_1", *d.column("kcsl")));
    d.computed.push_back(product_total("compute_4", "price", "kcsl", d.computed[0]));
    d.computed.push_back(product_total("compute_5", "kcsl", "nsprice", d.computed[1]));
    d.summary_height = 72;
    d.update = {.table = "kc_zpxx", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    d.complete_layout();
    return d;
}

}  // namespace giftdesk
