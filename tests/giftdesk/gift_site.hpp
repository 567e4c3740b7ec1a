// What the gift item tests share: the demo database of the test's engine
// (gift items of stores 001 and 002, the code lists, automatic saving of
// codes on), the library's classes, store 001 on computer 01 with its manager
// 张三 signed in, a list of the gift items to open the entry window over, the
// entry window run while a test's body works it, and the stored items and
// document lines read back on the second connection.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "modules/base/entry/lookups.hpp"
#include "modules/base/main/register.hpp"
#include "modules/giftdesk/items/w_giftdesk_add.hpp"
#include "modules/giftdesk/register.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/window.hpp"
#include "tests/support/engine_site.hpp"
#include "tests/support/store_site.hpp"

namespace gift {

using dbtest::backend;
using rt::value;
using texts = std::vector<std::string>;
namespace ui = rt::ui;

// The demo's items: store 001's cup, bag and socks, store 002's cup and
// umbrella.
inline const std::string cup_001 = "00000101000001";
inline const std::string bag_001 = "00000101000002";
inline const std::string socks_001 = "00000101000003";
inline const std::string cup_002 = "00000201000001";

// The gift item page's list as the entry window sees it: every item.
class list_window : public ui::window {
  public:
    list_window() : window("w_gift_list_test", ui::window_type::main) {
        dw_1.set_dataobject("dw_giftdesk_brow");
        dw_1.set_transaction(sqlca);
    }
    ui::datawindow_control dw_1{this, "dw_1"};
};

// Values joined by "|", null as "~", numbers with two places whichever type
// the engine gives them.
inline std::string joined(const std::vector<value>& values) {
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const value& v = values[i];
        const bool number = v.type() == rt::value_type::long_ || v.type() == rt::value_type::decimal ||
                            v.type() == rt::value_type::double_;
        line += (i ? "|" : "") + (v.is_null() ? std::string("~")
                                  : number    ? rt::format_number(v.decimal_or(0), "0.00")
                                              : v.string_or(""));
    }
    return line;
}

class site : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_demo()) return;
        base::register_classes();
        giftdesk::register_classes();
        open_other();
        sign_in_001();
        gs_userstatus = "店长";
        gs_module = "H1H1+H1*H1-";
        list = store_site::open_list<list_window>();
        ASSERT_NE(list, nullptr);
    }

    // Opens w_giftdesk_add over the list in `mode`, the list on the item `on`
    // (when given), and runs `body` while it is open; a window still open
    // after is cancelled. Returns whether it was still open.
    bool run(const std::string& mode, const std::function<void(w_giftdesk_add&)>& body,
             const std::string& on = "") {
        if (!on.empty()) point_list_at(on);
        return store_site::run_entry(ui, "w_giftdesk_add", list->dw_1, mode, "", body);
    }
    void point_list_at(const std::string& spbh) {
        list->dw_1.retrieve();
        const long row = base::find_text(list->dw_1, "spbh", spbh);
        ASSERT_GT(row, 0) << spbh;
        list->dw_1.scroll_to_row(row);
    }

    // A stored item's columns joined by "|" (null as "~"), "" for none.
    std::string item(const std::string& spbh,
                     const std::string& columns =
                         "ckdm, barcode, sphh, name, size, unit, price, nsprice, kcsl, bz, jfed") {
        const std::vector<value> key{value(spbh)};
        auto cur = other_->open_cursor("SELECT " + columns + " FROM kc_zpxx WHERE spbh = ?", key);
        EXPECT_TRUE(cur) << other_->sqlerrtext;
        return cur && cur->fetch() ? joined(cur->row()) : std::string();
    }
    std::string items() { return snapshot({"SELECT * FROM kc_zpxx ORDER BY spbh"}); }

    // One line of each gift document table, of `store` and `barcode`.
    void add_document_lines(const std::string& store, const std::string& barcode, const std::string& tag) {
        exec(
            "INSERT INTO kc_zpzs (mxbh, ckdm, barcode, sphh, name, size, unit, amount) VALUES (?, ?, ?, "
            "'Z1001', "
            "'保温杯', '500ML', '个', 1)",
            {"ZS" + tag, store, barcode});
        exec(
            "INSERT INTO kc_zpjh (spbh, ckdm, barcode, sphh, name, size, unit, amount) VALUES (?, ?, ?, "
            "'Z1001', "
            "'保温杯', '500ML', '个', 5)",
            {"JH" + tag, store, barcode});
        exec(
            "INSERT INTO kc_zpdrmx (mxbh, ckdm, barcode, sphh, name, size, unit, amount, drbh) VALUES (?, ?, "
            "?, "
            "'Z1001', '保温杯', '500ML', '个', 2, 'DR1')",
            {"DR" + tag, store, barcode});
        exec(
            "INSERT INTO kc_zpdcmx (mxbh, ckdm, barcode, sphh, name, size, unit, amount, dcbh) VALUES (?, ?, "
            "?, "
            "'Z1001', '保温杯', '500ML', '个', 3, 'DC1')",
            {"DC" + tag, store, barcode});
    }
    // The item fields of every gift document line, in table and key order.
    std::string documents() {
        return snapshot({"SELECT mxbh, ckdm, barcode, sphh, name, size, unit FROM kc_zpzs ORDER BY mxbh",
                         "SELECT spbh, ckdm, barcode, sphh, name, size, unit FROM kc_zpjh ORDER BY spbh",
                         "SELECT mxbh, ckdm, barcode, sphh, name, size, unit FROM kc_zpdrmx ORDER BY mxbh",
                         "SELECT mxbh, ckdm, barcode, sphh, name, size, unit FROM kc_zpdcmx ORDER BY mxbh"});
    }

    list_window* list = nullptr;
};

inline const auto engines = testing::Values(backend::sqlite, backend::postgresql);

}  // namespace gift
