// The save of the compose window on both engines: a message is its two copies
// with the numbers K and K+1 of this computer's prefix, the checks in their
// order, a refused write retried, the reply marks of an answer (also when the
// answered copies are gone), a forward marking nothing, and a modified copy
// rewritten in place with the message's other copy.
#include <gtest/gtest.h>

#include "runtime/core/clock.hpp"
#include "tests/message/message_site.hpp"

namespace message_test {
namespace {

class save : public site {
  protected:
    void SetUp() override { open_site(); }

    // A new message from zhangsan to lisi, every field filled.
    void send_filled(w_message_send& w) {
        fill(w, "lisi", "补货", "请补齐春装", "张三", "20991231");
        ui.click(w.cb_send);
    }
};

TEST_P(save, a_message_is_two_copies_numbered_k_and_k_plus_one) {
    ASSERT_TRUE(compose("send", "", [&](w_message_send& w) {
        send_filled(w);
        EXPECT_FALSE(w.is_open());
    }));
    EXPECT_EQ(copies(), (texts{"00000101000001|O|<null>|0", "00000101000002|N|00000101000001|0"}));
    // Equal but for bh, tag and obh.
    const char* same = "sjr, fjr, zt, nr, rq, sj, at, zrr, sfhf, hfqx, hfzt, hfrq, hfsj, bz";
    texts rows = copies(same);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], rows[1]);
    EXPECT_EQ(rows[0].rfind("lisi|zhangsan|补货|请补齐春装|" + rt::today().yyyymmdd() + "|", 0), 0u)
        << rows[0];
    EXPECT_EQ(query("SELECT LENGTH(sj) FROM sys_message WHERE tag = 'O'").long_or(0), 6);
}

TEST_P(save, numbers_follow_the_highest_of_this_computer_until_they_are_used_up) {
    struct row {
        const char* highest;  // the highest stored number of this prefix
        const char* sender;   // the numbers given, "" when refused
        const char* recipient;
    };
    for (const row& r : {row{"00000101000040", "00000101000041", "00000101000042"},
                         row{"00000101000098", "00000101000099", "00000101000100"},
                         row{"00000101999998", "", ""}, row{"00000101999999", "", ""}}) {
        SCOPED_TRACE(r.highest);
        exec("DELETE FROM sys_message");
        // Another computer's numbers do not count.
        store({.bh = "00000102999999", .tag = "O"});
        store({.bh = r.highest, .tag = "O"});
        const bool refused = *r.sender == '\0';
        if (refused) ui.expect_message("表sys_message的编号已经用完，不能再增加记录!!!");
        compose("send", "", [&](w_message_send& w) {
            send_filled(w);
            EXPECT_EQ(w.is_open(), refused);
        });
        if (refused)
            EXPECT_EQ(count("sys_message"), 2);
        else
            EXPECT_EQ(query("SELECT bh FROM sys_message WHERE obh = ?", {r.sender}), rt::value(r.recipient));
    }
}

TEST_P(save, the_first_empty_field_is_reported_and_nothing_is_written) {
    struct row {
        const char* sjr;
        const char* zt;
        const char* nr;
        const char* rq;  // "-" keeps today
        const char* zrr;
        long sfhf;
        const char* message;  // "" when the message is stored
        const char* column;
    };
    for (const row& r :
         {row{"", "补货", "内容", "-", "张三", 1, "收件人不能为空，请重新输入!!!", "sjr"},
          row{"lisi", "   ", "", "-", "", 1, "主题不能为空，请重新输入!!!", "zt"},
          row{"lisi", "补货", "  ", "-", "张三", 1, "内容不能为空，请重新输入!!!", "nr"},
          row{"lisi", "补货", "内容", "", "张三", 1, "日期不能为空，请重新输入!!!", "rq"},
          row{"lisi", "补货", "内容", "-", " ", 1, "责任人不能为空，请重新输入!!!", "zrr"},
          row{"lisi", "补货", "内容", "-", "张三", 1, "回复期限不能为空，请重新输入!!!", "hfqx"},
          row{"lisi", "补货", "内容", "-", "张三", 0, "", ""}}) {
        SCOPED_TRACE(r.message);
        exec("DELETE FROM sys_message");
        const bool stored = *r.message == '\0';
        if (!stored) ui.expect_message(r.message).title("岚川软件");
        compose("send", "", [&](w_message_send& w) {
            if (r.sfhf == 0) ui.choose(w.dw_1, 1, "sfhf", "否");
            fill(w, r.sjr, r.zt, r.nr, r.zrr, "");
            if (std::string(r.rq) != "-") w.dw_1.set_item(1, "rq", std::string(r.rq));
            ui.click(w.cb_send);
            EXPECT_EQ(w.is_open(), !stored);
            if (!stored) {
                EXPECT_EQ(w.dw_1.get_column_name(), r.column);
            }
        });
        EXPECT_EQ(count("sys_message"), stored ? 2 : 0);
    }
    // Without a reply asked the deadline stays empty on both copies.
    EXPECT_EQ(copies("sfhf, hfqx"), (texts{"0|", "0|"}));
}

TEST_P(save, a_refused_write_stores_nothing_and_a_second_press_stores_two_rows) {
    trigger("refuse_message", "BEFORE INSERT", "sys_message", "RAISE");
    compose("send", "", [&](w_message_send& w) {
        ui.expect_message("沟通信息发送失败!!!");
        send_filled(w);
        ASSERT_TRUE(w.is_open());
        EXPECT_EQ(count("sys_message"), 0);
        // The user's entries stay, without the failed attempt's copy.
        EXPECT_EQ(w.dw_1.row_count(), 1);
        EXPECT_EQ(w.dw_1.get_item(1, "zt"), rt::value("补货"));
        drop("refuse_message", "sys_message");
        ui.click(w.cb_send);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_EQ(copies(), (texts{"00000101000001|O|<null>|0", "00000101000002|N|00000101000001|0"}));
}

TEST_P(save, an_answer_marks_both_copies_of_the_answered_message) {
    struct row {
        const char* name;
        texts gone;  // copies of the answered message deleted while the answer is written
        const char* marked;
        bool message;
    };
    for (const row& r :
         {row{"both there", {}, "A1|1 A1R|1", false}, row{"sender copy gone", {"A1"}, "A1R|1", false},
          row{"both gone", {"A1", "A1R"}, "", true}}) {
        SCOPED_TRACE(r.name);
        exec("DELETE FROM sys_message");
        store_message("A1", {.sfhf = 1L, .hfqx = rt::value("20240110"), .zt = "盘点"});
        if (r.message) ui.expect_message("沟通信息更新失败!!!");
        compose("renew", "A1R", [&](w_message_send& w) {
            EXPECT_EQ(w.dw_1.get_item(1, "sjr"), rt::value("zhangsan"));
            EXPECT_EQ(w.dw_1.get_item(1, "zt"), rt::value("Re:盘点"));
            ui.type_cell(w.dw_1, 1, "zrr", "李四");
            for (const std::string& bh : r.gone) exec("DELETE FROM sys_message WHERE bh = ?", {bh});
            ui.click(w.cb_send);
            EXPECT_FALSE(w.is_open());
        });
        std::string marked;
        for (const std::string& c : copies("bh, hfzt"))
            if (c.rfind("A1", 0) == 0) marked += (marked.empty() ? "" : " ") + c;
        EXPECT_EQ(marked, r.marked);
        // The answer itself is stored either way, asking for no reply.
        EXPECT_EQ(query("SELECT COUNT(*) FROM sys_message WHERE zt = 'Re:盘点' AND sfhf = 0 AND hfzt = 0"),
                  rt::value(2L));
        if (*r.marked) {
            EXPECT_EQ(query("SELECT hfrq FROM sys_message WHERE bh = 'A1R'"),
                      rt::value(rt::today().yyyymmdd()));
        }
    }
}

TEST_P(save, a_forward_marks_nothing_and_asks_for_a_reply) {
    store_message("A1", {.zt = "盘点"});
    compose("return", "A1", [&](w_message_send& w) {
        EXPECT_EQ(w.dw_1.get_item(1, "sjr"), rt::value());
        EXPECT_EQ(w.dw_1.get_item(1, "zt"), rt::value("Fw:盘点"));
        EXPECT_EQ(w.dw_1.get_item(1, "nr"), rt::value("Fw:内容"));
        fill(w, "wangwu", "", "", "张三", "20991231");
        ui.click(w.cb_send);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_EQ(copies("bh, sjr, sfhf, hfzt"), (texts{"00000101000001|wangwu|1|0", "00000101000002|wangwu|1|0",
                                                    "A1|lisi|0|0", "A1R|lisi|0|0"}));
}

TEST_P(save, a_modified_copy_is_rewritten_in_place_with_its_other_copy) {
    for (const char* edited : {"A1", "A1R"}) {
        SCOPED_TRACE(edited);
        exec("DELETE FROM sys_message");
        store_message("A1", {.zt = "盘点"});
        compose("modify", edited, [&](w_message_send& w) {
            EXPECT_TRUE(w.dw_1.protected_item(1, w.dw_1.column_index("sjr")));
            ui.type_cell(w.dw_1, 1, "zt", "月底盘点");
            ui.click(w.cb_send);
            EXPECT_FALSE(w.is_open());
        });
        EXPECT_EQ(copies("bh, tag, obh, zt, fjr"),
                  (texts{"A1|O|<null>|月底盘点|zhangsan", "A1R|N|A1|月底盘点|zhangsan"}));
    }
}

INSTANTIATE_TEST_SUITE_P(engines, save, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace message_test
