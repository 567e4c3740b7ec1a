// Demo rows for the warehouse transfers: the staff of each store, the colour
// and size code lists, and two transfers made at store 001 (one with sizes
// and colours, one of goods sold without sizes).
#include "runtime/core/clock.hpp"
#include "schema/columns.hpp"
#include "schema/demo.hpp"

namespace schema {

namespace {

using rt::value;

long staff(rt::db::transaction& tx) {
    struct row {
        const char* ygbh;
        const char* name;
        const char* ckdm;
        const char* char1 = "正式";  // the staff kind: "正式", "试用" or "借用"
    };
    for (const row& r :
         {row{"001", "张三", "001"}, row{"002", "王五", "001"}, row{"003", "李四", "002"},
          row{"004", "赵六", "002"}, row{"005", "钱七", "000"}, row{"006", "孙八", "001", "试用"},
          row{"007", "周九", "001", "借用"}, row{"008", "吴十", "002", "试用"}})
        if (demo_insert(tx, "yg_ygxx", {"ygbh", "name", "ckdm", "char1"},
                        {r.ygbh, r.name, r.ckdm, r.char1}) != 0)
            return tx.sqlcode;
    return 0;
}

// The colours and sizes of the demo goods; a scanned label carries these codes.
long code_lists(rt::db::transaction& tx) {
    struct row {
        const char* type;
        const char* code;
        const char* name;
    };
    const row rows[] = {
        {"颜色", "00", "不分色"}, {"颜色", "01", "白色"}, {"颜色", "02", "黑色"}, {"颜色", "03", "蓝色"},
        {"颜色", "04", "红色"},   {"颜色", "05", "灰色"}, {"尺码", "01", "S"},    {"尺码", "02", "M"},
        {"尺码", "03", "L"},      {"尺码", "04", "XL"},   {"尺码", "28", "28"},   {"尺码", "29", "29"},
        {"尺码", "30", "30"},     {"尺码", "31", "31"},   {"尺码", "32", "32"},
    };
    long bh = 0;
    for (const row& r : rows)
        if (demo_insert(tx, "pub_code", {"bh", "code", "codetype", "codename"},
                        {++bh, r.code, r.type, r.name}) != 0)
            return tx.sqlcode;
    return 0;
}

// Keys of rows made at store 001 on its first computer.
long transfers(rt::db::transaction& tx) {
    std::string day = rt::today().add_days(-2).yyyymmdd();
    for (long n = 1; n <= 2; ++n)
        if (demo_insert(
                tx, "kc_tbdj", {"tbbh", "ckc", "tbrq", "dcr", "rkc", "jsrq", "jsr", "bz"},
                {demo_key_001(n), "001", day, "张三", "002", day, "李四", n == 1 ? "换季补货" : ""}) != 0)
            return tx.sqlcode;
    struct line {
        long tbbh;
        const char* barcode;
        const char* sphh;
        const char* name;
        const char* unit;
        long tbsl;
        const char* price;
    };
    const line lines[] = {{1, "6901001", "TX1001", "纯棉T恤", "件", 4, "99.00"},
                          {1, "6901002", "NZ2001", "直筒牛仔裤", "条", 2, "259.00"},
                          {2, "6901004", "WJ4001", "羊绒围巾", "条", 3, "149.00"}};
    long mx = 0;
    for (const line& l : lines) {
        rt::decimal price = *rt::decimal::parse(l.price);
        if (demo_insert(tx, "kc_tbsp",
                        {"mxbh", "tbbh", "sphh", "barcode", "name", "unit", "brand", "tbsl", "tbje", "price"},
                        {demo_key_001(++mx), demo_key_001(l.tbbh), l.sphh, l.barcode, l.name, l.unit, "岚川",
                         l.tbsl, price * rt::decimal(l.tbsl), price}) != 0)
            return tx.sqlcode;
    }
    struct size_row {
        long mxbh;
        const char* barcode;
        const char* color;
        std::vector<long> slots;
    };
    // The goods without sizes keep their pieces in the first size of its
    // one colour, as a save leaves them.
    const size_row rows[] = {{1, "6901001", "白色", {1, 2, 0, 0}},
                             {1, "6901001", "黑色", {0, 0, 1, 0}},
                             {2, "6901002", "蓝色", {0, 1, 1, 0, 0}},
                             {3, "6901004", "不分色", {3}}};
    long bh = 0;
    for (const size_row& r : rows) {
        std::vector<std::string> cols = {"bh", "mxbh", "ckdm", "barcode", "color"};
        std::vector<value> vals = {demo_key_001(++bh), demo_key_001(r.mxbh), "001", r.barcode, r.color};
        for (std::size_t s = 0; s < r.slots.size(); ++s) {
            if (r.slots[s] == 0) continue;
            cols.push_back(schema::columns::slot(int(s) + 1));
            vals.emplace_back(r.slots[s]);
        }
        if (demo_insert(tx, "kc_tbmx", cols, vals) != 0) return tx.sqlcode;
    }
    return 0;
}

}  // namespace

long demo_transfer(rt::db::transaction& tx, const demo_settings&) {
    if (staff(tx) != 0 || code_lists(tx) != 0 || transfers(tx) != 0) return tx.sqlcode;
    return 0;
}

}  // namespace schema
