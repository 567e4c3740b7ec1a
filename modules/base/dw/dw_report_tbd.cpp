// The print layout of a warehouse transfer: a route line, the number, the
// date and the two people at the top, one printed row per goods line, colour
// and size under column headings, and the total number of pieces. It reads
// nothing itself: the transfer window inserts its rows and sets its texts.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/stock_objects.hpp"
#include "runtime/dw/datastore.hpp"

namespace base {

namespace {

// The box is always in the header band; the name lets a later step find a text such as `tbdh`,
// whose content starts empty.
rt::dw::text_def text(std::string name, std::string content, int x, int y, int width) {
    return {.name = std::move(name),
            .text = std::move(content),
            .box = {.band = rt::dw::band::header, .x = x, .y = y, .width = width, .height = 64}};
}

void place(rt::dw::column_def& c, int x, int width) {
    c.box = {.band = rt::dw::band::detail, .x = x, .y = 4, .width = width, .height = 64};
}

}  // namespace

rt::dw::dw_object dw_report_tbd() {
    rt::dw::dw_object d;
    d.name = "dw_report_tbd";
    d.style = rt::dw::presentation::print_layout;
    // The three arrays below pair with these columns by position, and both loops run to the column
    // count without checking the arrays, so a new column needs an entry in each.
    d.columns = {text_column("sphh", 30), text_column("name", 100), text_column("color", 20),
                 text_column("size", 10), money_column("price"),    long_column("amount")};
    // Each x is the one before plus its width and a gap of 20: 40 + 500 + 20 = 560. The last
    // column ends at 2300 + 260 = 2560, inside the rules that run to 2600.
    const int xs[] = {40, 560, 1300, 1620, 1900, 2300};
    const int widths[] = {500, 720, 300, 260, 380, 260};
    const char* headings[] = {"条形码", "商品名称", "颜色", "尺码", "零售价", "数量"};
    for (std::size_t i = 0; i < d.columns.size(); ++i) {
        place(d.columns[i], xs[i], widths[i]);
        d.columns[i].header = headings[i];
    }
    // This assignment replaces the whole list, so it must come before the headings and the total's
    // label are appended.
    d.texts = {text("title", "调 拔 单", 1100, 20, 600),  text("fbt", "", 40, 120, 1400),
               text("tbdh_t", "单号：", 1500, 120, 200),  text("tbdh", "", 1700, 120, 900),
               text("tbrq_t", "日期：", 40, 200, 200),    text("tbrq", "", 240, 200, 500),
               text("dcr_t", "经手人：", 900, 200, 260),  text("dcr", "", 1160, 200, 500),
               text("jsr_t", "接货人：", 1700, 200, 260), text("jsr", "", 1960, 200, 500)};
    // A heading takes its column's x and width; it ends at 300 + 64 = 364, just above the rule at
    // 372.
    for (std::size_t i = 0; i < d.columns.size(); ++i)
        d.texts.push_back(text("h_" + d.columns[i].name, headings[i], xs[i], 300, widths[i]));
    d.lines = {{.name = "l_1", .band = rt::dw::band::header, .x1 = 40, .y1 = 372, .x2 = 2600, .y2 = 372},
               {.name = "l_2", .band = rt::dw::band::summary, .x1 = 40, .y1 = 4, .x2 = 2600, .y2 = 4}};
    d.computed = {{.name = "sum_amount",
                   .summary = true,
                   .row_expr = {},
                   .summary_expr =
                       [](const rt::dw::datastore& ds) {
                           // A null amount adds 0, and a layout without rows totals 0.
                           std::int64_t total = 0;
                           for (long r = 1; r <= ds.row_count(); ++r)
                               total += ds.get_item(r, "amount").long_or(0);
                           return rt::value(total);
                       },
                   .format = "",
                   .box = {.band = rt::dw::band::summary, .x = 2300, .y = 16, .width = 260, .height = 64}}};
    // The label ends at 2040 + 260 = 2300, where the total starts under the amount column.
    d.texts.push_back(
        {.name = "sum_t",
         .text = "合计：",
         .box = {.band = rt::dw::band::summary, .x = 2040, .y = 16, .width = 260, .height = 64}});
    // Each band has to hold its boxes: the header its rule at 372, a row 4 + 64 = 68, the summary
    // 16 + 64 = 80.
    d.header_height = 380;
    d.detail_height = 72;
    d.summary_height = 100;
    return d;
}

}  // namespace base
