// Demo rows of the purchase orders: the chain's suppliers, and orders of
// store 001 with goods lines and their colour rows by size (one of them
// overdue), and one order of store 002.
#include "runtime/core/clock.hpp"
#include "schema/columns.hpp"
#include "schema/demo.hpp"

namespace schema {

namespace {

using rt::value;

// One colour of a goods line; each becomes one dd_spmx row.
struct size_row {
    const char* color;
    std::vector<long> sizes;  // pieces of slot 1, 2, ...
};

struct line {
    const char* barcode;
    const char* sphh;
    const char* name;
    // Stored as given and never worked out from the rows, so the two must be kept equal by hand:
    // the T-shirts' 12 is 2+4+2 white and 1+2+1 black.
    long amount;  // the total of the size rows when there are any
    std::vector<size_row> rows;
};

// The list below fills these fields by position, so a field added or moved here shifts the values
// of every order.
struct order {
    const char* maker;  // store code and POS number of the computer that made it
    const char* ckdm;
    const char* cjdm;
    const char* ddmc;
    // Negative is in the past. The jeans order has -20 and -3: made twenty days ago and due three
    // days ago, which makes it the overdue one on whatever day the demo is loaded.
    int ordered;  // days from today
    int arriving;
    const char* jsr;
    const char* bz;
    std::vector<line> lines;
};

// Built once, on the first call, and kept until the program ends, so the returned reference stays
// valid.
const std::vector<order>& demo_orders() {
    static const std::vector<order> list = {
        {"00000101",
         "001",
         "G001",
         "春季T恤补货",
         -10,
         5,
         "张三",
         "白色M码加急",
         {{"6901001", "TX1001", "纯棉T恤", 12, {{"白色", {2, 4, 2}}, {"黑色", {1, 2, 1}}}},
          {"6901004", "WJ4001", "羊绒围巾", 10, {{"不分色", {10}}}}}},
        {"00000101",
         "001",
         "G002",
         "牛仔裤订货",
         -20,
         -3,
         "张三",
         "",
         {{"6901002", "NZ2001", "直筒牛仔裤", 9, {{"蓝色", {1, 2, 3, 2, 1}}}}}},
        {"00000201",
         "002",
         "G003",
         "秋冬羊毛衫",
         -5,
         15,
         "李四",
         "",
         {{"6901003", "YM3001", "羊毛衫", 6, {{"红色", {1, 1, 1}}, {"灰色", {1, 1, 1}}}}}},
    };
    return list;
}

// The codes G001 to G003 are the ones that the orders carry as cjdm.
long suppliers(rt::db::transaction& tx) {
    struct supplier {
        const char* cjdm;
        const char* cjqc;
    };
    for (const supplier& s : {supplier{"G001", "杭州岚川制衣有限公司"},
                              supplier{"G002", "广州云裳服饰有限公司"}, supplier{"G003", "宁波织锦针织厂"}})
        if (demo_insert(tx, "pub_gys", {"cjdm", "cjqc"}, {s.cjdm, s.cjqc}) != 0) return tx.sqlcode;
    return 0;
}

// Serials count per computer, as each computer draws its own keys.
struct serials {
    // One counter for each table that one_order writes: dd_dingdan, dd_spxx and dd_spmx.
    long ddbh = 0, spbh = 0, mxbh = 0;
};

// Writes the header, then each goods line followed by its colour rows, so that the keys ddbh and
// spbh are drawn before the rows that repeat them. The counters come in by reference and run on
// between orders: store 001's first order uses one ddbh, two spbh and three mxbh, so its second
// starts at 2, 3 and 4.
long one_order(rt::db::transaction& tx, const order& o, serials& n) {
    const std::string ddbh = demo_key(o.maker, ++n.ddbh);
    const std::string riqi = rt::today().add_days(o.ordered).yyyymmdd();
    const std::string yqdhr = rt::today().add_days(o.arriving).yyyymmdd();
    long amount = 0;
    // The header holds the sum of its lines, so it is added up before the header is inserted: 12 +
    // 10 = 22 for the first order.
    for (const line& l : o.lines) amount += l.amount;
    if (demo_insert(tx, "dd_dingdan",
                    {"ddbh", "ckdm", "cjdm", "ddmc", "riqi", "amount", "jsr", "czy", "yqdhr", "bz"},
                    {ddbh, o.ckdm, o.cjdm, o.ddmc, riqi, amount, o.jsr, o.jsr, yqdhr, o.bz}) != 0)
        return tx.sqlcode;
    for (const line& l : o.lines) {
        const std::string spbh = demo_key(o.maker, ++n.spbh);
        if (demo_insert(
                tx, "dd_spxx",
                {"spbh", "ckdm", "cjdm", "riqi", "sphh", "barcode", "name", "amount", "yqdhr", "ddbh"},
                {spbh, o.ckdm, o.cjdm, riqi, l.sphh, l.barcode, l.name, l.amount, yqdhr, ddbh}) != 0)
            return tx.sqlcode;
        for (const size_row& r : l.rows) {
            std::vector<std::string> cols = {"mxbh",    "ddbh", "spbh",  "cjdm",  "ckdm", "sphh",
                                             "barcode", "name", "color", "yqdhr", "riqi"};
            // The same order as the eleven names in cols, since values are matched to columns by
            // position.
            std::vector<value> vals = {demo_key(o.maker, ++n.mxbh),
                                       ddbh,
                                       spbh,
                                       o.cjdm,
                                       o.ckdm,
                                       l.sphh,
                                       l.barcode,
                                       l.name,
                                       r.color,
                                       yqdhr,
                                       riqi};
            // Names and values are added in pairs, which keeps both lists the same length. Index 0
            // is slot 1, so the jeans' {1, 2, 3, 2, 1} fills slots 1 to 5, and the slots after
            // them are left out of the insert.
            for (std::size_t s = 0; s < r.sizes.size(); ++s) {
                cols.push_back(schema::columns::slot(int(s) + 1));
                vals.emplace_back(r.sizes[s]);
            }
            if (demo_insert(tx, "dd_spmx", cols, vals) != 0) return tx.sqlcode;
        }
    }
    return 0;
}

}  // namespace

long demo_order(rt::db::transaction& tx, const demo_settings&) {
    if (suppliers(tx) != 0) return tx.sqlcode;
    // The counters are picked by ckdm but the key prefix comes from maker. Orders with the same
    // maker must therefore have the same ckdm, or two counters would hand out the same key.
    serials store_001, store_002;
    for (const order& o : demo_orders())
        if (one_order(tx, o, std::string(o.ckdm) == "001" ? store_001 : store_002) != 0) return tx.sqlcode;
    return 0;
}

}  // namespace schema
