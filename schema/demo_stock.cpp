// Demo goods and their stock in every store of the chain: goods with sizes
// and colours, and one goods sold without sizes.
#include "schema/columns.hpp"
#include "schema/demo.hpp"

namespace schema {

namespace {

using rt::value;

// Sizes may be empty, for goods sold without them, but at least one colour is needed: stock is
// written per colour, so goods without any would get no kc_spmc row and a total of 0.
struct goods {
    const char* barcode;
    const char* sphh;
    const char* name;
    const char* unit;
    const char* price;
    const char* nsprice;
    std::vector<std::string> sizes;  // captions of the size slots in use
    std::vector<std::string> colours;
};

// The position in this list is the g that the other functions take, and quantity reckons with it,
// so reordering the goods changes their stock figures.
const std::vector<goods>& demo_goods() {
    static const std::vector<goods> list = {
        {"6901001", "TX1001", "纯棉T恤", "件", "45.00", "99.00", {"S", "M", "L", "XL"}, {"白色", "黑色"}},
        {"6901002",
         "NZ2001",
         "直筒牛仔裤",
         "条",
         "120.00",
         "259.00",
         {"28", "29", "30", "31", "32"},
         {"蓝色"}},
        {"6901003", "YM3001", "羊毛衫", "件", "180.00", "399.00", {"M", "L", "XL"}, {"红色", "灰色"}},
        {"6901004", "WJ4001", "羊绒围巾", "条", "60.00", "149.00", {}, {"不分色"}},
    };
    return list;
}

// Keys of rows made at head office: its store code and POS number "00" as the
// prefix, then the serial.
std::string key(long serial) {
    return demo_key("00000000", serial);
}

std::string slot(std::size_t n) {
    return schema::columns::slot(int(n));
}

// A small, varied quantity for a store, goods, colour and size.
long quantity(std::size_t store, std::size_t g, std::size_t c, std::size_t s) {
    // The remainder is 0 to 5, so a quantity is 1 to 6 and no slot is ever empty. Store 1, goods
    // 0, colour 1, slot 2 gives 7 + 0 + 3 + 4 = 14, remainder 2, quantity 3. Being computed, the
    // figures are the same on each load.
    return long((store * 7 + g * 5 + c * 3 + s * 2) % 6 + 1);
}

// Writes one kc_spmc row per colour. It moves serial on and adds the pieces to total, both in the
// caller's variables; it does not reset total, so the caller must pass it in as 0.
long colour_rows(rt::db::transaction& tx, const std::string& ckdm, std::size_t store, std::size_t g,
                 long& serial, long& total) {
    const goods& x = demo_goods()[g];
    // Goods without sizes still need a place for their pieces, so they use slot 1 alone.
    std::size_t slots = x.sizes.empty() ? 1 : x.sizes.size();
    for (std::size_t c = 0; c < x.colours.size(); ++c) {
        std::vector<std::string> cols = {"bh", "ckdm", "barcode", "color"};
        std::vector<value> vals = {key(++serial), ckdm, x.barcode, x.colours[c]};
        for (std::size_t s = 1; s <= slots; ++s) {
            long q = quantity(store, g, c, s);
            total += q;
            cols.push_back(slot(s));
            vals.emplace_back(q);
        }
        if (demo_insert(tx, "kc_spmc", cols, vals) != 0) return tx.sqlcode;
    }
    return 0;
}

// Writes the kc_spxx row of one goods in one store. It needs the finished total, which is why
// colour_rows has to run first.
long goods_row(rt::db::transaction& tx, const std::string& ckdm, std::size_t g, long serial, long total) {
    const goods& x = demo_goods()[g];
    std::vector<std::string> cols = {"code",    "ckdm", "barcode", "sphh", "name", "unit", "brand", "price",
                                     "nsprice", "qcsl", "bqjh",    "bqxs", "bqth", "bqtb", "bqdr",  "kcsl"};
    // qcsl and kcsl both get the total while the five columns between them are 0, so the two
    // figures agree. The price texts must parse as decimals, because the results are dereferenced
    // directly.
    std::vector<value> vals = {key(serial),
                               ckdm,
                               x.barcode,
                               x.sphh,
                               x.name,
                               x.unit,
                               "岚川",
                               *rt::decimal::parse(x.price),
                               *rt::decimal::parse(x.nsprice),
                               total,
                               0L,
                               0L,
                               0L,
                               0L,
                               0L,
                               total};
    // The slot columns hold size captions here and pieces in kc_spmc, matched by slot number: for
    // the jeans slot 1 is "28". Goods without sizes get no caption, although their pieces stand in
    // slot 1.
    for (std::size_t s = 1; s <= x.sizes.size(); ++s) {
        cols.push_back(slot(s));
        vals.emplace_back(x.sizes[s - 1]);
    }
    return demo_insert(tx, "kc_spxx", cols, vals);
}

}  // namespace

long demo_stock(rt::db::transaction& tx, const demo_settings&) {
    const char* stores[] = {"000", "001", "002"};
    // Declared outside the loops because the rows of all three stores share one key prefix;
    // starting again for each store would repeat keys.
    long code_serial = 0, bh_serial = 0;
    for (std::size_t st = 0; st < 3; ++st) {
        for (std::size_t g = 0; g < demo_goods().size(); ++g) {
            // Starts afresh for each goods in each store. The T-shirts at "000" come to 3+5+1+3
            // white and 6+2+4+6 black, so 30.
            long total = 0;
            if (colour_rows(tx, stores[st], st, g, bh_serial, total) != 0) return tx.sqlcode;
            if (goods_row(tx, stores[st], g, ++code_serial, total) != 0) return tx.sqlcode;
        }
    }
    return 0;
}

}  // namespace schema
