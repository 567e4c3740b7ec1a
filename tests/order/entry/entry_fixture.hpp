// The purchase order window on the demo database, as a user works it under
// the headless driver: this installation is store 001 on computer 01, signed
// in as 张三. The window is opened the way the order pages open it (gs_parm,
// the page's list as the object parameter); a test body runs while it is
// open.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/order/entry/w_order_add.hpp"
#include "modules/order/entry/w_order_spmx.hpp"
#include "modules/order/register.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/support/store_site.hpp"

namespace order_entry {

namespace ui = rt::ui;
using rt::value;

// The demo's orders of store 001, as the order pages list them.
inline const std::string first_order = "00000101000001";   // G001: T-shirts by size, scarves
inline const std::string second_order = "00000101000002";  // G002: jeans by size

// The order page's list as the window sees it: rows of dd_dingdan.
class w_test_order_list : public ui::window {
  public:
    w_test_order_list() : window("w_test_order_list", ui::window_type::main) {
        rt::dw::dw_object d;
        d.name = "d_test_order_list";
        d.select = "SELECT ddbh, ckdm, cjdm FROM dd_dingdan ORDER BY ddbh";
        d.columns = {base::text_column("ddbh", 30), base::text_column("ckdm", 30),
                     base::text_column("cjdm", 30)};
        dw_1.set_definition(d);
        dw_1.set_transaction(sqlca);
        dw_1.rowfocuschanged = [this](long) -> long {
            ++row_focus_events;
            return 0;
        };
    }
    ui::datawindow_control dw_1{this, "dw_1"};
    int row_focus_events = 0;

    // The list on the order of that number.
    void go_to(const std::string& ddbh) {
        for (long r = 1; r <= dw_1.row_count(); ++r)
            if (dw_1.get_item(r, "ddbh").string_or("") == ddbh) dw_1.scroll_to_row(r);
        EXPECT_EQ(dw_1.get_item(dw_1.get_row(), "ddbh").string_or(""), ddbh);
    }
};

using store_site::column;

// What a test does as the window's user, whatever site it runs on.
class order_user {
  public:
    explicit order_user(ui::headless_driver& driver) : driver_(driver) {}

    // The size dialog, when it opens, gets these quantities per colour and
    // size slot ({"白色", {1, 2}}: one S, two M) and OK; with `ok` false,
    // Cancel.
    using quantities = store_site::size_quantities;
    void size_dialog_enters(const quantities& q, bool ok = true) {
        driver_.on_modal("w_order_spmx", [this, q, ok](ui::window& w) {
            auto& d = dynamic_cast<w_order_spmx&>(w);
            ++dialogs;
            dialog_barcode = d.iw_barcode;
            store_site::type_sizes(driver_, d.dw_2, q);
            driver_.click(ok ? d.pb_ok : d.pb_cancel);
        });
    }

    // A goods typed into a new line's goods number, then Tab.
    void enter_goods(w_order_add& w, const char* sphh) {
        driver_.click(w.cb_add);
        driver_.type_cell(w.dw_2, w.dw_2.get_row(), "sphh", sphh);
        driver_.press_key(ui::key::tab);
    }

    // The header of a new order filled so that it passes the checks.
    static void fill_header(w_order_add& w) {
        w.dw_1.set_item(1, "ddmc", "夏季补货");
        w.dw_1.set_item(1, "cjdm", "G001");
        w.dw_1.set_item(1, "yqdhr", "20991231");
    }

    int dialogs = 0;
    std::string dialog_barcode;

  private:
    ui::headless_driver& driver_;
};

class entry_fixture : public store_site::store_001<order_lib::register_classes>, public order_user {
  protected:
    entry_fixture() : order_user(ui) {}

    void SetUp() override {
        store_001::SetUp();
        list = store_site::open_list<w_test_order_list>();
        ASSERT_NE(list, nullptr);
    }

    // Opens w_order_add in `mode` with the list as its object parameter (and
    // the order number as text when given) and runs `body` while it is open;
    // the window is cancelled if still open. Whether it was still open.
    bool run(const std::string& mode, const std::function<void(w_order_add&)>& body,
             const std::string& ddbh = "") {
        return store_site::run_entry(ui, "w_order_add", list->dw_1, mode, ddbh, body, "pb_cancel");
    }

    void list_on(const std::string& ddbh) { list->go_to(ddbh); }

    long count(const std::string& sql, std::initializer_list<value> params = {}) {
        return query(sql, params).long_or(-1);
    }

    w_test_order_list* list = nullptr;
};

}  // namespace order_entry
