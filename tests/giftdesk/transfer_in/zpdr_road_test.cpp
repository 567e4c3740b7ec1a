// A gift transfer between two stores' databases, on both engines: store 001
// writes the gift transfer file of its stored transfer out from the document
// window, store 002 imports it on its gift transfers-in page: the transfer in
// and the gift row it lacked are made, its gift stock raised, and neither the
// marked file nor a copy taken before the import goes in again.
#include <gtest/gtest.h>

#include "modules/giftdesk/transfer/w_giftdesk_zpdc.hpp"
#include "tests/giftdesk/transfer_in/zpdr_site.hpp"

namespace zpdr {
namespace {

class zpdr_road_test : public site {
  protected:
    // Store 001's computer: its own database and program folder; the file
    // goes to the folder the user picks. Returns the written file.
    std::string send_from_001() {
        const auto sender = demo_copy::database(GetParam());
        EXPECT_TRUE(sender && sender->available());
        if (!sender || !sender->available()) return {};
        // Its program folder holds the key head office registered for it.
        const std::string receiver_path = gs_path, sending = sending_store(), picked = root + "/picked";
        fs::create_directories(sending);
        fs::create_directories(picked);
        for (const char* tool : {"dberase", "dbshrink", "dbexpand"})
            fs::create_symlink(bin + "/" + tool, sending + "/" + tool);
        fs::copy_file(bin + "/zp.db", sending + "/zp.db");
        sqlca.disconnect();
        sender->apply(sqlca);
        EXPECT_EQ(sqlca.connect(), 0) << sqlca.sqlerrtext;
        gs_path = sending;
        gs_ckdm = "001";
        const std::string name = "001ZP00200000101000001";
        bool written = false;
        ui.on_modal("w_giftdesk_zpdc", [&](ui::window& w) {
            auto& d = dynamic_cast<w_giftdesk_zpdc&>(w);
            ui.expect_file_dialog(picked);
            ui.expect_message("调出文件保存成功!" + picked + "/" + name + ".cdb");
            written = d.wf_out(name + ".db");
            ui::close(w);
        });
        gs_parm = "see";
        ui::open_with_parm("w_giftdesk_zpdc", "00000101000001");
        EXPECT_TRUE(written);
        sqlca.disconnect();
        // Back at store 002.
        db_->apply(sqlca);
        EXPECT_EQ(sqlca.connect(), 0) << sqlca.sqlerrtext;
        gs_path = receiver_path;
        gs_ckdm = "002";
        return picked + "/" + name + ".cdb";
    }
};

TEST_P(zpdr_road_test, a_gift_transfer_out_of_one_store_comes_into_the_other) {
    const std::string file = send_from_001();
    ASSERT_TRUE(fs::exists(file));
    fs::copy_file(file, root + "/copy.cdb");
    fs::copy_file(file + ".sig", root + "/copy.cdb.sig");  // a copy goes with its signature
    // 002 holds the cups; the socks are in neither store's rows here, so the
    // file's row of 001 makes them.
    exec("DELETE FROM kc_zpxx WHERE barcode = 'ZP0003'");
    const std::string cups = stock("002", "ZP0001");
    open_page();
    import(file, {"导入成功!!!"});

    EXPECT_EQ(rows("SELECT dcck, drck, amount FROM kc_zpdr WHERE drbh = '00000201000001'"),
              texts{"001|002|12.00"});
    EXPECT_EQ(rows("SELECT barcode, amount, ckdm FROM kc_zpdrmx WHERE drbh = '00000201000001' ORDER BY mxbh"),
              (texts{"ZP0001|2.00|002", "ZP0003|10.00|002"}));
    EXPECT_EQ(stock("002", "ZP0001"), "14.00");
    EXPECT_EQ(cups, "12.00");
    EXPECT_EQ(rows("SELECT spbh, name, kcsl, jfed FROM kc_zpxx WHERE ckdm = '002' AND barcode = 'ZP0003'"),
              texts{"00000201000004|袜子|10.00|50.00"});
    // Written back compressed under its own name, no expanded copy beside it.
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(file.substr(0, file.size() - 3) + "db"));

    import(file, {again});
    import(root + "/copy.cdb", {again});
    EXPECT_EQ(count("kc_zpdr"), 2);

    // The next query shows it; deleting it keeps its record, so the copy
    // stays refused, and the stock stays raised.
    ui.click(page->cb_query);
    ASSERT_EQ(page->dw_1.row_count(), 2);
    const long row = page->dw_1.get_item(1, "drbh").string_or() == "00000201000001" ? 1 : 2;
    ui.click_cell(page->dw_1, row, "drbh");
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    page->trigger_event("ue_delete");
    EXPECT_EQ(count("kc_zpdr"), 1);
    EXPECT_EQ(stock("002", "ZP0001"), "14.00");
    import(root + "/copy.cdb", {again});
}

INSTANTIATE_TEST_SUITE_P(engines, zpdr_road_test, engines, dbtest::engine_name);

}  // namespace
}  // namespace zpdr
