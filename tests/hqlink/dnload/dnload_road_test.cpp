// The send-down as head office works it, on both engines: the items ticked in
// the tree, the snapshot built into a picked folder or the FTP spool, its
// tables as the send-down filters leave them, the ticks saved, the log line,
// head office's rows unchanged; the overwrite question.
#include <gtest/gtest.h>

#include "modules/base/exchange/exchange_file.hpp"
#include "modules/base/signin/db_settings.hpp"
#include "runtime/core/ini.hpp"
#include "tests/hqlink/dnload/dnload_site.hpp"

namespace hqlink_test {
namespace {

class dnload_road : public dnload_site {
  protected:
    void SetUp() override {
        if (!open_dnload()) return;
        const std::string d10 = rt::today().add_days(-10).yyyymmdd(),
                          d11 = rt::today().add_days(-11).yyyymmdd();
        exec(
            "INSERT INTO kc_dcdj (dcbh, dcdh, jsdh, dcrq) VALUES ('T-10', '000', '001', ?), ('T-11', '000', "
            "'001', ?)",
            {d10, d11});
        // Head office's members, accounts and sales are the test's alone.
        for (const char* t : {"hy_member", "cw_account", "cw_list", "xs_sale"})
            exec(std::string("DELETE FROM ") + t);
        exec(
            "INSERT INTO hy_member (no, mtype, jfen, ljxf) VALUES ('m1', '普通', 5, 6), ('m2', '消费卡', 5, "
            "6)");
        exec("INSERT INTO cw_account (zhbh, qcye, balance) VALUES ('a1', 10, 20)");
        exec("INSERT INTO cw_list (mxbh, ckdm, ywrq) VALUES ('l1', '001', '20240101')");
        exec("INSERT INTO xs_jjjl (mxbh, ckdm, riqi) VALUES ('j1', '001', '20240101')");
        exec(
            "INSERT INTO xs_sale (xsbh, ckdm, xslb, xsrq) VALUES ('s-7', '001', '零售', ?), ('s-8', '001', "
            "'零售', ?)",
            {rt::today().add_days(-7).yyyymmdd(), rt::today().add_days(-8).yyyymmdd()});
        exec("INSERT INTO sys_option (name, xm01) VALUES ('调换时间', NULL)");
    }

    const char* const tables[9] = {"kc_dcdj", "hy_member", "cw_account", "cw_list", "xs_jjjl",
                                   "xs_sale", "kc_spxx",   "kc_cku",     "sys_menu"};
    std::string head_office() {
        std::string s;
        for (const char* t : tables)
            if (std::string(t) != "sys_menu")
                s += snapshot({("SELECT * FROM " + std::string(t) + " ORDER BY 1").c_str()});
        return s;
    }
};

TEST_P(dnload_road, builds_the_ticked_items_into_the_picked_folder_as_the_filters_say) {
    const std::string before = head_office();
    EXPECT_TRUE(run<w_dnload_data>("w_dnload_data", [&](w_dnload_data& w) {
        EXPECT_EQ(w.st_3.text(), "选择下发数据方式。");
        EXPECT_TRUE(w.rb_1.checked());
        EXPECT_TRUE(w.cbx_1.checked());  // no DownFinance yet
        choose(w, false,
               {{"库存调拔", "调出单据"},
                {"客户管理", "会员资料"},
                {"消 费 卡", "消费卡"},
                {"账户管理", "账户"},
                {"销售管理", "销售记录"},
                {"基本信息", "店铺资料"},
                {"特殊商品", "赠品资料"}});
        EXPECT_EQ(w.st_3.text(), "请选择要下发的数据，不用下发的把前面的勾去掉。");
        ui.expect_file_dialog(out);
        ui.click(w.cb_next);
        EXPECT_EQ(w.st_3.text(), "恭喜，数据导出成功：" + out + "/" + snapshot_name());
        EXPECT_EQ(w.cb_next.text(), "完成(&F)");
        EXPECT_TRUE(w.cb_next.enabled());
        EXPECT_FALSE(w.cb_prior.visible());
        ui.click(w.cb_next);
        EXPECT_FALSE(w.is_open());
    }));
    const std::string db = expanded(out + "/" + snapshot_name());
    EXPECT_EQ(rows_of(db, "SELECT state, user FROM state"), "1|1");
    // Head office's number of the snapshot, recorded with what it gives the
    // members (nothing, without the finance data).
    EXPECT_EQ(rows_of(db, "SELECT jsbh FROM sys_dnload"),
              query("SELECT jsbh FROM sys_dnbh WHERE wjm = ? AND zt = 1", {snapshot_name()}).string_or(""));
    EXPECT_EQ(count("hy_dnjf"), 0);
    EXPECT_EQ(rows_of(db, "SELECT dcbh FROM kc_dcdj WHERE dcbh LIKE 'T%'"), "T-10");
    EXPECT_EQ(rows_of(db, "SELECT no, jfen, CAST(ljxf AS INTEGER) FROM hy_member ORDER BY no"),
              "m1|0|0 m2|0|0");
    EXPECT_EQ(rows_of(db, "SELECT zhbh, CAST(qcye AS INTEGER), CAST(balance AS INTEGER) FROM cw_account"),
              "a1|0|0");
    EXPECT_EQ(rows_of(db, "SELECT COUNT(*) FROM cw_list"), "0");
    EXPECT_EQ(rows_of(db, "SELECT COUNT(*) FROM xs_jjjl"), "0");
    EXPECT_EQ(rows_of(db, "SELECT xsbh FROM xs_sale"), "s-7");
    EXPECT_EQ(rows_of(db, "SELECT COUNT(*) FROM kc_cku"), std::to_string(count("kc_cku")));
    ASSERT_GT(count("kc_zpxx"), 0);
    EXPECT_EQ(rows_of(db, "SELECT COUNT(*) FROM kc_zpxx"), std::to_string(count("kc_zpxx")));
    // An item not ticked sends nothing: the template's empty table.
    EXPECT_EQ(rows_of(db, "SELECT COUNT(*) FROM kc_spxx"), "0");
    EXPECT_EQ(head_office(), before);
    for (const char* item : {"调出单据", "会员资料", "消费卡", "账户", "销售记录", "店铺资料", "赠品资料"})
        EXPECT_EQ(ticked(item), 1) << item;
    EXPECT_EQ(ticked("调入单据"), 0);
    EXPECT_EQ(log_lines("通讯管理"), texts{"下发总部数据!!!"});
    EXPECT_FALSE(work_left());
    base::exchange_file again(folder);
    EXPECT_TRUE(again.begin()) << again.error();
}

TEST_P(dnload_road, spools_the_snapshot_with_its_marker_and_asks_before_replacing_it) {
    exec("UPDATE sys_menu SET sfxz = 1 WHERE itemname = '店铺资料'");
    // The stores' keys go down whatever is ticked.
    exec(
        "INSERT INTO sys_upsign (ckdm, pubkey, jlrq, jlsj, wjm) VALUES ('001', 'KEY1', '20260101', '080000', "
        "'001.pub')");
    const std::string spooled = folder + "/Upload/" + snapshot_name();
    EXPECT_TRUE(run<w_dnload_data>("w_dnload_data", [&](w_dnload_data& w) {
        choose(w, true, {});
        ui.click(w.cb_next);
        // No spoolsend beside the program: the snapshot waits in Upload.
        EXPECT_EQ(w.st_3.text(),
                  "数据文件已经生成，现在不能下发到FTP服务器，文件在" + folder + "/Upload中等待下发。");
    }));
    // Signed by head office's key, the signature going first.
    EXPECT_EQ(rt::read_file(folder + "/Upload/KC" + today() + ".ini").value_or(""),
              snapshot_name() + ".sig\n" + snapshot_name() + "\n");
    std::string why;
    EXPECT_EQ(services::file_signer(spooled, services::signed_kind::snapshot, why),
              test_keys::site_key(folder))
        << why;
    EXPECT_EQ(rows_of(expanded(spooled), "SELECT COUNT(*) FROM kc_cku"), std::to_string(count("kc_cku")));
    EXPECT_EQ(rows_of(expanded(spooled), "SELECT ckdm || pubkey FROM sys_upsign"), "001KEY1");
    const auto size = fs::file_size(spooled);

    // The file is there: No leaves it and saves no tick, Yes builds it again.
    exec("INSERT INTO kc_cku (ckdm, ckmc, iszd) VALUES ('009', '新店', 1)");
    for (const int answer : {2, 1}) {
        EXPECT_TRUE(run<w_dnload_data>("w_dnload_data", [&](w_dnload_data& w) {
            choose(w, true, {{"供 应 商", "供应商资料"}});
            ui.expect_message(spooled + "文件已经存在，是否覆盖???").answer(answer);
            ui.click(w.cb_next);
            EXPECT_EQ(w.cb_next.enabled(), answer == 1);
        }));
        EXPECT_FALSE(work_left());
        EXPECT_EQ(ticked("供应商资料"), answer == 1 ? 1 : 0);
        if (answer == 2) {
            EXPECT_EQ(fs::file_size(spooled), size);
        }
    }
    EXPECT_EQ(rows_of(expanded(spooled), "SELECT COUNT(*) FROM kc_cku"), std::to_string(count("kc_cku")));
    EXPECT_EQ(log_lines("通讯管理"), (texts{"下发总部数据!!!", "下发总部数据!!!"}));
}

// With the finance data the snapshot gives the members their points
// redeemed: head office records what it gave each one, which the stores'
// figures then count on from. What older snapshots gave goes once no
// store's figures count from them any more.
TEST_P(dnload_road, the_snapshot_is_recorded_with_what_it_gives_the_members) {
    exec("UPDATE hy_member SET yfen = 4 WHERE no = 'm1'");
    const std::string old = rt::today().add_days(-100).yyyymmdd();
    for (const char* jsbh : {"KC-OLD", "KC-COUNTED"}) {
        exec("INSERT INTO sys_dnbh (jsbh, xfrq, xfsj, wjm, zt) VALUES (?, ?, '080000', 'KC.cdb', 1)",
             {jsbh, old});
        exec("INSERT INTO hy_dnjf (jsbh, no, yfen, ljxf) VALUES (?, 'm1', 1, 0)", {jsbh});
    }
    exec(
        "INSERT INTO hy_upjs (ckdm, ly, jsbh, qxh, xh, zt, jlrq, cdrq) VALUES ('001', '001-S', 'KC-COUNTED', "
        "1, 1, 1, "
        "?, '')",
        {old});
    EXPECT_TRUE(run<w_dnload_data>("w_dnload_data", [&](w_dnload_data& w) {
        choose(w, false, {{"客户管理", "会员资料"}}, false);
        ui.expect_file_dialog(out);
        ui.click(w.cb_next);
        ui.click(w.cb_next);
    }));
    const std::string jsbh = rows_of(expanded(out + "/" + snapshot_name()), "SELECT jsbh FROM sys_dnload");
    EXPECT_EQ(snapshot({"SELECT jsbh, no, yfen, ljxf FROM hy_dnjf ORDER BY jsbh, no"}),
              "KC-COUNTED|m1|1|0|\n" + jsbh + "|m1|4|0|\n");
    EXPECT_EQ(snapshot({"SELECT jsbh, zt FROM sys_dnbh ORDER BY jsbh"}),
              "KC-COUNTED|1|\nKC-OLD|0|\n" + jsbh + "|1|\n");
}

INSTANTIATE_TEST_SUITE_P(engines, dnload_road, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
