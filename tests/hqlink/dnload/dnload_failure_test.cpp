// Send-downs that cannot deliver: a table that cannot be written, packing that
// fails, the template missing, nothing to send, head office without its
// signing key. None shows a success, delivers a file or a marker, saves the
// ticks or writes the log line; each erases the work database and frees the
// exchange lock. The window waits for a running build.
#include <gtest/gtest.h>

#include <fstream>

#include "modules/base/exchange/exchange_file.hpp"
#include "tests/hqlink/dnload/dnload_site.hpp"

namespace hqlink_test {
namespace {

class dnload_failure : public dnload_site {
  protected:
    void SetUp() override { open_dnload(); }

    // Nothing of the run stayed behind and nothing claims a delivery.
    void nothing_delivered() {
        EXPECT_TRUE(fs::is_empty(out));
        EXPECT_FALSE(fs::exists(folder + "/Upload/KC" + today() + ".ini"));
        EXPECT_FALSE(fs::exists(folder + "/Upload/" + snapshot_name()));
        EXPECT_EQ(ticked("店铺资料"), 0);
        EXPECT_TRUE(log_lines("通讯管理").empty());
        EXPECT_FALSE(work_left());
        base::exchange_file again(folder);
        EXPECT_TRUE(again.begin()) << again.error();
    }
};

TEST_P(dnload_failure, a_table_that_cannot_be_written_stops_the_build_with_no_file) {
    // The template refuses two stores of one name; head office has two.
    {
        rt::db::transaction t;
        t.dbms = "SQLITE";
        t.database = folder + "/empty.db";
        ASSERT_EQ(t.connect(), 0);
        ASSERT_EQ(t.execute("CREATE UNIQUE INDEX one_name ON kc_cku (ckmc)"), 0);
        ASSERT_EQ(t.commit(), 0);
    }
    exec("INSERT INTO kc_cku (ckdm, ckmc, iszd) VALUES ('008', '岚川服饰一店', 1)");
    EXPECT_TRUE(run<w_dnload_data>("w_dnload_data", [&](w_dnload_data& w) {
        choose(w, false, {{"基本信息", "店铺资料"}});
        ui.expect_message("kc_cku表更新失败，请重新下发!!!");
        ui.click(w.cb_next);
        EXPECT_FALSE(w.cb_next.enabled());
        EXPECT_FALSE(w.cb_prior.visible());
        EXPECT_NE(w.st_3.text().rfind("恭喜", 0), 0u);
        ui.click(w.cb_cancel);
        EXPECT_FALSE(w.is_open());
    }));
    nothing_delivered();
}

TEST_P(dnload_failure, packing_that_fails_delivers_nothing_with_either_delivery) {
    fs::remove(folder + "/dbshrink");
    std::ofstream(folder + "/dbshrink") << "#!/bin/sh\nexit 3\n";
    fs::permissions(folder + "/dbshrink", fs::perms::owner_all);
    for (const bool spool : {false, true}) {
        SCOPED_TRACE(spool ? "spool" : "folder");
        EXPECT_TRUE(run<w_dnload_data>("w_dnload_data", [&](w_dnload_data& w) {
            choose(w, spool, {{"基本信息", "店铺资料"}});
            if (!spool) ui.expect_file_dialog(out);
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text().rfind("抱歉，导出文件失败!!!", 0), 0u) << w.st_3.text();
            EXPECT_GT(w.st_3.text().size(), std::string("抱歉，导出文件失败!!!").size());
            EXPECT_TRUE(w.cb_next.enabled());
        }));
        nothing_delivered();
    }
}

TEST_P(dnload_failure, a_missing_template_stops_before_the_connection_and_next_can_try_again) {
    fs::rename(folder + "/empty.db", folder + "/away.db");
    EXPECT_TRUE(run<w_dnload_data>("w_dnload_data", [&](w_dnload_data& w) {
        choose(w, false, {{"基本信息", "店铺资料"}});
        ui.expect_message("文件复制失败!!!");
        ui.click(w.cb_next);
        EXPECT_TRUE(w.cb_next.enabled());
        EXPECT_TRUE(w.cb_prior.visible());
        EXPECT_TRUE(w.cb_prior.enabled());
        // Back to the tree, the template back, and Next builds.
        fs::rename(folder + "/away.db", folder + "/empty.db");
        ui.click(w.cb_prior);
        ui.expect_file_dialog(out);
        ui.click(w.cb_next);
        EXPECT_EQ(w.st_3.text(), "恭喜，数据导出成功：" + out + "/" + snapshot_name());
    }));
    EXPECT_TRUE(fs::exists(out + "/" + snapshot_name()));
}

// Head office signs what it sends down: without its key (made when head
// office was set up) nothing is built, and the box says where the key goes.
TEST_P(dnload_failure, no_snapshot_without_head_offices_key) {
    fs::remove(folder + "/upload.key");
    EXPECT_TRUE(run<w_dnload_data>("w_dnload_data", [&](w_dnload_data& w) {
        choose(w, true, {{"基本信息", "店铺资料"}});
        ui.expect_message(services::missing_site_key_text(folder));
        ui.click(w.cb_next);
        EXPECT_TRUE(w.cb_next.enabled());
    }));
    nothing_delivered();
    EXPECT_FALSE(fs::exists(folder + "/upload.key"));
}

TEST_P(dnload_failure, the_window_does_not_close_while_a_build_runs) {
    bool tried = false;
    EXPECT_TRUE(run<w_dnload_data>("w_dnload_data", [&](w_dnload_data& w) {
        choose(w, false, {{"基本信息", "店铺资料"}});
        ui.on_yield = [&] {
            if (tried || !w.building()) return;
            tried = true;
            ui.expect_message("数据正在下发，请稍候再关闭!!!");
            ui.close_from_title_bar(w);
            EXPECT_TRUE(w.is_open());
        };
        ui.expect_file_dialog(out);
        ui.click(w.cb_next);
        ui.on_yield = nullptr;
        EXPECT_EQ(w.cb_next.text(), "完成(&F)");
    }));
    EXPECT_TRUE(tried);
}

// A snapshot with no table would leave every store that takes it without
// its goods, members and settings: nothing ticked, or a head office whose
// menu has no send-down item at all, is refused on the tree page before
// anything is built, and a tick then sends.
TEST_P(dnload_failure, a_send_down_with_nothing_to_send_is_refused_before_the_build) {
    struct row {
        const char* what;
        const char* sql;
        bool tick;
        const char* message;
    };
    for (const row& r : {row{"nothing ticked", nullptr, false, "请选择要下发的数据!!!"},
                         row{"only a table the finance option leaves out",
                             "UPDATE sys_menu SET tablename = 'cw_list' WHERE itemname = '店铺资料'", true,
                             "请选择要下发的数据!!!"},
                         row{"no send-down item", "UPDATE sys_menu SET sfxf = 0", false,
                             "系统菜单中没有可以下发的数据项目，不能下发数据!!!"}}) {
        SCOPED_TRACE(r.what);
        const std::string list =
            query("SELECT tablename FROM sys_menu WHERE itemname = '店铺资料'").string_or("");
        if (r.sql) exec(r.sql);
        EXPECT_TRUE(run<w_dnload_data>("w_dnload_data", [&](w_dnload_data& w) {
            choose(w, true,
                   r.tick ? std::vector<std::pair<std::string, std::string>>{{"基本信息", "店铺资料"}}
                          : std::vector<std::pair<std::string, std::string>>{});
            ui.expect_message(r.message).icon(ui::icon::exclamation);
            ui.click(w.cb_next);
            EXPECT_EQ(w.iw_num, 2);
            EXPECT_TRUE(w.tv_1.visible());
            EXPECT_TRUE(w.cb_next.enabled());
            EXPECT_TRUE(w.cb_prior.enabled());
            EXPECT_FALSE(w.hpb_1.visible());
            EXPECT_EQ(w.st_3.text(), "请选择要下发的数据，不用下发的把前面的勾去掉。");
            ui.click(w.cb_cancel);
        }));
        exec("UPDATE sys_menu SET sfxf = 1, tablename = ? WHERE itemname = '店铺资料'", {list});
        nothing_delivered();
    }
    // A tick that brings a table sends.
    EXPECT_TRUE(run<w_dnload_data>("w_dnload_data", [&](w_dnload_data& w) {
        choose(w, false, {{"基本信息", "店铺资料"}});
        ui.expect_file_dialog(out);
        ui.click(w.cb_next);
        EXPECT_EQ(w.st_3.text(), "恭喜，数据导出成功：" + out + "/" + snapshot_name());
    }));
}

INSTANTIATE_TEST_SUITE_P(engines, dnload_failure, testing::Values(backend::sqlite), dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
