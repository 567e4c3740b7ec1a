// Demo rows for the time clock: the shifts of the two stores (and one of
// head office) and the two swipe limits: 30 minutes early at most, and no
// clock-in more than 600 minutes after a shift has begun. So at whatever hour
// the demo is tried, one of store 001's shifts takes a clock-in (通宵班 from
// midnight to 10:00, 早班 from 08:00, 晚班 from 14:00 to midnight) and
// another refuses it (早班 before 08:00 and 晚班 before 14:00 "还没到刷卡时间",
// 通宵班 after 10:00 "已经停止刷卡"). The staff who clock in are the transfers'
// demo staff. The card reader is off: its option row names no port until a
// site sets one.
#include "schema/demo.hpp"

namespace schema {

namespace {

using rt::value;

long shifts(rt::db::transaction& tx) {
    struct row {
        const char* ckdm;
        const char* bcname;
        const char* sbsj;
        const char* xbsj;
        const char* ts;
    };
    const row rows[] = {
        {"001", "早班", "08:30", "14:30", "0.5"},   {"001", "晚班", "14:30", "21:30", "0.5"},
        {"001", "全天班", "09:00", "18:00", "1"},   {"002", "早班", "09:00", "15:00", "0.5"},
        {"002", "晚班", "15:00", "22:00", "0.5"},   {"000", "办公室", "08:30", "17:30", "1"},
        {"001", "通宵班", "00:00", "08:30", "0.5"},
    };
    long bh = 0;
    for (const row& r : rows) {
        ++bh;
        if (demo_insert(tx, "yg_ban", {"bh", "ckdm", "bcname", "sbsj", "xbsj", "xh", "ts"},
                        {bh, r.ckdm, r.bcname, r.sbsj, r.xbsj, bh,
                         value(r.ts).converted_to(rt::value_type::decimal)}) != 0)
            return tx.sqlcode;
    }
    return 0;
}

long swipe_limits(rt::db::transaction& tx) {
    if (demo_insert(tx, "sys_option", {"name", "xm01", "xm02"}, {"提前刷卡", "提前刷卡分钟数", "30"}) != 0 ||
        demo_insert(tx, "sys_option", {"name", "xm01", "xm02"},
                    {"禁止刷卡", "上班后禁止刷卡分钟数", "600"}) != 0 ||
        demo_insert(tx, "sys_option", {"name", "xm01", "xm02"}, {"启用HCE磁卡读写设备", "0", ""}) != 0)
        return tx.sqlcode;
    return 0;
}

}  // namespace

long demo_staff(rt::db::transaction& tx, const demo_settings&) {
    if (shifts(tx) != 0 || swipe_limits(tx) != 0) return tx.sqlcode;
    return 0;
}

}  // namespace schema
