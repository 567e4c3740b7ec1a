// The arrival tracking on a demo database of either engine (store 001, 张三
// signed in, module code C1), with the orders, stock-ins and returns that
// each test writes itself: nothing of the demo's orders or stock-ins stays.
//   line(...)      a goods line of dd_spxx (its own order number)
//   ordered(...)   an order size row of dd_spmx (supplier, store, date,
//                  barcode, colour, sizes), on no line in particular
//   stocked(...)   a stock-in size row; returned(...) a return of a barcode
//                  and its size rows
// A null in a size list is stored as null.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/order/arrival/uo_order_ydwdmx.hpp"
#include "modules/order/arrival/w_order_wdh.hpp"
#include "tests/order/browse/browse_fixture.hpp"

namespace order_arrival {

using namespace order_browse;
using sizes = std::vector<value>;

class arrival_fixture : public browse_fixture {
  public:
    void SetUp() override {
        browse_fixture::SetUp();
        if (HasFatalFailure() || !other_) return;
        for (const char* t : {"dd_dingdan", "dd_spxx", "dd_spmx", "kc_sprkmx", "kc_spth", "kc_spthmx"})
            exec(std::string("DELETE FROM ") + t);
    }

    // The helpers are public: the tests' tables of cases call them.
    void line(const std::string& spbh, const std::string& ckdm, const value& cjdm, const std::string& riqi,
              const value& barcode, const std::string& sphh = "TX1001", long amount = 1,
              const value& yqdhr = value("20240201")) {
        exec(
            "INSERT INTO dd_spxx (spbh, ckdm, cjdm, riqi, sphh, barcode, name, amount, yqdhr, ddbh) "
            "VALUES (?, ?, ?, ?, ?, ?, '商品', ?, ?, ?)",
            {spbh, ckdm, cjdm, riqi, sphh, barcode, amount, yqdhr, "D" + spbh});
        exec(
            "INSERT INTO dd_dingdan (ddbh, ckdm, cjdm, ddmc, riqi, amount, jsr, czy, yqdhr) "
            "VALUES (?, ?, ?, '订单', ?, ?, '张三', '张三', ?)",
            {"D" + spbh, ckdm, cjdm, riqi, amount, yqdhr});
    }
    void ordered(const std::string& cjdm, const std::string& ckdm, const std::string& riqi,
                 const std::string& barcode, const value& color, const sizes& q) {
        insert_sizes("dd_spmx", {"mxbh", "ddbh", "cjdm", "ckdm", "riqi", "barcode", "color"},
                     {"M" + std::to_string(++serial_), "D", cjdm, ckdm, riqi, barcode, color}, q);
    }
    void stocked(const std::string& cjdm, const std::string& riqi, const std::string& barcode,
                 const value& color, const sizes& q) {
        insert_sizes("kc_sprkmx", {"bh", "rkdh", "ckdm", "cjdm", "riqi", "barcode", "color"},
                     {"R" + std::to_string(++serial_), "RK", "001", cjdm, riqi, barcode, color}, q);
    }
    // A return of the barcode with its size rows (of any barcode).
    struct size_row {
        std::string barcode;
        value color;
        sizes q;
    };
    void returned(const std::string& thdh, const std::string& cjdm, const std::string& thrq,
                  const std::string& barcode, const std::vector<size_row>& rows) {
        exec("INSERT INTO kc_spth (bh, thdh, ckdm, cjdm, thrq, barcode) VALUES (?, ?, '001', ?, ?, ?)",
             {"T" + std::to_string(++serial_), thdh, cjdm, thrq, barcode});
        for (const size_row& r : rows)
            insert_sizes("kc_spthmx", {"bh", "thdh", "barcode", "color"},
                         {"U" + std::to_string(++serial_), thdh, r.barcode, r.color}, r.q);
    }

    // The arrival page from the menu, with the opener's condition.
    uo_order_ydwdmx& arrival(const std::string& where = "") {
        return open_page<uo_order_ydwdmx>("采购已到未到明细", where);
    }

    // The page's query bar filled and run: store ("" for "全部"), goods
    // number (typed), order dates, expected dates; "" leaves a field empty.
    void run_arrival_query(uo_order_ydwdmx& page, const strings& fields) {
        page.ddlb_1.set_text(fields.at(0).empty() ? "全部" : fields.at(0));
        ui::single_line_edit* edits[] = {&page.sle_5, &page.sle_1, &page.sle_2, &page.sle_3, &page.sle_4};
        for (std::size_t i = 0; i < 5; ++i) {
            edits[i]->set_text("");
            if (!fields.at(i + 1).empty()) ui.type(*edits[i], fields.at(i + 1), true);
        }
        ui.click(page.cb_query);
    }

    // The reminder opened, `body` run while it shows; false when it closed
    // at once.
    bool reminder(const std::function<void(w_order_wdh&)>& body) {
        bool shown = false;
        ui.on_modal("w_order_wdh", [&](ui::window& w) {
            shown = true;
            body(dynamic_cast<w_order_wdh&>(w));
            if (w.is_open()) ui::close(w);
        });
        ui::open("w_order_wdh");
        return shown;
    }

    // Every slot of every row of a grid, null as 0.
    static long long total(const rt::dw::datastore& g) {
        long long t = 0;
        for (long r = 1; r <= g.row_count(); ++r)
            for (int n = 1; n <= 20; ++n) t += g.get_item(r, base::slot(n)).long_or(0);
        return t;
    }
    // A grid's row of a colour as its slots up to `count`, "-" for a null.
    static strings slots(const rt::dw::datastore& g, const std::string& color, int count) {
        for (long r = 1; r <= g.row_count(); ++r) {
            if (g.get_item(r, "color").string_or("") != color) continue;
            strings out;
            for (int n = 1; n <= count; ++n) {
                value v = g.get_item(r, base::slot(n));
                out.push_back(v.is_null() ? "-" : std::to_string(v.long_or(0)));
            }
            return out;
        }
        return {"no row " + color};
    }

  private:
    void insert_sizes(const std::string& table, std::vector<std::string> cols, std::vector<value> vals,
                      const sizes& q) {
        for (std::size_t n = 0; n < q.size(); ++n) {
            cols.push_back(base::slot(int(n + 1)));
            vals.push_back(q[n]);
        }
        std::string names, marks;
        for (const auto& c : cols) {
            names += (names.empty() ? "" : ", ") + c;
            marks += marks.empty() ? "?" : ", ?";
        }
        ASSERT_EQ(other_->execute("INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")", vals),
                  0)
            << table << ": " << other_->sqlerrtext;
    }
    long serial_ = 0;
};

}  // namespace order_arrival
