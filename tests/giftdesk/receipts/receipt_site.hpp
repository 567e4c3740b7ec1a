// What the gift receipt tests share: the gift site's demo database on the
// test's engine (gift items of stores 001 and 002, receipts of both), store
// 001's manager 张三 signed in with every right of the receipt page, a list of
// the receipts to open the entry window over, the window run while a test's
// body works it, and receipts and gift stock read back on the second
// connection.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "modules/base/entry/lookups.hpp"
#include "modules/base/main/register.hpp"
#include "modules/giftdesk/receipts/w_giftdesk_jhadd.hpp"
#include "modules/giftdesk/register.hpp"
#include "tests/giftdesk/gift_site.hpp"

namespace receipt {

using gift::joined;
using rt::value;
namespace ui = rt::ui;

// The demo's receipts: store 001's 30 cups and 100 pairs of socks, store
// 002's 8 umbrellas; and the gift items they post to.
inline const std::string cups_in = "00000101000001";
inline const std::string socks_in = "00000101000002";
inline const std::string umbrellas_in = "00000201000001";

class list_window : public ui::window {
  public:
    list_window() : window("w_receipt_list_test", ui::window_type::main) {
        dw_1.set_dataobject("dw_giftdesk_jhbrow");
        dw_1.set_transaction(sqlca);
    }
    ui::datawindow_control dw_1{this, "dw_1"};
};

class site : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_demo()) return;
        base::register_classes();
        giftdesk::register_classes();
        open_other();
        sign_in_001();
        gs_userstatus = "店长";
        gs_module = "H4H4+H4*H4-";
        list = store_site::open_list<list_window>();
        ASSERT_NE(list, nullptr);
    }

    // Opens w_giftdesk_jhadd over the list in `mode`, the list on the receipt
    // `on` (when given), and runs `body` while it is open; a window still
    // open after is cancelled. Returns whether it was still open.
    bool run(const std::string& mode, const std::function<void(w_giftdesk_jhadd&)>& body,
             const std::string& on = "") {
        if (!on.empty()) point_list_at(on);
        return store_site::run_entry(ui, "w_giftdesk_jhadd", list->dw_1, mode, "", body);
    }
    void point_list_at(const std::string& spbh) {
        list->dw_1.retrieve();
        const long row = base::find_text(list->dw_1, "spbh", spbh);
        ASSERT_GT(row, 0) << spbh;
        list->dw_1.scroll_to_row(row);
    }

    // The gift stock of a store and barcode: "kcsl|price|nsprice" (null as
    // "~"), "" when the store has no such gift.
    std::string stock(const std::string& ckdm, const std::string& barcode,
                      const std::string& columns = "kcsl, price, nsprice") {
        const std::vector<value> key{value(ckdm), value(barcode)};
        auto cur =
            other_->open_cursor("SELECT " + columns + " FROM kc_zpxx WHERE ckdm = ? AND barcode = ?", key);
        EXPECT_TRUE(cur) << other_->sqlerrtext;
        return cur && cur->fetch() ? figures(cur->row()) : std::string();
    }
    // Values joined by "|", numbers with two places, null as "~".
    static std::string figures(std::vector<value> row) {
        for (value& v : row)
            if (!v.is_null() && v.type() != rt::value_type::string) v = v.decimal_or(0).to_string(2);
        return joined(row);
    }
    // A stored receipt's columns, "" for none.
    std::string stored(const std::string& spbh,
                       const std::string& columns = "ckdm, barcode, amount, jsr, czy") {
        const std::vector<value> key{value(spbh)};
        auto cur = other_->open_cursor("SELECT " + columns + " FROM kc_zpjh WHERE spbh = ?", key);
        EXPECT_TRUE(cur) << other_->sqlerrtext;
        return cur && cur->fetch() ? figures(cur->row()) : std::string();
    }
    std::string everything() {
        return snapshot({"SELECT * FROM kc_zpjh ORDER BY spbh", "SELECT * FROM kc_zpxx ORDER BY spbh"});
    }

    // A receipt typed into the form: store 001, the goods number (which fills
    // a known gift), the quantity and handler; a new article's fields when the
    // goods number is unknown.
    void type_receipt(w_giftdesk_jhadd& w, const char* sphh, const char* amount,
                      const char* barcode = "ZP0100") {
        ui.choose(w.dw_1, 1, "ckdm", "岚川服饰一店");
        ui.type_cell(w.dw_1, 1, "sphh", sphh);
        if (w.dw_1.get_item(1, "name").string_or("").empty()) {
            ui.type_cell(w.dw_1, 1, "barcode", barcode);
            ui.type_cell(w.dw_1, 1, "name", "保温杯");
            ui.type_cell(w.dw_1, 1, "price", "20");
            ui.type_cell(w.dw_1, 1, "nsprice", "45");
            ui.type_cell(w.dw_1, 1, "jfed", "120");
        }
        ui.type_cell(w.dw_1, 1, "amount", amount);
        ui.type_cell(w.dw_1, 1, "jsr", "王五");
        ui.click_cell(w.dw_1, 1, "bz");
    }

    // A trigger made or dropped on the second connection. sqlca first ends
    // the unit of work its reads opened, whose locks PostgreSQL would
    // otherwise make the trigger's statement wait for.
    void make_trigger(const std::string& name, const std::string& when, const std::string& table,
                      const std::string& body) {
        sqlca.rollback();
        trigger(name, when, table, body);
    }
    void drop_trigger(const std::string& name, const std::string& table) {
        sqlca.rollback();
        drop(name, table);
    }

    list_window* list = nullptr;
};

inline const auto engines = gift::engines;

}  // namespace receipt
