// Demo stock-ins from the suppliers and returns to them, dated after the demo
// orders: part of the T-shirts have come in (and a white one went back), the
// jeans have come in whole, the wool sweaters not yet.
#include "runtime/core/clock.hpp"
#include "schema/columns.hpp"
#include "schema/demo.hpp"

namespace schema {

namespace {

using rt::value;

struct size_row {
    const char* number;  // the stock-in's or the return's
    const char* ckdm;
    const char* cjdm;
    int day;  // days from today
    const char* sphh;
    const char* barcode;
    const char* color;
    std::vector<long> sizes;  // pieces of slot 1, 2, ...
};

void add_sizes(std::vector<std::string>& cols, std::vector<value>& vals, const std::vector<long>& sizes) {
    for (std::size_t s = 0; s < sizes.size(); ++s) {
        cols.push_back(schema::columns::slot(int(s) + 1));
        vals.emplace_back(sizes[s]);
    }
}

long stock_ins(rt::db::transaction& tx) {
    const size_row rows[] = {
        {"RK001", "001", "G001", -4, "TX1001", "6901001", "白色", {1, 3, 1}},
        {"RK001", "001", "G001", -4, "TX1001", "6901001", "黑色", {1, 1}},
        {"RK002", "001", "G002", -2, "NZ2001", "6901002", "蓝色", {1, 2, 3, 2, 1}},
    };
    long n = 0;
    for (const size_row& r : rows) {
        std::vector<std::string> cols = {"bh", "rkdh", "ckdm", "cjdm", "riqi", "sphh", "barcode", "color"};
        std::vector<value> vals = {demo_key("00000101", ++n),
                                   r.number,
                                   r.ckdm,
                                   r.cjdm,
                                   rt::today().add_days(r.day).yyyymmdd(),
                                   r.sphh,
                                   r.barcode,
                                   r.color};
        add_sizes(cols, vals, r.sizes);
        if (demo_insert(tx, "kc_sprkmx", cols, vals) != 0) return tx.sqlcode;
    }
    return 0;
}

long returns(rt::db::transaction& tx) {
    const size_row rows[] = {{"TH001", "001", "G001", -1, "TX1001", "6901001", "白色", {0, 1}}};
    long n = 0;
    for (const size_row& r : rows) {
        ++n;
        if (demo_insert(tx, "kc_spth", {"bh", "thdh", "ckdm", "cjdm", "thrq", "sphh", "barcode", "amount"},
                        {demo_key("00000101", n), r.number, r.ckdm, r.cjdm,
                         rt::today().add_days(r.day).yyyymmdd(), r.sphh, r.barcode, 1L}) != 0)
            return tx.sqlcode;
        std::vector<std::string> cols = {"bh", "thdh", "barcode", "color"};
        std::vector<value> vals = {demo_key("00000101", n), r.number, r.barcode, r.color};
        add_sizes(cols, vals, r.sizes);
        if (demo_insert(tx, "kc_spthmx", cols, vals) != 0) return tx.sqlcode;
    }
    return 0;
}

}  // namespace

long demo_stock_in(rt::db::transaction& tx, const demo_settings&) {
    if (stock_ins(tx) != 0 || returns(tx) != 0) return tx.sqlcode;
    return 0;
}

}  // namespace schema
