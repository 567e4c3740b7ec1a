// Demo rows for the transfers out: one document sent from store 001 to store
// 002, a goods with colours and sizes and a goods sold without sizes.
#include "runtime/core/clock.hpp"
#include "schema/demo.hpp"

namespace schema {

namespace {

using rt::value;

// Keys of rows made at store 001 on its first computer.
struct line {
    const char* barcode;
    const char* sphh;
    const char* name;
    const char* unit;
    long amount;
    const char* price;
};

const line lines[] = {{"6901001", "TX1001", "纯棉T恤", "件", 3, "99.00"},
                      {"6901004", "WJ4001", "羊绒围巾", "条", 2, "149.00"}};

long header(rt::db::transaction& tx, const std::string& day) {
    long amount = 0;
    rt::decimal money(0);
    for (const line& l : lines) {
        amount += l.amount;
        money = money + *rt::decimal::parse(l.price) * rt::decimal(l.amount);
    }
    return demo_insert(tx, "kc_dcdj",
                       {"dcbh", "dcdh", "amount", "money", "dcrq", "jsr", "shy", "jsdh", "pos", "bz"},
                       {demo_key_001(1), "001", amount, money, day, "张三", "王五", "002", "01", "店间调货"});
}

long goods_lines(rt::db::transaction& tx, const std::string& day) {
    long mx = 0;
    for (const line& l : lines) {
        rt::decimal price = *rt::decimal::parse(l.price);
        if (demo_insert(tx, "kc_dcsp",
                        {"mxbh", "dcbh", "barcode", "sphh", "name", "unit", "brand", "amount", "money",
                         "ckdm", "dcrq"},
                        {demo_key_001(++mx), demo_key_001(1), l.barcode, l.sphh, l.name, l.unit, "岚川",
                         l.amount, price * rt::decimal(l.amount), "001", day}) != 0)
            return tx.sqlcode;
    }
    return 0;
}

// The sized goods' pieces: white S and M, black L (3, as its line says).
long size_rows(rt::db::transaction& tx, const std::string& day) {
    struct size_row {
        const char* color;
        long xh01, xh02, xh03;
    };
    long bh = 0;
    for (const size_row& r : {size_row{"白色", 1, 1, 0}, size_row{"黑色", 0, 0, 1}}) {
        if (demo_insert(tx, "kc_dcmx",
                        {"bh", "dcbh", "dcrq", "mxbh", "ckdm", "barcode", "color", "xh01", "xh02", "xh03"},
                        {demo_key_001(++bh), demo_key_001(1), day, demo_key_001(1), "001", "6901001", r.color,
                         r.xh01, r.xh02, r.xh03}) != 0)
            return tx.sqlcode;
    }
    return 0;
}

}  // namespace

long demo_transfer_out(rt::db::transaction& tx, const demo_settings&) {
    std::string day = rt::today().add_days(-1).yyyymmdd();
    if (header(tx, day) != 0 || goods_lines(tx, day) != 0 || size_rows(tx, day) != 0) return tx.sqlcode;
    return 0;
}

}  // namespace schema
