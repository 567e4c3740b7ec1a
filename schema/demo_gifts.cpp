// Demo rows of the gifts: gift items with their stock in stores 001 and 002
// (one gift in both, each store with its own row and quantity), the code
// lists of units, goods names and models (规格) that the gift forms offer,
// and automatic saving of typed codes switched on.
#include "schema/demo.hpp"

namespace schema {

namespace {

using rt::value;

value amount(const char* text) {
    return value(text).converted_to(rt::value_type::decimal);
}

long gift_items(rt::db::transaction& tx) {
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
        const char* kcsl;
        const char* bz;
        const char* jfed;
    };
    const row rows[] = {
        {"00000101", 1, "001", "ZP0001", "Z1001", "保温杯", "500ML", "个", "18.50", "39.00", "40", "", "200"},
        {"00000101", 2, "001", "ZP0002", "Z1002", "帆布包", "大号", "个", "12.00", "29.00", "25", "会员赠品",
         "150"},
        {"00000101", 3, "001", "ZP0003", "Z2001", "袜子", "均码", "双", "3.20", "9.90", "120", "", "50"},
        {"00000201", 1, "002", "ZP0001", "Z1001", "保温杯", "500ML", "个", "18.50", "39.00", "12", "", "200"},
        {"00000201", 2, "002", "ZP0004", "Z3001", "雨伞", "折叠", "把", "15.00", "35.00", "8", "", "180"},
    };
    for (const row& r : rows)
        if (demo_insert(tx, "kc_zpxx",
                        {"spbh", "ckdm", "barcode", "sphh", "name", "size", "unit", "price", "nsprice",
                         "kcsl", "bz", "jfed"},
                        {demo_key(r.maker, r.serial), r.ckdm, r.barcode, r.sphh, r.name, r.size, r.unit,
                         amount(r.price), amount(r.nsprice), amount(r.kcsl), r.bz, amount(r.jfed)}) != 0)
            return tx.sqlcode;
    return 0;
}

// After the colours and sizes that the transfers' demo lists.
long code_lists(rt::db::transaction& tx) {
    std::vector<value> top;
    if (tx.select_into("SELECT MAX(bh) FROM pub_code", {}, top) == rt::db::sql_error) return tx.sqlcode;
    long bh = top.empty() ? 0 : top[0].long_or(0);
    struct row {
        const char* type;
        const char* code;
        const char* name;
    };
    const row rows[] = {
        {"单位", "01", "个"},       {"单位", "02", "双"},         {"单位", "03", "把"},
        {"单位", "04", "件"},       {"商品名称", "01", "保温杯"}, {"商品名称", "02", "帆布包"},
        {"商品名称", "03", "袜子"}, {"商品名称", "04", "雨伞"},   {"规格", "01", "500ML"},
        {"规格", "02", "大号"},     {"规格", "03", "均码"},       {"规格", "04", "折叠"},
    };
    for (const row& r : rows)
        if (demo_insert(tx, "pub_code", {"bh", "code", "codetype", "codename"},
                        {++bh, r.code, r.type, r.name}) != 0)
            return tx.sqlcode;
    return 0;
}

}  // namespace

long demo_gifts(rt::db::transaction& tx, const demo_settings&) {
    if (gift_items(tx) != 0 || code_lists(tx) != 0) return tx.sqlcode;
    return demo_insert(tx, "sys_option", {"name", "xm01"}, {"自动保存代码", "1"});
}

}  // namespace schema
