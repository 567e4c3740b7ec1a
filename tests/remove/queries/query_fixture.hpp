// The transfer queries on the demo database with transfers of their own,
// under the headless driver: this installation is store 001. The demo's
// transfers are replaced by a small set that tells the conditions apart:
//
//   transfers out (kc_dcdj / kc_dcsp)                     transfers in (kc_drdj / kc_drsp)
//   O1 001→002 20240105: L1 6901001 TX1001, L2 6902002 XY_1%   I1 002→001 20240105: M1 6901001 TX1001
//   O2 001→003 20240110: L3 690100199 AB-200              I2 003→001 20240112: M2, M3 6901002 NZ2001
//   O3 002→001 20240105: L4 7001 TX1001                   I3 001→002 20240105: M4 7001 TX1001
//   O4 001→002 20240105: no lines                         I4 002→001 20240106: no lines
//   L5 6909 O'NEIL 001 20240107, its header missing       M5 6909 001 20240107, header missing
//
// Size rows: L1 in white and black, M1 in red; the demo's size names of
// 6901001 (S M L XL) in store 001.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "modules/remove/queries/w_dcsp_query.hpp"
#include "modules/remove/queries/w_drdc_query.hpp"
#include "modules/remove/queries/w_drdcsp_query.hpp"
#include "modules/remove/queries/w_drsp_query.hpp"
#include "modules/remove/register.hpp"
#include "modules/remove/transfer_out/w_dcsp_add.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "schema/demo.hpp"
#include "tests/support/store_site.hpp"

namespace query {

namespace ui = rt::ui;
using rt::value;
using texts = std::vector<std::string>;

// A column of every row in view, sorted (the grids keep the database's order).
inline texts column(const rt::dw::datastore& dw, const char* name) {
    texts out;
    for (long r = 1; r <= dw.row_count(); ++r) out.push_back(dw.get_item(r, name).string_or("<null>"));
    std::sort(out.begin(), out.end());
    return out;
}
inline texts items(const ui::drop_down_list_box& d) {
    texts out;
    for (int i = 1; i <= d.total_items(); ++i) out.push_back(d.item_text(i));
    return out;
}

// Replaces the demo's transfers with the set above.
class transfer_rows {
  public:
    explicit transfer_rows(rt::db::transaction& tx) : tx_(tx) {}

    void fill() {
        for (const char* t : {"kc_dcdj", "kc_dcsp", "kc_dcmx", "kc_drdj", "kc_drsp", "kc_drmx"})
            ASSERT_EQ(tx_.execute(std::string("DELETE FROM ") + t), 0) << tx_.sqlerrtext;
        out_header("O1", "001", "002", "20240105");
        out_header("O2", "001", "003", "20240110");
        out_header("O3", "002", "001", "20240105");
        out_header("O4", "001", "002", "20240105");
        out_line("L1", "O1", "6901001", "TX1001", "001", "20240105", 3, "297.00");
        out_line("L2", "O1", "6902002", "XY_1%", "001", "20240105", 1, "50.50");
        out_line("L3", "O2", "690100199", "AB-200", "001", "20240110", 2, "20.00");
        out_line("L4", "O3", "7001", "TX1001", "002", "20240105", 1, "1.00");
        out_line("L5", "GONE", "6909", "O'NEIL", "001", "20240107", 4, "4.00");
        in_header("I1", "002", "001", "20240105");
        in_header("I2", "003", "001", "20240112");
        in_header("I3", "001", "002", "20240105");
        in_header("I4", "002", "001", "20240106");
        in_line("M1", "I1", "6901001", "TX1001", "001", "20240105");
        in_line("M2", "I2", "6901002", "NZ2001", "001", "20240112");
        in_line("M3", "I2", "6901002", "NZ2001", "001", "20240112");
        in_line("M4", "I3", "7001", "TX1001", "002", "20240105");
        in_line("M5", "LOST", "6909", "O'NEIL", "001", "20240107");
        insert("kc_dcmx", {"bh", "dcbh", "dcrq", "mxbh", "ckdm", "barcode", "color", "xh01", "xh02"},
               {"B1", "O1", "20240105", "L1", "001", "6901001", "白色", 1L, 1L});
        insert("kc_dcmx", {"bh", "dcbh", "dcrq", "mxbh", "ckdm", "barcode", "color", "xh03"},
               {"B2", "O1", "20240105", "L1", "001", "6901001", "黑色", 1L});
        insert("kc_drmx", {"bh", "drbh", "drrq", "mxbh", "ckdm", "barcode", "color", "xh04"},
               {"C1", "I1", "20240105", "M1", "001", "6901001", "红色", 1L});
        if (!tx_.autocommit) {
            ASSERT_EQ(tx_.commit(), 0) << tx_.sqlerrtext;
        }
    }

  private:
    void insert(const std::string& table, const std::vector<std::string>& columns,
                const std::vector<value>& values) {
        ASSERT_EQ(schema::demo_insert(tx_, table, columns, values), 0) << table << ": " << tx_.sqlerrtext;
    }
    void out_header(const char* dcbh, const char* from, const char* to, const char* day) {
        insert("kc_dcdj", {"dcbh", "dcdh", "jsdh", "dcrq", "amount", "money", "jhje"},
               {dcbh, from, to, day, 1L, *rt::decimal::parse("10.00"), *rt::decimal::parse("6.00")});
    }
    void out_line(const char* mxbh, const char* dcbh, const char* barcode, const char* sphh,
                  const char* store, const char* day, long amount, const char* money) {
        insert("kc_dcsp",
               {"mxbh", "dcbh", "barcode", "sphh", "name", "unit", "amount", "money", "ckdm", "dcrq"},
               {mxbh, dcbh, barcode, sphh, "货", "件", amount, *rt::decimal::parse(money), store, day});
    }
    void in_header(const char* drbh, const char* from, const char* to, const char* day) {
        insert("kc_drdj", {"drbh", "drdh", "ckdm", "drrq", "amount", "money", "jhje"},
               {drbh, from, to, day, 1L, *rt::decimal::parse("10.00"), *rt::decimal::parse("6.00")});
    }
    void in_line(const char* mxbh, const char* drbh, const char* barcode, const char* sphh, const char* store,
                 const char* day) {
        insert("kc_drsp",
               {"mxbh", "drbh", "barcode", "sphh", "name", "unit", "amount", "money", "ckdm", "drrq"},
               {mxbh, drbh, barcode, sphh, "货", "件", 1L, *rt::decimal::parse("1.00"), store, day});
    }

    rt::db::transaction& tx_;
};

inline void fill_transfers(rt::db::transaction& tx) {
    transfer_rows(tx).fill();
}

class query_fixture : public store_site::store_001<remove_lib::register_classes> {
  protected:
    void SetUp() override {
        store_001::SetUp();
        replace_transfers();
    }

    void exec(const std::string& sql, std::initializer_list<value> params = {}) {
        ASSERT_EQ(other().execute(sql, params), 0) << sql << ": " << other().sqlerrtext;
    }
    void replace_transfers() { fill_transfers(other()); }

    // Opens a query window by class name and runs `body` while it is open.
    template <class W>
    void run(const char* class_name, const std::function<void(W&)>& body) {
        store_site::run_query_window(ui, class_name, body);
    }
};

}  // namespace query
