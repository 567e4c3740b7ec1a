// A transfer between two stores' databases, on both engines: store 001 writes
// the goods transfer file of its stored transfer out from the transfer-out
// window (spooled into Upload), store 002 imports it on its transfers-in page:
// the documents and the stock rows it lacked are made, its stock raised, and
// neither the marked file nor a copy taken before the import goes in again.
// The file goes with store 001's signature, by the key head office
// registered for it.
#include <gtest/gtest.h>

#include "modules/remove/transfer_out/w_dcsp_add.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "tests/remove/dcsp_fixture.hpp"
#include "tests/remove/transfer_in/drsp_fixture.hpp"

namespace drsp {
namespace {

class drsp_end_to_end_test : public drsp_fixture {
  protected:
    // Store 001's computer: its own database and program folder; the file
    // leaves through the spool folder. Returns the spooled file.
    std::string send_from_001() {
        const auto sender = demo_copy::database(GetParam());
        EXPECT_TRUE(sender && sender->available());
        if (!sender || !sender->available()) return {};
        {
            auto tx = sender->connect();
            EXPECT_TRUE(tx);
            // The receiver lacks the scarf in the sender's database: the file
            // carries 001's rows of it.
            EXPECT_EQ(tx->execute("DELETE FROM kc_spxx WHERE ckdm = '002' AND barcode = '6901004'"), 0);
            EXPECT_EQ(tx->execute("DELETE FROM kc_spmc WHERE ckdm = '002' AND barcode = '6901004'"), 0);
            EXPECT_EQ(tx->commit(), 0);
        }
        // Its program folder holds the key head office registered for it.
        const std::string receiver_path = gs_path, sending = sending_store();
        fs::create_directories(sending);
        for (const char* tool : {"dberase", "dbshrink", "dbexpand"})
            fs::create_symlink(bin + "/" + tool, sending + "/" + tool);
        fs::copy_file(bin + "/out.db", sending + "/out.db");
        EXPECT_TRUE(rt::write_file(sending + "/tavrel.ini", "[FTP]\nAutoUpload=1\n"));
        sqlca.disconnect();
        sender->apply(sqlca);
        EXPECT_EQ(sqlca.connect(), 0) << sqlca.sqlerrtext;
        gs_path = sending;
        gs_ckdm = "001";
        EXPECT_TRUE(written_by_window("00000101000001"));
        sqlca.disconnect();
        // Back at store 002.
        db_->apply(sqlca);
        EXPECT_EQ(sqlca.connect(), 0) << sqlca.sqlerrtext;
        gs_path = receiver_path;
        gs_ckdm = "002";
        return sending + "/Upload/001OUT00200000101000001.cdb";
    }
};

TEST_P(drsp_end_to_end_test, a_transfer_out_of_one_store_comes_into_the_other) {
    const std::string spooled = send_from_001();
    ASSERT_TRUE(fs::exists(spooled));
    const std::string received = root + "/001OUT00200000101000001.cdb";
    // Each goes with its signature.
    for (const std::string& to : {received, root + "/copy.cdb"}) {
        fs::copy_file(spooled, to);
        fs::copy_file(spooled + ".sig", to + ".sig");
    }

    exec("DELETE FROM kc_spxx WHERE ckdm = '002' AND barcode = '6901004'");
    exec("DELETE FROM kc_spmc WHERE ckdm = '002' AND barcode = '6901004'");
    const long shirts =
        query("SELECT kcsl FROM kc_spxx WHERE ckdm = '002' AND barcode = '6901001'").long_or(-1);
    open_page();
    import(received, {"导入成功!!!"});

    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_drsp WHERE drbh = '00000201000001'").long_or(-1), 2);
    // The demo's scarf line, stored without a size row, gets the one of its
    // colour.
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_drmx WHERE drbh = '00000201000001'").long_or(-1), 3);
    EXPECT_EQ(query("SELECT kcsl FROM kc_spxx WHERE ckdm = '002' AND barcode = '6901001'").long_or(-1),
              shirts + 3);
    // The scarf's rows made from the sender's rows the file carried.
    EXPECT_EQ(query("SELECT kcsl FROM kc_spxx WHERE ckdm = '002' AND barcode = '6901004'").long_or(-1), 2);
    EXPECT_EQ(query("SELECT bqth FROM kc_spxx WHERE ckdm = '002' AND barcode = '6901004'").long_or(-1), 0);
    EXPECT_EQ(query("SELECT code FROM kc_spxx WHERE ckdm = '002' AND barcode = '6901004'").string_or(),
              "00000201000002");

    import(received, {"对不起，此文件已经导入，不能再导入!!!"});
    import(root + "/copy.cdb", {"对不起，此文件已经导入，不能再导入!!!"});
    EXPECT_EQ(count("kc_drdj"), 2);

    // Deleting the document keeps its record: the file stays refused, and the
    // stock stays raised.
    ASSERT_EQ(page->dw_1.row_count(), 1);
    page->dw_1.select_row(1, true);
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    page->trigger_event("ue_delete");
    EXPECT_EQ(count("kc_drdj"), 1);
    EXPECT_EQ(query("SELECT kcsl FROM kc_spxx WHERE ckdm = '002' AND barcode = '6901001'").long_or(-1),
              shirts + 3);
    import(root + "/copy.cdb", {"对不起，此文件已经导入，不能再导入!!!"});
}

TEST_P(drsp_end_to_end_test, a_name_ending_in_capital_cdb_is_a_compressed_file) {
    const std::string made = make_file("upper.cdb", demo_file_rows());
    const std::string upper = root + "/UPPER.CDB";
    fs::rename(made, upper);
    fs::rename(made + ".sig", upper + ".sig");
    open_page();
    import(upper, {"导入成功!!!"});
    EXPECT_EQ(count("kc_drdj"), 2);
    // Written back compressed under its own name, no expanded copy beside it.
    EXPECT_TRUE(fs::exists(upper));
    EXPECT_FALSE(fs::exists(root + "/UPPER.db"));
    import(upper, {"对不起，此文件已经导入，不能再导入!!!"});
}

INSTANTIATE_TEST_SUITE_P(engines, drsp_end_to_end_test,
                         testing::Values(dbtest::backend::sqlite, dbtest::backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace drsp
