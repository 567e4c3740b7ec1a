// Export and print of the goods grid: an .xlsx named in the save dialog that
// opens as a workbook with the grid's header texts and rows, and the preview
// window that shows the grid's rows and prints them.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "modules/base/browse/w_preview.hpp"
#include "runtime/core/process.hpp"
#include "tests/remove/queries/query_fixture.hpp"

namespace query {
namespace {

using grid_out = query_fixture;

// Every XML part of a workbook, as one text, unpacked by Python's zipfile.
std::string workbook_text(const std::string& xlsx, const std::string& folder) {
    const std::string out = folder + "/parts.txt";
    const char* unpack =
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "open(sys.argv[2], 'wb').write(b''.join(z.read(n) for n in z.namelist() if n.endswith('.xml')))\n";
    rt::process_result r = rt::run_process("/usr/bin/python3", {"-c", unpack, xlsx, out});
    EXPECT_EQ(r.exit_code, 0) << r.error_text;
    std::ifstream in(out, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(grid_out, the_export_writes_a_workbook_with_the_grid_s_headers_and_rows) {
    const std::string xlsx = path("调出商品.xlsx");
    run<w_goods_query>("w_dcsp_query", [&](w_goods_query& w) {
        ui.type(w.sle_2, "TX");
        ui.click(w.cb_query);
        ASSERT_EQ(w.dw_1.row_count(), 2);
        // The query and the export show the hourglass while they work.
        const auto busy =
            std::vector<ui::pointer_shape>{ui::pointer_shape::hourglass, ui::pointer_shape::arrow};
        EXPECT_EQ(ui.pointers(), busy);
        ui.expect_file_dialog(xlsx);
        ui.click(w.cb_excel);
        EXPECT_EQ(ui.pointers().size(), 4u);
        EXPECT_EQ(ui::current_pointer(), ui::pointer_shape::arrow);
        ui.expect_file_dialog("");  // cancelled: nothing written, nothing said
        ui.click(w.cb_excel);
    });
    ASSERT_TRUE(std::filesystem::exists(xlsx));
    const std::string book = workbook_text(xlsx, folder);
    for (const char* header : {"条 形 码", "商品货号", "商品名称", "单位", "品牌", "数量", "金额", "调出店号",
                               "接收店号", "调出日期", "调出编号"})
        EXPECT_NE(book.find(header), std::string::npos) << header;
    for (const char* item : {"6901001", "TX1001", "7001", "O3"})
        EXPECT_NE(book.find(item), std::string::npos) << item;
    // The hidden columns stay out of the file.
    EXPECT_EQ(book.find("kc_dcsp_bz"), std::string::npos);
    EXPECT_EQ(book.find("L1"), std::string::npos);
    EXPECT_EQ(ui.file_dialogs().size(), 2u);
    EXPECT_EQ(ui.file_dialogs()[0].default_extension, "xlsx");
}

TEST_F(grid_out, the_preview_shows_the_grid_s_rows_and_prints_them) {
    long previewed = -1;
    ui.on_modal("w_preview", [&](ui::window& win) {
        auto& p = dynamic_cast<w_preview&>(win);
        previewed = p.dw_1.row_count();
        ui.click(p.cb_print);
        ui.press_key(ui::key::escape);
    });
    run<w_goods_query>("w_drsp_query", [&](w_goods_query& w) {
        ui.click(w.cb_query);
        ASSERT_EQ(w.dw_1.row_count(), 5);
        ui.click(w.cb_print);
        EXPECT_EQ(previewed, 5);
        EXPECT_EQ(w.dw_1.row_count(), 5);  // the grid keeps its rows
        ui.click(w.cb_clean);
        ui.click(w.cb_print);  // an empty grid goes to the preview as it is
        EXPECT_EQ(previewed, 0);
    });
    ASSERT_EQ(ui.printed().size(), 2u);
    EXPECT_EQ(ui.printed()[0].name, "调入商品查询");
    std::string printed;
    for (const auto& page : ui.printed()[0].pages)
        for (const auto& item : page.items) printed += item.content + "\n";
    for (const char* text : {"条 形 码", "调入店号", "合  计", "6901002", "2024-01-12"})
        EXPECT_NE(printed.find(text), std::string::npos) << text;
}

}  // namespace
}  // namespace query
