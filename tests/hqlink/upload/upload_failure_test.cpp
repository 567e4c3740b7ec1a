// What the store upload does when a step fails: a table that cannot be copied,
// a sys_upload row that cannot be written, a packing or a marker that fails.
// No failure is delivered as a success: nothing reaches the destination, no
// "成功上传" line is written, and the user is told why.
#include <gtest/gtest.h>

#include "modules/base/exchange/exchange_file.hpp"
#include "runtime/core/files.hpp"
#include "tests/hqlink/upload/upload_site.hpp"

namespace hqlink_test {
namespace {

class upload_failure : public upload_site {
  protected:
    void SetUp() override {
        if (!open_upload()) return;
        exec("INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq) VALUES ('x1', '001', '零售', ?)", {today()});
    }
    texts success_lines() {
        texts out;
        for (const std::string& l : log_lines("通讯管理"))
            if (l.rfind("成功上传", 0) == 0) out.push_back(l);
        return out;
    }
    // A run that stops with `message` before anything is delivered.
    void stops_with(const std::string& message, bool spool = true) {
        EXPECT_TRUE(run_upload("pos", [&](w_upload_data& w) {
            choose(w, spool, today());
            ui.expect_message(message).icon(ui::icon::stop);
            ui.click(w.cb_next);
            EXPECT_FALSE(w.cb_next.enabled());
            EXPECT_FALSE(w.cb_prior.visible());
            EXPECT_NE(w.cb_next.text(), "完成(&F)");
            EXPECT_EQ(w.st_3.text(), "请稍候...正在生成上传数据。");
            ui.click(w.cb_cancel);
            EXPECT_FALSE(w.is_open());
        }));
        EXPECT_FALSE(fs::exists(folder + "/Upload"));
        EXPECT_EQ(success_lines(), texts{});
        base::exchange_file again(folder);
        EXPECT_TRUE(again.begin()) << again.error();
    }
};

TEST_P(upload_failure, a_table_that_cannot_be_written_stops_the_run_with_nothing_delivered) {
    // The catalog names xs_sale twice (once in capitals, with blanks): the
    // second copy meets the rows of the first, and the work database refuses it.
    exec("INSERT INTO xs_sale (xsbh, ckdm, xslb, xsrq) VALUES ('s1', '001', '零售', ?)", {today()});
    exec("INSERT INTO pbcattbl (pbt_tnam, pbt_cmnt, pbt_tid) VALUES (' XS_SALE ', '', 99999)");
    stops_with("xs_sale表更新失败!!!");
    EXPECT_EQ(log_lines("通讯管理").back(), "上传001销售数据失败!!!");
}

TEST_P(upload_failure, a_marker_row_that_cannot_be_written_delivers_nothing) {
    rt::db::transaction t;
    t.dbms = "SQLITE";
    t.database = folder + "/sale.db";
    ASSERT_EQ(t.connect(), 0);
    ASSERT_EQ(t.execute("DROP TABLE sys_upload"), 0);
    ASSERT_EQ(t.disconnect(), 0);
    stops_with("sys_upload表更新失败!!!", false);
}

TEST_P(upload_failure, packing_or_spooling_that_fails_says_so_and_leaves_nothing_at_the_destination) {
    for (const bool spool : {false, true}) {
        if (spool) {
            // The marker's place is taken: the spool cannot finish its file.
            fs::create_directories(folder + "/Upload/001_SALE" + today() + ".ini");
        } else {
            fs::remove(folder + "/dbshrink");
        }
        EXPECT_TRUE(run_upload("pos", [&](w_upload_data& w) {
            choose(w, spool, today());
            if (!spool) ui.expect_file_dialog(out);
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text().rfind("抱歉，生成文件失败!!!", 0), 0u) << w.st_3.text();
            EXPECT_GT(w.st_3.text().size(), std::string("抱歉，生成文件失败!!!").size());
            EXPECT_TRUE(w.hpb_1.visible());
            EXPECT_EQ(w.cb_next.text(), "下一步>>");
            EXPECT_TRUE(w.cb_next.enabled());
            EXPECT_FALSE(work_left());
            ui.click(w.cb_next);
            EXPECT_FALSE(w.is_open());
        }));
        if (!spool) {
            EXPECT_TRUE(fs::is_empty(out));
            fs::create_symlink(bin + "/dbshrink", folder + "/dbshrink");
        }
    }
    EXPECT_FALSE(fs::exists(folder + "/Upload/001_SALE" + today() + ".cdb"));
    EXPECT_EQ(success_lines(), texts{});
}

// Without the store's signing key no file is built: head office would
// refuse it. A computer without the key (or with a file that holds none)
// says where the store's key goes, and makes none of its own.
TEST_P(upload_failure, no_file_goes_without_the_stores_key) {
    fs::remove(folder + "/upload.key");
    EXPECT_TRUE(run_upload("pos", [&](w_upload_data& w) {
        choose(w, true, today());
        ui.expect_message(services::missing_site_key_text(folder));
        ui.click(w.cb_next);
        EXPECT_EQ(w.iw_num, 2);
        EXPECT_TRUE(w.cb_next.enabled());
        ui.click(w.cb_cancel);
    }));
    EXPECT_FALSE(fs::exists(folder + "/upload.key"));
    ASSERT_TRUE(rt::write_file(folder + "/upload.key", "no key"));
    EXPECT_TRUE(run_upload("pos", [&](w_upload_data& w) {
        choose(w, false, today());
        ui.expect_message("本店的签名密钥" + folder + "/upload.key不能读取(不是签名密钥，或没有读取权限)!");
        ui.click(w.cb_next);
        ui.click(w.cb_cancel);
    }));
    EXPECT_EQ(rt::read_file(folder + "/upload.key"), std::optional<std::string>("no key"));
    EXPECT_TRUE(fs::is_empty(out));
    EXPECT_FALSE(fs::exists(folder + "/Upload"));
    EXPECT_EQ(success_lines(), texts{});
}

TEST_P(upload_failure, the_window_stays_open_while_the_build_runs) {
    bool asked = false;
    EXPECT_TRUE(run_upload("pos", [&](w_upload_data& w) {
        choose(w, false, today());
        ui.expect_file_dialog(out);
        ui.on_yield = [&] {
            if (asked || !w.building()) return;
            asked = true;
            ui.expect_message("数据正在上传，请稍候再关闭!!!");
            ui.click(w.cb_cancel);
            EXPECT_TRUE(w.is_open());
        };
        ui.click(w.cb_next);
        ui.on_yield = nullptr;
        EXPECT_EQ(w.st_3.text(), "恭喜，数据导出成功：" + out + "/" + upload_name());
    }));
    EXPECT_TRUE(asked);
}

INSTANTIATE_TEST_SUITE_P(engines, upload_failure, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
