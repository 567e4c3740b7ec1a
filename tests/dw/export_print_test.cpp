// Export of the rows in view and the page model of print layouts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "runtime/dw/export.hpp"
#include "runtime/dw/print_measure.hpp"
#include "runtime/dw/print_model.hpp"
#include "tests/dw/test_objects.hpp"
#include "tests/support/xlsx_cells.hpp"

using namespace dwtest;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class export_print : public ::testing::Test {
  protected:
    void SetUp() override {
        register_test_objects();
        ds.set_dataobject("d_goods");
        add_goods(ds, "A", "衬衫, \"大\"", 2, "12.5");
        add_goods(ds, "B", "长裤", 3);
        add_goods(ds, "C", "hidden by the filter", 0);
        ds.set_filter([](const row_view& r) { return r["qty"].long_or() > 0; });
        ds.filter();
        ds.set_visible("ckdm", false);
        ds.set_visible("rq", false);
        ds.set_visible("price", false);  // a cost column removed from view is not exported
        dir = fs::temp_directory_path() / ("dw_export_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    datastore ds;
    fs::path dir;
};

TEST_F(export_print, text_and_csv_hold_the_rows_in_view_under_their_headers) {
    ASSERT_EQ(save_as(ds, (dir / "a.txt").string(), export_format::text), 1);
    EXPECT_EQ(slurp(dir / "a.txt"), "code\t名称\tqty\r\nA\t衬衫, \"大\"\t2\r\nB\t长裤\t3\r\n");
    ASSERT_EQ(save_as(ds, (dir / "a.csv").string(), export_format::csv), 1);
    EXPECT_EQ(slurp(dir / "a.csv"), "code,名称,qty\r\nA,\"衬衫, \"\"大\"\"\",2\r\nB,长裤,3\r\n");
    std::string error;
    EXPECT_EQ(save_as(ds, (dir / "missing" / "a.csv").string(), export_format::csv, &error), -1);
    EXPECT_FALSE(error.empty());
}

TEST_F(export_print, xlsx_is_a_workbook) {
    ASSERT_EQ(save_as(ds, (dir / "a.xlsx").string(), export_format::xlsx), 1);
    std::string book = slurp(dir / "a.xlsx");
    ASSERT_GT(book.size(), 100u);
    EXPECT_EQ(book.substr(0, 2), "PK");  // a zip container
    EXPECT_EQ(save_as(ds, (dir / "missing" / "a.xlsx").string(), export_format::xlsx), -1);
}

// A list of every kind of item the system shows: each cell of the workbook
// is what the grid shows, a number or a date where the grid shows one, text
// where it shows text, and each column is wide enough for what it holds.
TEST_F(export_print, a_workbook_holds_each_item_as_the_grid_shows_it) {
    dw_object d;
    d.name = "d_export_kinds";
    auto column = [&d](const char* name, value_type type, const char* format) -> column_def& {
        column_def c = col(name, type);
        c.format = format;
        d.columns.push_back(c);
        return d.columns.back();
    };
    column("code", value_type::string, "");
    column("rq", value_type::string, "yyyy-mm-dd");  // a date kept as yyyymmdd text
    column("riqi", value_type::string, "").display_expr = [](const row_view& r) {  // sliced, as lists do
        const std::string t(r.text(2));
        return t.empty() ? t : t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2);
    };
    column("day", value_type::date, "");
    column("price", value_type::decimal, "#########.00");
    column("money", value_type::decimal, "#,##0.00");
    column("qty", value_type::long_, "#########");
    column("rate", value_type::decimal, "");
    column("state", value_type::string, "").edit = {.kind = edit_kind::ddlb,
                                                    .codes = {{"已审核", value("1")}}};
    column("at", value_type::datetime, "");
    datastore list;
    list.set_definition(d);
    const std::vector<std::vector<value>> rows = {
        {value("001"), value("20261217"), value("20261201"), value(rt::date{2026, 12, 1}),
         value(*decimal::parse("18.5")), value(*decimal::parse("1234567.5")), value(12),
         value(*decimal::parse("12.5")), value("1"), value(rt::datetime{{2026, 12, 17}, {8, 30, 5}})},
        {value("=1+1"), value("20261399"), value(), value(), value(decimal(39)), value(decimal(-3)),
         value(-3), value(decimal(0)), value("2"), value()},
        {value("衬衫"), value(), value(), value(), value(), value(), value(), value(), value(), value()},
    };
    for (const auto& items : rows) {
        const long r = list.insert_row(0);
        for (std::size_t c = 0; c < items.size(); ++c) list.set_item(r, int(c), items[c]);
    }
    const fs::path book = dir / "kinds.xlsx";
    ASSERT_EQ(save_as(list, book.string(), export_format::xlsx), 1);
    const xlsx_cells::sheet sheet = xlsx_cells::read(book.string());
    const std::pair<const char*, const char*> expected[] = {
        {"A2", "s|General|001"},
        {"B2", "d|yyyy-mm-dd|2026-12-17T00:00:00"},
        {"C2", "d|yyyy-mm-dd|2026-12-01T00:00:00"},
        {"D2", "d|yyyy-mm-dd|2026-12-01T00:00:00"},
        {"E2", "n|0.00|18.5"},
        {"F2", "n|#,##0.00|1234567.5"},
        {"G2", "n|0|12"},
        {"H2", "n|General|12.5"},
        {"I2", "s|General|已审核"},  // the code table's text
        {"J2", "d|yyyy-mm-dd hh:mm:ss|2026-12-17T08:30:05"},
        {"A3", "s|General|=1+1"},
        {"B3", "s|General|2026-13-99"},  // no day: the text the grid shows
        {"E3", "n|0.00|39"},
        {"F3", "n|#,##0.00|-3"},
        {"G3", "n|0|-3"},
        {"H3", "n|General|0"},
        {"I3", "s|General|2"},  // a code the table lacks shows as it is
        {"A4", "s|General|衬衫"},
    };
    for (const auto& [at, cell] : expected) {
        auto found = sheet.cells.find(at);
        EXPECT_TRUE(found != sheet.cells.end() && found->second == cell)
            << at << ": " << (found == sheet.cells.end() ? "empty" : found->second) << ", not " << cell;
    }
    // Nothing else: the headers and no cell for an empty item.
    EXPECT_EQ(sheet.cells.size(), std::size(expected) + d.columns.size());
    EXPECT_EQ(sheet.cells.at("A1"), "s|General|code");
    // A date and a thousands figure fit their columns; a Chinese text counts double.
    EXPECT_GE(sheet.widths.at("B"), 10);
    EXPECT_GE(sheet.widths.at("F"), 12);
    EXPECT_GE(sheet.widths.at("A"), 4);
}

// The text files hold what the grid shows as well.
TEST_F(export_print, text_files_hold_the_items_as_shown) {
    datastore list;
    list.set_dataobject("d_goods");
    add_goods(list, "A", "衬衫", 2, "18.5");
    list.set_item(1, "rq", value("20261217"));
    for (const char* name : {"ckdm"}) list.set_visible(name, false);
    ASSERT_EQ(save_as(list, (dir / "b.csv").string(), export_format::csv), 1);
    EXPECT_EQ(slurp(dir / "b.csv"), "code,名称,qty,price,rq\r\nA,衬衫,2,18.50,2026-12-17\r\n");
}

class recording_sink : public print_sink {
  public:
    long begin_job(const std::string& name) override { return job = name, 1; }
    void page(const print_page& p) override { pages.push_back(p); }
    long end_job() override { return 1; }
    std::string job;
    std::vector<print_page> pages;
};

TEST_F(export_print, print_layout_breaks_pages_and_places_summary_fields) {
    dw_object def = goods_object();
    def.name = "d_goods_report";
    def.style = presentation::print_layout;
    def.texts.push_back({"title", "调拨单", {band::header, 100, 10, 400, 60}});
    def.lines.push_back({"l1", band::header, 0, 70, 2000, 70});
    def.computed[0].box = {band::summary, 900, 0, 300, 60};
    def.summary_height = 80;
    datastore report;
    report.set_definition(def);
    for (int i = 0; i < 50; ++i) add_goods(report, "G" + std::to_string(i), "g", 1, "2");
    recording_sink sink;
    ASSERT_EQ(print(report, sink, "tbd", 1000), 1);
    EXPECT_EQ(sink.job, "tbd");
    // Pages of 1000 hold the 80 header and 12 rows of 72: 50 rows and the
    // summary take five pages, each starting with the header.
    ASSERT_EQ(sink.pages.size(), 5u);
    for (const auto& p : sink.pages)
        EXPECT_TRUE(std::any_of(p.items.begin(), p.items.end(),
                                [](const print_item& i) { return i.content == "调拨单" && i.y == 10; }));
    auto has_text = [](const print_page& p, const std::string& t) {
        return std::any_of(p.items.begin(), p.items.end(),
                           [&](const print_item& i) { return i.content == t; });
    };
    EXPECT_TRUE(has_text(sink.pages.front(), "调拨单"));
    EXPECT_TRUE(has_text(sink.pages.back(), "100"));  // 50 × 2, the summary
    for (const auto& p : sink.pages)
        for (const auto& i : p.items) EXPECT_LE(i.y, 1000);
}

// A list printed from columns too narrow for what they hold: every value
// stands in its heading's box, wide enough for it, a gap between two boxes of
// a line, a number's heading over it at the right, and the total keeps to the
// right edge of its column.
TEST_F(export_print, a_printed_list_keeps_every_value_under_its_own_heading) {
    dw_object def = goods_object();
    def.name = "d_goods_list";
    def.style = presentation::grid;
    def.header_height = 60;
    const std::pair<const char*, layout_box> boxes[] = {{"code", {band::detail, 10, 0, 60, 60}},
                                                        {"name", {band::detail, 80, 0, 60, 60}},
                                                        {"qty", {band::detail, 150, 0, 40, 60}},
                                                        {"price", {band::detail, 200, 0, 60, 60}}};
    for (auto& c : def.columns) c.visible = false;
    for (const auto& [name, box] : boxes) {
        def.column(name)->visible = true;
        def.column(name)->box = box;
        def.column(name)->header = std::string(name) == "name" ? "商品名称" : name;
    }
    def.computed[0].box = {band::summary, 160, 0, 100, 60};  // the total, ending with price
    def.computed[1].visible = false;
    def.summary_height = 60;
    datastore list;
    list.set_definition(def);
    add_goods(list, "G0001", "很长的商品名称一二三", 12, "518");
    add_goods(list, "G2", "短", 3, "1234567.5");
    const std::vector<print_page> pages = layout_pages(list);
    ASSERT_EQ(pages.size(), 1u);
    std::map<int, std::vector<print_item>> lines;  // by y
    for (const print_item& i : pages[0].items) lines[i.y].push_back(i);
    const std::vector<print_item>& heads = lines.begin()->second;
    ASSERT_EQ(heads.size(), 4u);
    int right = 0;
    for (auto& [y, items] : lines) {
        std::sort(items.begin(), items.end(),
                  [](const print_item& a, const print_item& b) { return a.x < b.x; });
        for (std::size_t k = 0; k < items.size(); ++k) {
            const print_item& i = items[k];
            SCOPED_TRACE(i.content);
            EXPECT_GE(i.width, estimated_text_width(i.content, i.font));
            if (k + 1 < items.size()) {
                EXPECT_LT(i.x + i.width, items[k + 1].x);  // a gap between
            }
            right = std::max(right, i.x + i.width);
            if (items.size() == heads.size()) {  // a row: in its heading's box
                EXPECT_EQ(i.x, heads[k].x);
                EXPECT_EQ(i.width, heads[k].width);
            }
        }
    }
    // Numbers and their headings at the right of their boxes, texts at the left.
    for (std::size_t k = 0; k < heads.size(); ++k)
        EXPECT_EQ(heads[k].align, k >= 2 ? text_align::right : text_align::left) << heads[k].content;
    const print_item& total = lines.rbegin()->second.back();
    EXPECT_EQ(total.content, "3709918.5");
    EXPECT_EQ(total.x + total.width, heads.back().x + heads.back().width);
    EXPECT_GT(right, 260);  // wider than designed
}

}  // namespace
