// The transfer-out page on a demo database of either engine, as a user works
// it under the headless driver: this installation is store 001, signed in as
// 张三. In place of the demo's transfer out, five documents:
//   D1     001 -> 002, 20240105, lines L1 (TX1001) and L2 (WJ4001), size
//          rows M1, M2 of L1 and M3 of L2
//   D2     001 -> 003, 20240106, line L3 (TX1002) with size row M4
//   D3     002 -> 001, 20240107, no lines
//   D4     003 -> 001, 20240105, line L4 (A%B_1) with size row M5
//   "D5 "  002 -> 003, 20240108, its number stored with a blank; its line L5
//          (ZZ9) and size row M6 name it without
// The page is opened from the main window's menu.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "modules/base/main/register.hpp"
#include "modules/base/main/w_tavro_main.hpp"
#include "modules/base/signin/password.hpp"
#include "modules/remove/lists/uo_dcsp_brow.hpp"
#include "modules/remove/register.hpp"
#include "modules/remove/transfer_out/w_dcsp_add.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "runtime/ui/keys.hpp"
#include "schema/demo.hpp"
#include "tests/support/engine_site.hpp"
#include "tests/support/site_keys.hpp"
#include "tests/support/store_site.hpp"

namespace dcbrow {

namespace ui = rt::ui;
using rt::value;
using store_site::column;
using strings = std::vector<std::string>;

class dcbrow_fixture : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_demo({}, {.password = "Demo-2024"})) return;
        make_folder("dcbrow");
        gs_path = folder;
        test_keys::site_key(folder);  // the site's signing key, made at its set-up
        base::register_classes();
        remove_lib::register_classes();
        open_other();
        add_documents();
        sign_in_001();
        gs_userstatus = "店长";
    }

    // The keys of a table in order, to compare before and after.
    strings keys(const std::string& table, const std::string& key) {
        strings out;
        auto cur = other_->open_cursor("SELECT " + key + " FROM " + table + " ORDER BY " + key);
        if (!cur) return {"query failed: " + other_->sqlerrtext};
        while (cur->fetch()) out.push_back(cur->row()[0].string_or("<null>"));
        return out;
    }

    void add_documents() {
        for (const char* table : {"kc_dcdj", "kc_dcsp", "kc_dcmx"}) exec(std::string("DELETE FROM ") + table);
        for (auto [dcbh, dcdh, jsdh, dcrq] : {std::tuple{"D1", "001", "002", "20240105"},
                                              {"D2", "001", "003", "20240106"},
                                              {"D3", "002", "001", "20240107"},
                                              {"D4", "003", "001", "20240105"},
                                              {"D5 ", "002", "003", "20240108"}})
            exec(
                "INSERT INTO kc_dcdj (dcbh, dcdh, jsdh, dcrq, amount, money, jhje, jsr) VALUES (?, ?, ?, ?, "
                "1, "
                "10.00, 6.00, '张三')",
                {dcbh, dcdh, jsdh, dcrq});
        for (auto [mxbh, dcbh, sphh] : {std::tuple{"L1", "D1", "TX1001"},
                                        {"L2", "D1", "WJ4001"},
                                        {"L3", "D2", "TX1002"},
                                        {"L4", "D4", "A%B_1"},
                                        {"L5", "D5", "ZZ9"}})
            exec(
                "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, sphh, amount, money) VALUES (?, ?, '6901001', ?, "
                "1, 99)",
                {mxbh, dcbh, sphh});
        for (auto [bh, dcbh, mxbh] : {std::tuple{"M1", "D1", "L1"},
                                      {"M2", "D1", "L1"},
                                      {"M3", "D1", "L2"},
                                      {"M4", "D2", "L3"},
                                      {"M5", "D4", "L4"},
                                      {"M6", "D5", "L5"}})
            exec(
                "INSERT INTO kc_dcmx (bh, dcbh, mxbh, ckdm, barcode, color, xh01) VALUES (?, ?, ?, '001', "
                "'6901001', '白色', 1)",
                {bh, dcbh, mxbh});
    }

    // The main window, and a click on the menu item that opens the page (with
    // `where` as the item's extra condition).
    uo_dcsp_brow& open_page(const std::string& where = "") {
        exec("UPDATE sys_menu SET parm = ? WHERE objectname = 'uo_dcsp_brow'", {where});
        auto* page = dynamic_cast<uo_dcsp_brow*>(store_site::open_from_menu(ui, main, "商品调出"));
        EXPECT_NE(page, nullptr);
        return *page;
    }

    // The query bar filled and run: sending and receiving store ("" for
    // "全部"), goods number typed, start and end date typed.
    void run_query(uo_dcsp_brow& page, const std::string& dcdh, const std::string& jsdh,
                   const std::string& sphh, const std::string& start, const std::string& end) {
        page.ddlb_2.select_item(dcdh.empty() ? std::string("全部") : dcdh);
        page.ddlb_1.select_item(jsdh.empty() ? std::string("全部") : jsdh);
        for (auto [sle, text] : {std::pair<ui::single_line_edit*, std::string>{&page.sle_3, sphh},
                                 {&page.sle_1, start},
                                 {&page.sle_2, end}}) {
            if (text.empty())
                sle->set_text("");
            else
                ui.type(*sle, text, true);
        }
        ui.click(page.cb_query);
    }
    void query_all(uo_dcsp_brow& page) { run_query(page, "", "", "", "", ""); }

    // Records the modes in which w_dcsp_add opened, and closes it.
    strings entries;
    void record_entries(uo_dcsp_brow& page) {
        ui.on_modal("w_dcsp_add", [this, &page](ui::window& w) {
            auto& add = dynamic_cast<w_dcsp_add&>(w);
            EXPECT_EQ(add.iw_dw, &page.dw_1);
            entries.push_back(add.iw_stat);
            ui.click(add.cb_cancel);
        });
    }

    w_tavro_main* main = nullptr;
};

}  // namespace dcbrow
