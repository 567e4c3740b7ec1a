// Demo rows of the special goods and the points exchanges: requests that
// customers of stores 001 and 002 made in the last days (goods the stores do
// not keep, under barcodes of their own), and exchanges of member points at
// the tills of both stores.
#include "runtime/core/clock.hpp"
#include "schema/demo.hpp"

namespace schema {

namespace {

// Takes a count of days into the past: 2 is the day before yesterday, 0 is today.
std::string days_ago(long days) {
    return rt::today().add_days(-days).yyyymmdd();
}

long requests(rt::db::transaction& tx) {
    struct row {
        const char* maker;
        long serial;
        const char* barcode;
        const char* sphh;
        const char* name;
        const char* size;
        // Kept as text and turned into a decimal by demo_decimal at the insert.
        const char* nsprice;
        const char* khxm;
        const char* mobile;
        const char* phone;
        const char* fzr;
        long days;
        const char* ckdm;
        const char* pos;
        const char* bz;
        long amount;
    };
    // Serials are written out here instead of counted, so a new row needs the next free number
    // under its maker. The second request has no barcode and is stored with an empty text there.
    const row rows[] = {
        {"00000101", 1, "6909001", "A1001", "羊毛大衣", "L", "899.00", "陈小姐", "13800138001",
         "0571-8800001", "王五", 2, "001", "01", "要驼色", 1},
        {"00000101", 2, "", "B2002", "牛仔裤", "30", "259.00", "刘先生", "13900139002", "0571-8800002",
         "张三", 0, "001", "01", "", 2},
        {"00000201", 1, "6909003", "C3003", "丝巾", "均码", "129.00", "周女士", "13700137003", "0571-8800003",
         "李四", 1, "002", "01", "到货后电话通知", 3},
    };
    // The rows go in one by one, and the first failure returns at once with tx.sqlcode, leaving
    // the remaining rows out.
    for (const row& r : rows)
        if (demo_insert(tx, "kc_tssp",
                        {"mxbh", "barcode", "sphh", "name", "size", "nsprice", "khxm", "mobile", "phone",
                         "fzr", "riqi", "ckdm", "pos", "bz", "amount"},
                        {demo_key(r.maker, r.serial), r.barcode, r.sphh, r.name, r.size,
                         demo_decimal(r.nsprice), r.khxm, r.mobile, r.phone, r.fzr, days_ago(r.days), r.ckdm,
                         r.pos, r.bz, rt::value(r.amount)}) != 0)
            return tx.sqlcode;
    return 0;
}

// Draws the same prefixes and serials as requests. The equal keys do not meet, because these rows
// go into hy_jfdh and those into kc_tssp.
long exchanges(rt::db::transaction& tx) {
    struct row {
        const char* maker;
        long serial;
        const char* cardno;
        const char* name;
        const char* jfen;
        long days;
        const char* ckdm;
        const char* czy;
        const char* sybh;
        const char* shij;
    };
    // Each sybh begins with the row's ckdm and the "01" that is stored as pos, as in 0010100001
    // for store 001, so the three should be changed together. Unlike the times of the pickup and
    // arrival notes, shij is written with colons.
    const row rows[] = {
        {"00000101", 1, "V0001", "陈小姐", "200.00", 3, "001", "张三", "0010100001", "10:15:00"},
        {"00000101", 2, "V0002", "刘先生", "500.00", 1, "001", "王五", "0010100002", "16:40:12"},
        {"00000201", 1, "V0003", "周女士", "150.50", 0, "002", "李四", "0020100001", "11:05:30"},
    };
    for (const row& r : rows)
        if (demo_insert(tx, "hy_jfdh",
                        {"mxbh", "cardno", "name", "jfen", "riqi", "ckdm", "pos", "czy", "sybh", "shij"},
                        {demo_key(r.maker, r.serial), r.cardno, r.name, demo_decimal(r.jfen),
                         days_ago(r.days), r.ckdm, "01", r.czy, r.sybh, r.shij}) != 0)
            return tx.sqlcode;
    return 0;
}

}  // namespace

// The exchanges are tried only when all requests went in; their result, 0 or the sqlcode, is
// passed on as it is.
long demo_special_goods(rt::db::transaction& tx, const demo_settings&) {
    if (requests(tx) != 0) return tx.sqlcode;
    return exchanges(tx);
}

}  // namespace schema
