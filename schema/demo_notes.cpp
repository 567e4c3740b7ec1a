// Demo rows of the notes: the routes of the places list, pickup notes of
// stores 001 and 002, one of 001's already collected by 王五 and one still
// waiting to be collected, and arrival notes likewise.
#include "runtime/core/clock.hpp"
#include "schema/demo.hpp"

namespace schema {

namespace {

using rt::value;

// Takes the number as text, so that "1.5" reaches the cs column as a decimal value and not as a
// string.
value trips(const char* t) {
    return value(t).converted_to(rt::value_type::decimal);
}

long places(rt::db::transaction& tx) {
    struct row {
        const char* sfmd;
        const char* cs;
        const char* bz;
    };
    // The notes below repeat these sfmd texts and their cs figures as literals and hold no bh, so
    // a route renamed or changed here must be changed there too.
    const row rows[] = {{"总部仓库-一店", "1", ""},
                        {"一店-二店", "2", ""},
                        {"火车站货运部-一店", "1.5", "整包提货"},
                        {"物流园-二店", "3", ""}};
    long bh = 0;
    // bh goes up before each insert, so the four rows are numbered 1 to 4. The first insert that
    // fails ends the loop.
    for (const row& r : rows)
        if (demo_insert(tx, "kc_sfmd", {"bh", "sfmd", "cs", "bz"}, {++bh, r.sfmd, trips(r.cs), r.bz}) != 0)
            return tx.sqlcode;
    return 0;
}

// Whether a note is collected is not a field of its own: it follows from thr, and the isth, thr,
// thrq and thsj columns are all filled from that one test.
long pickup_notes(rt::db::transaction& tx) {
    struct row {
        std::string thdh;
        const char* ckdm;
        long amount;
        const char* sfmd;
        const char* cs;
        const char* jsr;
        const char* czy;
        long days_ago;
        const char* times;
        const char* pos;
        const char* bz;
        const char* thr;  // "" while not collected
        const char* thsj;
    };
    // Serials start again at 1 under each key prefix, so 001's first note and 002's first note
    // still get different keys.
    const row rows[] = {
        {demo_key("00000101", 1), "001", 3, "总部仓库-一店", "1", "王五", "张三", 1, "093000", "01",
         "春装两包、配件一包", "王五", "143000"},
        {demo_key("00000101", 2), "001", 2, "火车站货运部-一店", "1.5", "张三", "张三", 0, "101500", "01", "",
         "", ""},
        {demo_key("00000201", 1), "002", 1, "物流园-二店", "3", "李四", "李四", 0, "111000", "01", "", "",
         ""},
    };
    for (const row& r : rows) {
        // days_ago counts backwards, hence the minus sign: 1 gives yesterday and 0 today.
        const std::string day = rt::today().add_days(-r.days_ago).yyyymmdd();
        // thr must point to a text, if only an empty one, as its first character is read here. The
        // first row has "王五", so isth is 0 and thrq is the note's own day; the second has "", so
        // isth is 1 and the last three columns get an empty value().
        const bool collected = *r.thr != '\0';
        if (demo_insert(tx, "kc_thgl",
                        {"thdh", "ckdm", "amount", "sfmd", "cs", "jsr", "czy", "riqi", "times", "pos", "bz",
                         "isth", "thr", "thrq", "thsj"},
                        {r.thdh, r.ckdm, r.amount, r.sfmd, trips(r.cs), r.jsr, r.czy, day, r.times, r.pos,
                         r.bz, collected ? 0L : 1L, collected ? value(r.thr) : value(),
                         collected ? value(day) : value(), collected ? value(r.thsj) : value()}) != 0)
            return tx.sqlcode;
    }
    return 0;
}

// Arrival notes of store 001, one delivered by 赵六 yesterday and one not
// yet marked, and one of store 002.
long arrival_notes(rt::db::transaction& tx) {
    struct row {
        std::string dhdh;
        const char* ckdm;
        long amount;
        const char* sfmd;
        const char* cs;
        const char* jsr;
        long days_ago;
        const char* times;
        const char* bz;
        const char* drbh;
        const char* shr;  // "" while not delivered
        const char* shsj;
    };
    // The collected-or-not pattern of pickup_notes again: a row with a shr needs a shsj as well,
    // and shsj should be later than times, since both are stored with the same day.
    const row rows[] = {
        {demo_key("00000101", 1), "001", 5, "总部仓库-一店", "1", "王五", 1, "084500", "秋装五箱", "", "赵六",
         "160000"},
        {demo_key("00000101", 2), "001", 2, "物流园-二店", "3", "张三", 0, "100000", "", "", "", ""},
        {demo_key("00000201", 1), "002", 4, "一店-二店", "2", "李四", 0, "090000", "", "", "", ""},
    };
    for (const row& r : rows) {
        const std::string day = rt::today().add_days(-r.days_ago).yyyymmdd();
        const bool delivered = *r.shr != '\0';
        // Values match columns by position, sixteen of each. jsr is written twice, for jsr and
        // czy, and an empty drbh becomes an empty value() instead of an empty string.
        if (demo_insert(
                tx, "kc_dhgl",
                {"dhdh", "ckdm", "amount", "sfmd", "cs", "jsr", "czy", "riqi", "times", "pos", "bz", "drbh",
                 "isdh", "shr", "shrq", "shsj"},
                {r.dhdh, r.ckdm, r.amount, r.sfmd, trips(r.cs), r.jsr, r.jsr, day, r.times, "01", r.bz,
                 *r.drbh ? value(r.drbh) : value(), delivered ? 0L : 1L, delivered ? value(r.shr) : value(),
                 delivered ? value(day) : value(), delivered ? value(r.shsj) : value()}) != 0)
            return tx.sqlcode;
    }
    return 0;
}

}  // namespace

long demo_notes(rt::db::transaction& tx, const demo_settings&) {
    // The chain of || stops at the first step that fails, so no later insert runs before
    // tx.sqlcode is returned.
    if (places(tx) != 0 || pickup_notes(tx) != 0 || arrival_notes(tx) != 0) return tx.sqlcode;
    return 0;
}

}  // namespace schema
