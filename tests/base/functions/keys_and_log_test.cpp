// gf_max_bh and gf_log on both engines: keys carry this site's and
// computer's prefix and count on from the highest serial of that prefix, and
// a log line is written and committed with the user, the date and the time.
#include <gtest/gtest.h>

#include <set>

#include "modules/base/functions/gf_log.hpp"
#include "modules/base/functions/gf_max_bh.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "schema/schema.hpp"
#include "services/globals.hpp"
#include "tests/support/engine_site.hpp"

namespace {

using dbtest::backend;

TEST(key_prefix, names_the_store_and_the_computer_in_eight_characters) {
    struct row {
        const char* ckdm;
        const char* pos;
        const char* prefix;
    };
    for (const row& r :
         {row{"001", "01", "00000101"}, row{"A01", "7", "000A0107"}, row{"1234", "01", "00123401"},
          row{"A0001", "99", "0A000199"}, row{"123456", "99", "12345699"}, row{" 001 ", " 02", "00000102"}})
        EXPECT_EQ(base::key_prefix(r.ckdm, r.pos), r.prefix) << r.ckdm << "/" << r.pos;
    // Store codes that differ only by leading zeros never share a prefix:
    // all but one of those that would fill alike take the digest.
    for (const auto& alike : {std::vector<std::string>{"1", "01", "001", "0001", "00001", "000001"},
                              std::vector<std::string>{"123", "0123", "00123", "000123"},
                              std::vector<std::string>{"1234", "01234", "001234"},
                              std::vector<std::string>{"", "0", "00", "000"}}) {
        std::set<std::string> prefixes;
        for (const std::string& code : alike) prefixes.insert(base::key_prefix(code, "01"));
        EXPECT_EQ(prefixes.size(), alike.size()) << alike.back();
    }
    // Codes that do not fit give a digest prefix, never one of the plain kind.
    const std::string long_store = base::key_prefix("1234567", "01");
    const std::string long_pos = base::key_prefix("001", "100");
    const std::string chinese = base::key_prefix("一店", "01");
    for (const std::string& p : {long_store, long_pos, chinese}) {
        EXPECT_EQ(p.size(), 8u) << p;
        EXPECT_EQ(p[0], '#') << p;
    }
    EXPECT_NE(long_store, long_pos);
    EXPECT_NE(long_pos, base::key_prefix("001", "101"));
    EXPECT_EQ(long_pos, base::key_prefix("001", "100"));
}

class keys_and_log : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_database()) return;
        ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
        connect_sqlca();
        if (HasFatalFailure()) return;
        const std::vector<std::string> tables = {"kc_spxx", "sys_log"};
        ASSERT_EQ(schema::create_tables(sqlca, tables), 0) << sqlca.sqlerrtext;
        gs_ckdm = "001";
        gs_pos = "02";
        gs_truename = "张三";
        gs_inc = "岚川";
    }
    void TearDown() override {
        sqlca.disconnect();
        gs_ckdm.clear();
        gs_pos.clear();
        gs_truename.clear();
    }
    void add_code(const std::string& code) {
        ASSERT_EQ(sqlca.execute("INSERT INTO kc_spxx (code, ckdm) VALUES (?, '001')", {code}), 0)
            << sqlca.sqlerrtext;
        ASSERT_EQ(sqlca.commit(), 0);
    }
};

TEST_P(keys_and_log, the_first_key_follows_the_highest_serial_of_this_prefix) {
    EXPECT_EQ(gf_max_bh("code", "kc_spxx", base::key_serial_width), "00000102000001");
    // Keys of other sites and computers, and longer keys, do not count.
    for (const char* code : {"00000102000041", "00000102000007", "00000101000900", "00000202000500",
                             "000001021000000", "0000010200"})
        add_code(code);
    EXPECT_EQ(gf_max_bh("code", "kc_spxx", base::key_serial_width), "00000102000042");
    gs_pos = "01";
    EXPECT_EQ(gf_max_bh("code", "kc_spxx", base::key_serial_width), "00000101000901");
}

TEST_P(keys_and_log, a_used_up_serial_gives_no_key_and_says_why) {
    add_code("00000102999999");
    ui.expect_message("表kc_spxx的编号已经用完，不能再增加记录!!!")
        .title("岚川软件")
        .icon(rt::ui::icon::exclamation);
    EXPECT_EQ(gf_max_bh("code", "kc_spxx", base::key_serial_width), "");
    ui.verify();
    // Names that are not plain names never reach the statement.
    EXPECT_EQ(gf_max_bh("code", "kc_spxx; DROP TABLE kc_spxx", base::key_serial_width), "");
    EXPECT_EQ(gf_max_bh("code)", "kc_spxx", base::key_serial_width), "");
    EXPECT_EQ(gf_max_bh("code", "no_such_table", base::key_serial_width), "");
}

TEST_P(keys_and_log, a_log_line_is_committed_with_user_date_and_time) {
    rt::clock_override at(rt::datetime{{2026, 12, 17}, {9, 5, 7}});
    EXPECT_EQ(gf_log("登录", "登录后台管理系统"), 1);
    EXPECT_EQ(gf_log("调出商品", "删除明细编号为:X1, 的记录"), 1);
    auto other = db_->connect(true);
    ASSERT_TRUE(other);
    auto cur = other->open_cursor("SELECT bh, mkmc, nr, czy, rq, sj FROM sys_log ORDER BY bh");
    ASSERT_TRUE(cur);
    std::vector<std::vector<rt::value>> rows;
    while (cur->fetch()) rows.push_back(cur->row());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<rt::value>{"00000102000001", "登录", "登录后台管理系统", "张三",
                                               "20261217", "090507"}));
    EXPECT_EQ(rows[1][0], rt::value("00000102000002"));
    EXPECT_EQ(rows[1][2], rt::value("删除明细编号为:X1, 的记录"));
    // A text past the column's 254 characters (a reason with a server's
    // reply) is kept cut, not lost: PostgreSQL refuses what is too long.
    cur.reset();
    const std::string reason(300, 'r');
    EXPECT_EQ(gf_log("通讯管理", "下载失败：" + reason), 1);
    std::vector<rt::value> last;
    ASSERT_EQ(other->select_into("SELECT nr FROM sys_log WHERE mkmc = '通讯管理'", {}, last), 0);
    EXPECT_EQ(last[0].string_or(""), "下载失败：" + reason.substr(0, 254 - 5));
    sqlca.disconnect();
    EXPECT_EQ(gf_log("登录", "x"), -1);
}

TAVREL_BOTH_ENGINES(keys_and_log);

}  // namespace
