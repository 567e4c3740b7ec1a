// Demo rows of the gift transfers: store 001 sent two of its cups and ten
// pairs of socks to store 002 yesterday, and had received three cups from 002
// the day before, imported from 002's file (the gift stock rows of the demo
// are the counts after both).
#include "runtime/core/clock.hpp"
#include "schema/demo.hpp"

namespace schema {

namespace {

// The receiving side, with one header in kc_zpdr and one line in kc_zpdrmx. dcck is the sender 002
// and drck the receiver 001; the line's ckdm is 001, the store that imported it, and both numbers
// carry 001's maker digits.
long demo_gift_transfer_in(rt::db::transaction& tx) {
    auto amount = [](const char* text) { return rt::value(text).converted_to(rt::value_type::decimal); };
    const std::string riqi = rt::today().add_days(-2).yyyymmdd();
    const std::string drbh = demo_key("00000101", 1);
    // The header's amount is the total of its lines, here the single line of 3 below, and has to
    // be changed together with it.
    if (demo_insert(tx, "kc_zpdr", {"drbh", "dcck", "drck", "amount", "riqi", "jsr", "pos", "shy", "bz"},
                    {drbh, "002", "001", amount("3"), riqi, "张三", "01", "王五", "补店庆赠品"}) != 0)
        return tx.sqlcode;
    return demo_insert(tx, "kc_zpdrmx",
                       {"mxbh", "barcode", "sphh", "name", "size", "unit", "price", "nsprice", "amount",
                        "drbh", "ckdm", "riqi"},
                       {demo_key("00000101", 1), "ZP0001", "Z1001", "保温杯", "500ML", "个", amount("18.50"),
                        amount("39.00"), amount("3"), drbh, "001", riqi});
}

}  // namespace

// Writes the sending side first, a header in kc_zpdc and its lines in kc_zpdcmx, and then the
// transfer that came in. Stock is not touched, so other quantities here would call for other
// counts in demo_gifts.
long demo_gift_transfers(rt::db::transaction& tx, const demo_settings&) {
    auto amount = [](const char* text) { return rt::value(text).converted_to(rt::value_type::decimal); };
    const std::string riqi = rt::today().add_days(-1).yyyymmdd();
    // Every line repeats this number in dcbh, which is how it finds its header. The first line's
    // mxbh has the same value without a clash, since it is the key of another table.
    const std::string dcbh = demo_key("00000101", 1);
    // The 12 is written by hand as the sum of the lines below: 2 cups and 10 pairs of socks.
    if (demo_insert(tx, "kc_zpdc", {"dcbh", "dcck", "drck", "amount", "riqi", "jsr", "pos", "shy", "bz"},
                    {dcbh, "001", "002", amount("12"), riqi, "张三", "01", "王五", "店庆活动用"}) != 0)
        return tx.sqlcode;
    struct row {
        long serial;
        const char* barcode;
        const char* sphh;
        const char* name;
        const char* size;
        const char* unit;
        const char* price;
        const char* nsprice;
        const char* amount;
    };
    const row rows[] = {{1, "ZP0001", "Z1001", "保温杯", "500ML", "个", "18.50", "39.00", "2"},
                        {2, "ZP0003", "Z2001", "袜子", "均码", "双", "3.20", "9.90", "10"}};
    for (const row& r : rows)
        if (demo_insert(tx, "kc_zpdcmx",
                        {"mxbh", "barcode", "sphh", "name", "size", "unit", "price", "nsprice", "amount",
                         "dcbh", "ckdm", "riqi"},
                        {demo_key("00000101", r.serial), r.barcode, r.sphh, r.name, r.size, r.unit,
                         amount(r.price), amount(r.nsprice), amount(r.amount), dcbh, "001", riqi}) != 0)
            return tx.sqlcode;
    // Reached only when every outgoing row went in; its sqlcode becomes the result of the whole
    // group.
    return demo_gift_transfer_in(tx);
}

}  // namespace schema
