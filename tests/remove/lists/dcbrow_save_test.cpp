// The transfer-out page after a save in the entry window: the window it
// opened reads the list again, under the last query's conditions, and the
// page stands on the new document with its line in the pane.
#include <filesystem>

#include "runtime/core/files.hpp"
#include "tests/remove/lists/dcbrow_fixture.hpp"

namespace dcbrow {
namespace {

namespace fs = std::filesystem;

class dcbrow_save_test : public dcbrow_fixture {
  protected:
    void SetUp() override {
        dcbrow_fixture::SetUp();
        if (IsSkipped() || HasFailure()) return;
        // A program folder that writes the transfer file into Upload.
        const std::string bin = TAVREL_PROGRAM_DIR;
        for (const char* tool : {"dberase", "dbshrink", "dbexpand"})
            fs::create_symlink(bin + "/" + tool, folder + "/" + tool);
        fs::copy_file(bin + "/out.db", folder + "/out.db");
        ASSERT_TRUE(rt::write_file(folder + "/tavrel.ini", "[FTP]\nAutoUpload=1\n"));
        // One stored document in place of the five, numbered as this site
        // numbers them, and scarves in stock.
        for (const char* table : {"kc_dcdj", "kc_dcsp", "kc_dcmx"}) exec(std::string("DELETE FROM ") + table);
        exec(
            "INSERT INTO kc_dcdj (dcbh, dcdh, jsdh, dcrq, amount, money, jsr) VALUES ('00000101000001', "
            "'001', "
            "'002', '20240105', 1, 99, '张三')");
        exec(
            "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, sphh, amount, money) VALUES ('00000101000001', "
            "'00000101000001', '6901001', 'TX1001', 1, 99)");
        exec("UPDATE kc_spxx SET kcsl = 20 WHERE ckdm = '001' AND barcode = '6901004'");
    }
};

TEST_P(dcbrow_save_test, a_document_added_in_the_entry_window_is_listed_with_its_line) {
    gs_module = "G2+";
    auto& page = open_page();
    run_query(page, "001", "", "", "", "");
    ASSERT_EQ(page.dw_1.row_count(), 1);
    int saved = 0;
    ui.on_modal("w_dcsp_add", [&](ui::window& w) {
        auto& add = dynamic_cast<w_dcsp_add&>(w);
        EXPECT_EQ(add.iw_stat, "add");
        EXPECT_EQ(add.iw_dw, &page.dw_1);
        ui.type_cell(add.dw_1, 1, "jsdh", "002");
        ui.press_key(ui::key::tab);
        ui.click(add.cb_add);
        ui.type_cell(add.dw_2, 1, "barcode", "6901004");
        ui.press_key(ui::key::tab);
        ui.type_cell(add.dw_2, 1, "amount", "2");
        ui.click_cell(add.dw_1, 1, "bz");
        ui.expect_message("是否打印调拔单据???").answer(2);
        ui.click(add.cb_yes);
        // Saved: the window offers the next document, the page shows this one.
        EXPECT_TRUE(add.is_open());
        EXPECT_EQ(add.dw_2.row_count(), 0);
        saved = int(page.dw_1.row_count());
        ui.click(add.cb_cancel);
    });
    ui.click(page.p_add);
    EXPECT_EQ(saved, 2);
    ASSERT_EQ(column(page.dw_1, "dcbh"), (strings{"00000101000001", "00000101000002"}));
    EXPECT_EQ(page.dw_1.get_row(), 2);
    EXPECT_TRUE(page.dw_1.is_selected(2));
    EXPECT_EQ(column(page.dw_2, "barcode"), strings{"6901004"});
    EXPECT_EQ(column(page.dw_2, "amount"), strings{"2"});
    EXPECT_EQ(page.p_delete.picture_name(), "delete4.gif");
}

TAVREL_BOTH_ENGINES(dcbrow_save_test);

}  // namespace
}  // namespace dcbrow
