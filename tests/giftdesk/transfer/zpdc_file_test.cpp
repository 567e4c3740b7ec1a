// The gift transfer file, read back as the receiving store's import reads it
// (checked, expanded, its marker unset): the header, the lines in the grid's
// order and, once each, the sending store's rows of the gifts the receiver
// lacks; "生成文件" for a stored document only; a file that cannot be made
// told, the document saved all the same.
#include <gtest/gtest.h>

#include "modules/base/exchange/exchange_file.hpp"
#include "tests/giftdesk/transfer/zpdc_site.hpp"
#include "tests/support/site_keys.hpp"

namespace zpdc {
namespace {

class zpdc_file : public site {
  protected:
    // The rows of the file at `path`, table by table, as the import reads them.
    texts read_back(const std::string& path) {
        base::exchange_file x;
        EXPECT_TRUE(x.begin() &&
                    test_keys::take(x, path,
                                    test_keys::signers(services::signed_kind::gift_transfer, gs_path),
                                    base::exchange_layout_of({"kc_zpdc", "kc_zpdcmx", "kc_zpxx", "state"}),
                                    base::exchange_bound::transfer_file))
            << x.error();
        rt::db::transaction t;
        EXPECT_EQ(x.connect(t, true), 0) << t.sqlerrtext;
        EXPECT_FALSE(base::exchange_file::imported(t));
        texts out;
        for (const char* sql : {"SELECT dcbh, dcck, drck, amount, jsr, pos FROM kc_zpdc",
                                "SELECT mxbh, barcode, amount, dcbh, ckdm FROM kc_zpdcmx",
                                "SELECT spbh, ckdm, barcode, kcsl FROM kc_zpxx ORDER BY spbh"}) {
            auto cur = t.open_cursor(sql);
            EXPECT_TRUE(cur) << sql << ": " << t.sqlerrtext;
            while (cur && cur->fetch()) out.push_back(joined(cur->row()));
            out.push_back("--");
        }
        t.disconnect();
        x.erase_work();
        return out;
    }
};

TEST_P(zpdc_file, the_file_carries_the_document_and_the_gifts_the_receiver_lacks) {
    run("add", [&](w_giftdesk_zpdc& w) {
        // The cups the receiver has; the socks twice and the bag it has not.
        fill(w, {"ZP0003", "ZP0001", "ZP0002"});
        const long again = w.dw_2.insert_row(0);
        w.dw_2.set_item(again, "barcode", "ZP0003");
        w.dw_2.set_item(again, "amount", value(rt::decimal(0)));
        save_with_file(w, second_file);
    });
    // The file goes with its signature by the store's key.
    EXPECT_EQ(names_in(picked), (texts{second_file + ".cdb", second_file + ".cdb.sig"}));
    EXPECT_FALSE(fs::exists(program + "/indata.db"));
    EXPECT_EQ(read_back(picked + "/" + second_file + ".cdb"),
              (texts{second + "|001|002|3.00|张三|01", "--", "00000101000003|ZP0003|1.00|" + second + "|001",
                     "00000101000004|ZP0001|1.00|" + second + "|001",
                     "00000101000005|ZP0002|1.00|" + second + "|001",
                     "00000101000006|ZP0003|0.00|" + second + "|001", "--", "00000101000002|001|ZP0002|24.00",
                     "00000101000003|001|ZP0003|119.00", "--"}));
}

TEST_P(zpdc_file, the_file_button_writes_a_stored_document_only) {
    run("add", [&](w_giftdesk_zpdc& w) {
        ui.expect_message("单据还没有保存，请先保存单据再生成文件!!!").icon(ui::icon::exclamation);
        ui.click(w.cb_1);
        EXPECT_TRUE(w.is_open());
    });
    run(
        "modify",
        [&](w_giftdesk_zpdc& w) {
            ui.type_cell(w.dw_2, 1, "amount", "1");
            ui.click_cell(w.dw_1, 1, "bz");
            ui.expect_message("单据已被修改，请先保存单据再生成文件!!!");
            ui.click(w.cb_1);
            EXPECT_TRUE(w.is_open());
        },
        demo_dcbh);
    EXPECT_TRUE(names_in(picked).empty());
    const std::string before = everything();
    // The folder dialog cancelled: the program folder.
    EXPECT_FALSE(run(
        "see",
        [&](w_giftdesk_zpdc& w) {
            ui.expect_file_dialog("");
            ui.expect_message("调出文件保存成功!" + program + "/001ZP002" + demo_dcbh + ".cdb");
            ui.click(w.cb_1);
        },
        demo_dcbh));
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(
        read_back(program + "/001ZP002" + demo_dcbh + ".cdb"),
        (texts{demo_dcbh + "|001|002|12.00|张三|01", "--", "00000101000001|ZP0001|2.00|" + demo_dcbh + "|001",
               "00000101000002|ZP0003|10.00|" + demo_dcbh + "|001", "--", "00000101000003|001|ZP0003|120.00",
               "--"}));
}

// The template missing, a template without the file's tables (the write into
// the file fails), a store code that makes no plain file name: each told,
// and the document saved all the same.
TEST_P(zpdc_file, a_file_that_cannot_be_made_is_told_and_the_document_stays_saved) {
    struct failure {
        std::function<void()> prepare;
        const char* receiver;
        const char* text;
    };
    const failure failures[] = {
        {[&] { fs::remove(program + "/zp.db"); }, "002", "数据库文件复制失败!!!"},
        {[&] { fs::copy_file(bin + "/out.db", program + "/zp.db", fs::copy_options::overwrite_existing); },
         "002", "调出文件保存失败!\nkc_zpdc"},
        {[&] { fs::copy_file(bin + "/zp.db", program + "/zp.db", fs::copy_options::overwrite_existing); },
         "0/2", "调出文件保存失败!\n文件名不合法：001ZP0/2"},
    };
    long saved = count("kc_zpdc");
    for (const failure& f : failures) {
        SCOPED_TRACE(f.text);
        f.prepare();
        run("add", [&](w_giftdesk_zpdc& w) {
            fill(w, {"ZP0001"}, f.receiver);
            ui.expect_message(f.text).starting();
            ui.expect_message("调出单据已保存，但调拔文件没有生成，请稍后用\"生成文件\"重新生成!!!");
            ui.expect_message("是否打印调拔单据???").answer(2);
            ui.click(w.cb_yes);
            EXPECT_TRUE(w.is_open());
        });
        EXPECT_EQ(count("kc_zpdc"), ++saved);
    }
    EXPECT_EQ(stock("001", "ZP0001"), "37.00");
    EXPECT_TRUE(names_in(picked).empty());
}

INSTANTIATE_TEST_SUITE_P(sqlite, zpdc_file, testing::Values(dbtest::backend::sqlite), dbtest::engine_name);

}  // namespace
}  // namespace zpdc
