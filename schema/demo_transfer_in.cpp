// Demo rows for the transfers in: one document that store 001 took in from
// store 002 three days ago (two pairs of jeans and a sweater, the header's
// totals those of its lines), and the record of the imported document.
#include "runtime/core/clock.hpp"
#include "schema/demo.hpp"

namespace schema {

namespace {

using rt::value;

// Keys of rows made at store 001 on its first computer; the serials stand
// apart from the demo transfer out's, which draws from other tables.
long in_header(rt::db::transaction& tx, const std::string& day) {
    return demo_insert(tx, "kc_drdj",
                       {"drbh", "drdh", "amount", "money", "drrq", "jsr", "shy", "ckdm", "pos", "bz", "jhje"},
                       {demo_key_001(1), "002", 3L, *rt::decimal::parse("917.00"), day, "李四", "赵六", "001",
                        "01", "补货", *rt::decimal::parse("420.00")});
}

long in_goods_lines(rt::db::transaction& tx, const std::string& day) {
    struct line {
        const char* barcode;
        const char* sphh;
        const char* name;
        long amount;
        const char* money;
    };
    long mx = 0;
    for (const line& l : {line{"6901002", "NZ2001", "直筒牛仔裤", 2, "518.00"},
                          line{"6901003", "YM3001", "羊毛衫", 1, "399.00"}}) {
        if (demo_insert(tx, "kc_drsp",
                        {"mxbh", "drbh", "barcode", "sphh", "name", "unit", "brand", "amount", "money",
                         "ckdm", "drrq"},
                        {demo_key_001(++mx), demo_key_001(1), l.barcode, l.sphh, l.name, "件", "岚川",
                         l.amount, *rt::decimal::parse(l.money), "001", day}) != 0)
            return tx.sqlcode;
    }
    return 0;
}

long in_size_rows(rt::db::transaction& tx, const std::string& day) {
    if (demo_insert(
            tx, "kc_drmx", {"bh", "drbh", "drrq", "mxbh", "ckdm", "barcode", "color", "xh02", "xh03"},
            {demo_key_001(1), demo_key_001(1), day, demo_key_001(1), "001", "6901002", "蓝色", 1L, 1L}) != 0)
        return tx.sqlcode;
    return demo_insert(
        tx, "kc_drmx", {"bh", "drbh", "drrq", "mxbh", "ckdm", "barcode", "color", "xh01"},
        {demo_key_001(2), demo_key_001(1), day, demo_key_001(2), "001", "6901003", "灰色", 1L});
}

}  // namespace

long demo_transfer_in(rt::db::transaction& tx, const demo_settings&) {
    std::string day = rt::today().add_days(-3).yyyymmdd();
    if (in_header(tx, day) != 0 || in_goods_lines(tx, day) != 0 || in_size_rows(tx, day) != 0)
        return tx.sqlcode;
    return demo_insert(tx, "kc_import", {"kind", "dcdh", "dcbh", "drbh", "drrq"},
                       {"OUT", "002", "00000201000001", demo_key_001(1), day});
}

}  // namespace schema
