// Demo rows of the gift receipts: what stores 001 and 002 took into their gift
// stock in the last days, each receipt of a gift item that the store holds.
#include "runtime/core/clock.hpp"
#include "schema/demo.hpp"

namespace schema {

// Only records the receipts; the stock itself is written by demo_gifts as finished counts and is
// not raised here. Each receipt therefore has to stay within the store's kcsl: 30 of 40 cups and
// 100 of 120 pairs of socks at 001, 8 of 8 umbrellas at 002.
long demo_gift_receipts(rt::db::transaction& tx, const demo_settings&) {
    // Figures stay text until this conversion, so 18.50 never passes through a binary
    // floating-point number.
    auto amount = [](const char* text) { return rt::value(text).converted_to(rt::value_type::decimal); };
    struct row {
        const char* maker;
        long serial;
        const char* ckdm;
        const char* barcode;
        const char* sphh;
        const char* name;
        const char* size;
        const char* unit;
        const char* price;
        const char* nsprice;
        const char* amount;
        const char* bz;
        long days_ago;
        const char* jsr;
        const char* czy;
        const char* jfed;
    };
    // Serials restart for each maker: both makers have a serial 1, yet 00000101000001 and
    // 00000201000001 differ, so spbh stays unique.
    const row rows[] = {
        {"00000101", 1, "001", "ZP0001", "Z1001", "保温杯", "500ML", "个", "18.50", "39.00", "30", "总部配送",
         3, "王五", "张三", "200"},
        {"00000101", 2, "001", "ZP0003", "Z2001", "袜子", "均码", "双", "3.20", "9.90", "100", "", 1, "张三",
         "张三", "50"},
        {"00000201", 1, "002", "ZP0004", "Z3001", "雨伞", "折叠", "把", "15.00", "35.00", "8", "", 0, "李四",
         "李四", "180"},
    };
    // The first failed insert ends the loop; make_demo then rolls back the receipts already added.
    for (const row& r : rows)
        if (demo_insert(tx, "kc_zpjh",
                        {"spbh", "ckdm", "barcode", "sphh", "name", "size", "unit", "price", "nsprice",
                         "amount", "bz", "riqi", "jsr", "czy", "jfed"},
                        {demo_key(r.maker, r.serial), r.ckdm, r.barcode, r.sphh, r.name, r.size, r.unit,
                         amount(r.price), amount(r.nsprice), amount(r.amount), r.bz,
                         rt::today().add_days(-r.days_ago).yyyymmdd(), r.jsr, r.czy, amount(r.jfed)}) != 0)
            return tx.sqlcode;
    return 0;
}

}  // namespace schema
