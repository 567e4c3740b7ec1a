// The goods lines of warehouse transfers (kc_tbsp), laid out like the list,
// with the quantity and amount totals of the lines in view. No condition of
// its own: the page adds the transfer's number, bound, for each retrieve.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/remove/dw/brow_objects.hpp"
#include "runtime/dw/datastore.hpp"

namespace remove_lib {

namespace {

template <class T>
rt::value column_sum(const rt::dw::datastore& ds, const char* column) {
    T sum{};
    int c = ds.column_index(column);
    for (long r = 1; r <= ds.row_count(); ++r) {
        if constexpr (std::is_same_v<T, rt::decimal>)
            sum += ds.get_item(r, c).decimal_or();
        else
            sum += ds.get_item(r, c).long_or(0);
    }
    return rt::value(sum);
}

}  // namespace

rt::dw::dw_object dw_tbsp_brow() {
    rt::dw::dw_object d;
    d.name = "dw_tbsp_brow";
    d.style = rt::dw::presentation::grid;
    d.select = "SELECT mxbh, sphh, barcode, name, brand, unit, tbsl, price, tbje, bz, tbbh FROM kc_tbsp";
    d.columns = {base::text_column("mxbh", 30, "明细编号"),    base::text_column("sphh", 30, "商品货号"),
                 base::text_column("barcode", 30, "条 形 码"), base::text_column("name", 100, "商品名称"),
                 base::text_column("brand", 30, "品牌"),       base::text_column("unit", 10, "单位"),
                 base::long_column("tbsl", "调拔数量"),        base::money_column("price", "零售价"),
                 base::money_column("tbje", "调拔金额"),       base::text_column("bz", 4099, "备注"),
                 base::text_column("tbbh", 30, "调拔单号")};
    d.column("mxbh")->key = true;
    d.column("tbsl")->format = "#########";
    d.column("price")->format = "[General]";
    const int widths[] = {480, 300, 400, 500, 250, 150, 250, 250, 300, 600, 480};
    int x = 9;
    for (std::size_t i = 0; i < d.columns.size(); ++i) {
        d.columns[i].box = {.band = rt::dw::band::detail, .x = x, .y = 4, .width = widths[i], .height = 64};
        x += widths[i] + 10;
    }
    auto under = [&](const char* column) { return d.column(column)->box.x; };
    d.texts = {{.name = "t_1",
                .text = "合  计",
                .box = {.band = rt::dw::band::summary, .x = 9, .y = 4, .width = 300, .height = 64}}};
    d.computed.push_back(
        {.name = "compute_2",
         .summary = true,
         .row_expr = {},
         .summary_expr = [](const rt::dw::datastore& ds) { return column_sum<std::int64_t>(ds, "tbsl"); },
         .format = "#########",
         .box = {.band = rt::dw::band::summary, .x = under("tbsl"), .y = 4, .width = 250, .height = 64}});
    d.computed.push_back(
        {.name = "compute_1",
         .summary = true,
         .row_expr = {},
         .summary_expr = [](const rt::dw::datastore& ds) { return column_sum<rt::decimal>(ds, "tbje"); },
         .format = "#########.00",
         .box = {.band = rt::dw::band::summary, .x = under("tbje"), .y = 4, .width = 300, .height = 64}});
    d.summary_height = 72;
    d.update = {.table = "kc_tbsp", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.complete_layout();
    return d;
}

}  // namespace remove_lib
