// Export of the rows in view and the page model of print layouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "runtime/dw/export.hpp"
#include "runtime/dw/print_measure.hpp"
#include "runtime/dw/print_model.hpp"
#include "tests/dw/test_objects.hpp"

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
    for (const auto& p : sink.pages) EXPECT_TRUE(std::any_of(p.items.begin(), p.items.end(), [](const print_item& i) {
        return i.content == "调拨单" && i.y == 10;
    }));
    auto has_text = [](const print_page& p, const std::string& t) {
        return std::any_of(p.items.begin(), p.items.end(), [&](const print_item& i) { return i.content == t; });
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
        std::sort(items.begin(), items.end(), [](const print_item& a, const print_item& b) { return a.x < b.x; });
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
