// The gift stock lookup's result list: every gift row (the lookup adds its
// conditions), sorted by store, barcode and goods number; prices and the key
// read but not shown; the total of kcsl under the list. Updatable by spbh
// (all but the points value), though the lookup never saves.
#include <utility>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/dw_totals.hpp"
#include "modules/giftdesk/items/dw/objects.hpp"

namespace giftdesk {

rt::dw::dw_object dw_giftdesk_query() {
    rt::dw::dw_object d;
    d.name = "dw_giftdesk_query";
    d.style = rt::dw::presentation::grid;
    d.columns = gift_columns(d.select);
    d.sort = "ckdm A, barcode A, sphh A";
    for (const char* hidden : {"spbh", "price", "nsprice"}) d.column(hidden)->visible = false;
    d.column("kcsl")->format = "#########.00";
    d.column("jfed")->updatable = false;
    const std::pair<const char*, int> shown[] = {{"ckdm", 160}, {"barcode", 300}, {"sphh", 260},
                                                 {"name", 360}, {"size", 220},    {"unit", 140},
                                                 {"kcsl", 240}, {"jfed", 220},    {"bz", 500}};
    base::side_by_side(d, shown);
    d.texts = {base::total_label("t_total", 9, 460)};
    d.computed.push_back(base::column_total("compute_1", *d.column("kcsl")));
    d.summary_height = 72;
    d.update = {.table = "kc_zpxx", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.complete_layout();
    return d;
}

}  // namespace giftdesk
