// The order pages on a demo database of either engine, as a user works them
// under the headless driver: this installation is store 001, signed in as
// 张三. In place of the demo's orders, four:
//   P1    store 001, supplier G001, ordered 20240105, expected 20240120;
//         lines L1 (TX1001, 6901001) with size rows M1 白色 and M2 黑色,
//         L2 (WJ4001, 6901004) with M3
//   P2    001, G002, 20240110, 20240125; line L3 (NZ2001, 6901002) with M4
//   P3    002, G001, 20240115, 20240130; no lines
//   "P4 " 001, G003, 20240120, 20240205, its number stored with a blank; its
//         line L4 (A%B_1, 6901003) and size row M5 name it without
// The pages are opened from the main window's menu.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "modules/base/main/register.hpp"
#include "modules/base/main/w_tavro_main.hpp"
#include "modules/order/browse/uo_order_brow.hpp"
#include "modules/order/browse/uo_order_list.hpp"
#include "modules/order/entry/w_order_add.hpp"
#include "modules/order/register.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/support/engine_site.hpp"
#include "tests/support/store_site.hpp"

namespace order_browse {

namespace ui = rt::ui;
using rt::value;
using store_site::column;
using strings = std::vector<std::string>;

// A column of every row, in order of value: the lists keep the database's
// order, which differs between engines.
inline strings sorted(const rt::dw::datastore& dw, const char* name) {
    strings out = column(dw, name);
    std::sort(out.begin(), out.end());
    return out;
}

// The row of the list whose column holds `v` (0 when none).
inline long row_of(const rt::dw::datastore& dw, const char* name, const std::string& v) {
    for (long r = 1; r <= dw.row_count(); ++r)
        if (dw.get_item(r, name).string_or("") == v) return r;
    return 0;
}

class browse_fixture : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_demo()) return;
        make_folder("orderbrowse");
        gs_path = folder;
        base::register_classes();
        order_lib::register_classes();
        open_other();
        add_orders();
        sign_in_001();
        gs_userstatus = "店长";
        gs_module = "C1";
    }

    strings keys(const std::string& table, const std::string& key) {
        strings out;
        auto cur = other_->open_cursor("SELECT " + key + " FROM " + table + " ORDER BY " + key);
        if (!cur) return {"query failed: " + other_->sqlerrtext};
        while (cur->fetch()) out.push_back(cur->row()[0].string_or("<null>"));
        return out;
    }

    void add_orders() {
        for (const char* table : {"dd_dingdan", "dd_spxx", "dd_spmx"})
            exec(std::string("DELETE FROM ") + table);
        for (auto [ddbh, ckdm, cjdm, riqi, yqdhr, amount] :
             {std::tuple{"P1", "001", "G001", "20240105", "20240120", 5L},
              {"P2", "001", "G002", "20240110", "20240125", 5L},
              {"P3", "002", "G001", "20240115", "20240130", 0L},
              {"P4 ", "001", "G003", "20240120", "20240205", 1L}})
            exec(
                "INSERT INTO dd_dingdan (ddbh, ckdm, cjdm, ddmc, riqi, amount, jsr, czy, yqdhr) VALUES "
                "(?, ?, ?, '订单', ?, ?, '张三', '张三', ?)",
                {ddbh, ckdm, cjdm, riqi, amount, yqdhr});
        for (auto [spbh, ddbh, sphh, barcode, amount] : {std::tuple{"L1", "P1", "TX1001", "6901001", 3L},
                                                         {"L2", "P1", "WJ4001", "6901004", 2L},
                                                         {"L3", "P2", "NZ2001", "6901002", 5L},
                                                         {"L4", "P4", "A%B_1", "6901003", 1L}})
            add_line(spbh, ddbh, sphh, barcode, amount);
        for (auto [mxbh, spbh, color] : {std::tuple{"M1", "L1", "白色"},
                                         {"M2", "L1", "黑色"},
                                         {"M3", "L2", "不分色"},
                                         {"M4", "L3", "蓝色"},
                                         {"M5", "L4", "红色"}})
            add_size_row(mxbh, spbh, color);
    }

    // A goods line taking its order's store, supplier and dates.
    void add_line(const char* spbh, const char* ddbh, const char* sphh, const char* barcode, long amount) {
        exec(
            "INSERT INTO dd_spxx (spbh, ckdm, cjdm, riqi, sphh, barcode, name, amount, yqdhr, ddbh) "
            "SELECT ?, ckdm, cjdm, riqi, ?, ?, '商品', ?, yqdhr, ? FROM dd_dingdan WHERE TRIM(ddbh) = ?",
            {spbh, sphh, barcode, amount, ddbh, ddbh});
    }
    // A size row of a line, one piece of the first size.
    void add_size_row(const char* mxbh, const char* spbh, const char* color) {
        exec(
            "INSERT INTO dd_spmx (mxbh, ddbh, spbh, cjdm, ckdm, sphh, barcode, name, color, xh01, yqdhr, "
            "riqi) "
            "SELECT ?, ddbh, spbh, cjdm, ckdm, sphh, barcode, name, ?, 1, yqdhr, riqi FROM dd_spxx WHERE "
            "spbh = ?",
            {mxbh, color, spbh});
    }

    // The main window, and a click on the menu item that opens the page (with
    // `where` as the item's extra condition).
    template <class P>
    P& open_page(const char* label, const std::string& where = "") {
        exec("UPDATE sys_menu SET parm = ? WHERE itemname = ?", {where, label});
        auto* page = dynamic_cast<P*>(store_site::open_from_menu(ui, main, label));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    uo_order_brow& orders(const std::string& where = "") {
        return open_page<uo_order_brow>("采购订单", where);
    }
    uo_order_list& goods(const std::string& where = "") {
        return open_page<uo_order_list>("订货明细", where);
    }

    // The query bar filled and run: supplier, goods number (typed), order
    // dates, expected arrival dates; "" leaves a field empty.
    void run_query(uo_order_frame& page, const strings& fields) {
        page.ddlb_1.set_text(fields.at(0));
        ui::single_line_edit* edits[] = {&page.sle_5, &page.sle_1, &page.sle_2, &page.sle_3, &page.sle_4};
        for (std::size_t i = 0; i < 5; ++i) {
            edits[i]->set_text("");
            if (!fields.at(i + 1).empty()) ui.type(*edits[i], fields.at(i + 1), true);
        }
        ui.click(page.cb_query);
    }
    void query_all(uo_order_frame& page) { run_query(page, {"", "", "", "", "", ""}); }

    // Records the modes in which w_order_add opened, and closes it.
    strings entries;
    void record_entries(uo_order_frame& page) {
        ui.on_modal("w_order_add", [this, &page](ui::window& w) {
            auto& add = dynamic_cast<w_order_add&>(w);
            EXPECT_EQ(add.iw_dw, &page.dw_1);
            entries.push_back(add.iw_stat + (add.iw_ddbh.empty() ? "" : " " + add.iw_ddbh));
            ui.click(add.pb_cancel);
        });
    }

    w_tavro_main* main = nullptr;
};

}  // namespace order_browse
