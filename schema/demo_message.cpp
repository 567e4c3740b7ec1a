// Demo rows of the internal messages: 张三 (zhangsan, store 001) and 李四
// (lisi, store 002) write to each other, the administrator writes to 李四 and
// to 张三, 张三 to the administrator and to his cashier 王五; 李四 asked 赵六 for a
// count, 王五 asked 赵六 and the administrator asked 张三 for replies, all
// overdue. So every user who signs in meets something after sign-in: at the
// back office admin, zhangsan and lisi the messages waiting for them, then
// the overdue list; at the till (store 001) zhangsan and wangwu both.
#include <algorithm>

#include "runtime/core/clock.hpp"
#include "schema/demo.hpp"

namespace schema {

namespace {

using rt::value;

struct message {
    const char* maker;  // the store and computer that wrote it
    long serial;        // of the sender copy; the recipient copy is the next
    const char* fjr;
    const char* sjr;
    const char* zt;
    const char* nr;
    long days_ago;  // sent that many days before today
    const char* zrr;
    long deadline;       // a reply asked by that many days after today (may be
                         // negative); 0 for no reply asked
    const char* answer;  // "" unanswered, "reply" answered, "ack" acknowledged
};

long insert_message(rt::db::transaction& tx, const message& m) {
    const rt::date today = rt::today();
    const std::string sent = today.add_days(-m.days_ago).yyyymmdd();
    const std::string bh = demo_key(m.maker, m.serial);
    const bool answered = std::string(m.answer) != "";
    const value hfqx = m.deadline != 0 ? value(today.add_days(m.deadline).yyyymmdd()) : value();
    // Answered the day after it was sent.
    const value hfrq = answered ? value(today.add_days(std::min(0L, 1 - m.days_ago)).yyyymmdd()) : value();
    const value hfsj = answered ? value("101500") : value();
    for (int copy = 0; copy < 2; ++copy) {
        std::string tag = copy == 0 ? "O" : std::string(m.answer) == "ack" ? "ON" : "N";
        if (demo_insert(tx, "sys_message",
                        {"bh", "sjr", "fjr", "zt", "nr", "rq", "sj", "at", "tag", "zrr", "sfhf", "hfqx",
                         "hfzt", "hfrq", "hfsj", "bz", "obh"},
                        {copy == 0 ? bh : demo_key(m.maker, m.serial + 1), m.sjr, m.fjr, m.zt, m.nr, sent,
                         "093000", 0L, tag, m.zrr, m.deadline != 0 ? 1L : 0L, hfqx, answered ? 1L : 0L, hfrq,
                         hfsj, "", copy == 0 ? value() : value(bh)}) != 0)
            return tx.sqlcode;
    }
    return 0;
}

}  // namespace

long demo_message(rt::db::transaction& tx, const demo_settings&) {
    const message messages[] = {
        {"00000101", 1, "zhangsan", "lisi", "换季补货", "二店的春装请在周五前补齐，缺货清单见附表。", 5,
         "李四", 2, "reply"},
        {"00000201", 1, "lisi", "zhangsan", "Re:换季补货", "Re:已按清单备货，周四送到。", 4, "李四", 0,
         "ack"},
        {"00000101", 3, "zhangsan", "lisi", "本周盘点", "本周六晚闭店后盘点，请安排两名店员。", 1, "张三", 30,
         ""},
        {"00000001", 1, "admin", "lisi", "系统升级通知", "下周一早上八点前系统升级，请勿开单。", 0,
         "系统管理员", 0, ""},
        {"00000101", 5, "wangwu", "zhaoliu", "调拨单核对", "上周的调拨单数量有出入，请核对后回复。", 6,
         "赵六", -3, ""},
        {"00000201", 3, "lisi", "zhaoliu", "盘点差异", "二店上周盘点的差异请查明原因后回复。", 4, "赵六", -1,
         ""},
        {"00000101", 7, "zhangsan", "wangwu", "周末排班", "本周末请上全天班，有事请回复。", 0, "张三", 2, ""},
        {"00000001", 3, "admin", "zhangsan", "新价执行", "春装新价本周一起执行，请确认价签已更换并回复。", 3,
         "张三", -1, ""},
        {"00000101", 9, "zhangsan", "admin", "收银机维修", "一号收银机的小票打印机卡纸，请安排维修。", 1,
         "系统管理员", 0, ""},
    };
    for (const message& m : messages)
        if (insert_message(tx, m) != 0) return tx.sqlcode;
    return 0;
}

}  // namespace schema
