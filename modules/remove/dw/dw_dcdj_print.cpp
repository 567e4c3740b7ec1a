// The print layout of a transfer out on the default printer: dw_dcdj_print,
// the title and the header block (number, the two stores, date, handler,
// delivery person) with the table part dw_dcdj_print01 nested as dw_1: a
// row per goods line and colour with the pieces of the twenty size slots,
// the row's total and the retail price of one piece, and the totals of the
// batch. Neither reads anything: the print button fills them. The table is
// 2,860 units wide, within a portrait A4 page at 384 units to the inch.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/remove/transfer_out/dcdj_print.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/dw/registry.hpp"
#include "runtime/dw/row_view.hpp"

namespace remove_lib {

namespace {

using base::slot;

constexpr int row_height = 64;

// Texts carry no font of their own here: the front end prints the layout in
// its one face (the title's 楷体 20 point and the 宋体 9 point of the rest are
// the design's).
rt::dw::text_def text(std::string name, std::string content, rt::dw::band b, int x, int y, int width) {
    return {.name = std::move(name),
            .text = std::move(content),
            .box = {.band = b, .x = x, .y = y, .width = width, .height = row_height}};
}

std::int64_t slot_total(const rt::dw::row_view& r) {
    std::int64_t sum = 0;
    for (int n = 1; n <= base::size_slot_count; ++n) sum += r.get(slot(n)).long_or(0);
    return sum;
}

rt::dw::computed_def sum_of(std::string name,
                            std::function<std::int64_t(const rt::dw::datastore&, long)> item, int x,
                            int width) {
    return {.name = std::move(name),
            .summary = true,
            .row_expr = {},
            .summary_expr =
                [item](const rt::dw::datastore& ds) {
                    std::int64_t sum = 0;
                    for (long r = 1; r <= ds.row_count(); ++r) sum += item(ds, r);
                    return rt::value(sum);
                },
            .format = "#########",
            .box = {.band = rt::dw::band::summary, .x = x, .y = 8, .width = width, .height = row_height}};
}

}  // namespace

rt::dw::dw_object dw_dcdj_print01() {
    rt::dw::dw_object d;
    d.name = "dw_dcdj_print01";
    d.style = rt::dw::presentation::tabular;
    auto place = [](rt::dw::column_def c, int x, int width) {
        c.box = {.band = rt::dw::band::detail, .x = x, .y = 4, .width = width, .height = row_height};
        return c;
    };
    d.columns = {place(base::text_column("sphh", 30, "货  号"), 0, 260),
                 place(base::text_column("name", 100, "品  名"), 260, 300),
                 place(base::text_column("color", 20, "颜色"), 560, 160)};
    int x = 720;
    constexpr int slot_width = 90;
    for (int n = 1; n <= base::size_slot_count; ++n, x += slot_width) {
        std::string heading = n == 8 ? "xh08" : "Xh" + slot(n).substr(2);
        d.columns.push_back(place(base::long_column(slot(n), heading), x, slot_width));
        d.computed.push_back(sum_of(
            "compute_" + std::to_string(n),
            [n](const rt::dw::datastore& ds, long r) { return ds.get_item(r, slot(n)).long_or(0); }, x,
            slot_width));
    }
    const int heji_x = x;
    d.computed.push_back(
        {.name = "heji",
         .summary = false,
         .row_expr = [](const rt::dw::row_view& r) { return rt::value(slot_total(r)); },
         .summary_expr = {},
         .format = "#########",
         .box = {.band = rt::dw::band::detail, .x = heji_x, .y = 4, .width = 140, .height = row_height}});
    d.computed.push_back(sum_of(
        "compute_21", [](const rt::dw::datastore& ds, long r) { return ds.get_item(r, "heji").long_or(0); },
        heji_x, 140));
    rt::dw::column_def price = base::money_column("nsprice", "零售价");
    price.type = rt::value_type::decimal;
    price.format = "#########.00";
    d.columns.push_back(place(price, heji_x + 140, 200));
    d.texts = {text("heji_t", "合计", rt::dw::band::header, heji_x, 4, 140),
               text("sum_t", "合  计", rt::dw::band::summary, 0, 8, 300)};
    d.lines = {{.name = "l_1", .band = rt::dw::band::header, .x1 = 0, .y1 = 76, .x2 = heji_x + 340, .y2 = 76},
               {.name = "l_2", .band = rt::dw::band::summary, .x1 = 0, .y1 = 4, .x2 = heji_x + 340, .y2 = 4}};
    d.header_height = 80;
    d.detail_height = 72;
    d.summary_height = 80;
    return d;
}

rt::dw::dw_object dw_dcdj_print() {
    rt::dw::dw_object d;
    d.name = "dw_dcdj_print";
    d.style = rt::dw::presentation::print_layout;
    const auto h = rt::dw::band::header;
    rt::dw::text_def title = text("st_title", "调  拔  单", h, 0, 10, 1200);
    title.box.height = 112;
    title.font = {.face = "楷体_GB2312", .size = 20, .bold = true, .charset = 134};
    title.align = rt::dw::text_align::center;
    d.texts = {title,
               text("djbh_t", "单  号：", h, 0, 140, 240),
               text("djbh", "", h, 240, 140, 700),
               text("dcd_t", "调出店：", h, 1000, 140, 240),
               text("dcd", "", h, 1240, 140, 500),
               text("jsd_t", "接收店：", h, 1800, 140, 240),
               text("jsd", "", h, 2040, 140, 500),
               text("dcrq_t", "日  期：", h, 0, 220, 240),
               text("dcrq", "", h, 240, 220, 700),
               text("jsr_t", "经手人：", h, 1000, 220, 240),
               text("jsr", "", h, 1240, 220, 500),
               text("shy_t", "送货员：", h, 1800, 220, 240),
               text("shy", "", h, 2040, 220, 500)};
    d.reports = {{.name = "dw_1",
                  .object = "dw_dcdj_print01",
                  .argument_columns = {},
                  .box = {.band = h, .x = 0, .y = 320, .width = 2860, .height = 400}}};
    d.header_height = 320;
    d.detail_height = 0;
    return d;
}

void register_dcdj_print_objects() {
    rt::dw::register_object(dw_dcdj_print());
    rt::dw::register_object(dw_dcdj_print01());
}

}  // namespace remove_lib
