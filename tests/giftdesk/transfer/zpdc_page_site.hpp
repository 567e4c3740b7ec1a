// The gift transfer-out page on a demo database of either engine, as store
// 001's staff work it under the headless driver (the window's site: signed
// in as 张三, the program folder with zp.db and the tools). In place of the
// demo's transfer out, four documents:
//   D1  001 -> 002, 20240105, lines Z1001 and Z2001
//   D2  001 -> 002, 20240106, line Z1002
//   D3  002 -> 001, 20240107, no lines
//   D4  002 -> 001, 20240105, line A%B_1
// The page is opened from the main window's menu.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "modules/base/main/w_tavro_main.hpp"
#include "modules/giftdesk/transfer/uo_giftdesk_zpdc.hpp"
#include "tests/giftdesk/transfer/zpdc_site.hpp"

namespace zpdc {

using store_site::column;
using strings = std::vector<std::string>;

inline const std::string D1 = "00000101000001", D2 = "00000101000002", D3 = "00000101000003",
                         D4 = "00000101000004";
// The number a new document takes.
inline const std::string D5 = "00000101000005";

class page_site : public site {
  protected:
    void SetUp() override {
        site::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        exec("DELETE FROM kc_zpdcmx");
        exec("DELETE FROM kc_zpdc");
        for (auto [dcbh, dcck, drck, riqi] : {std::tuple{D1, "001", "002", "20240105"},
                                              {D2, "001", "002", "20240106"},
                                              {D3, "002", "001", "20240107"},
                                              {D4, "002", "001", "20240105"}})
            exec(
                "INSERT INTO kc_zpdc (dcbh, dcck, drck, amount, riqi, jsr, pos) VALUES (?, ?, ?, 1, ?, "
                "'张三', '01')",
                {dcbh, dcck, drck, riqi});
        for (auto [mxbh, dcbh, sphh] : {std::tuple{"00000101000001", D1, "Z1001"},
                                        {"00000101000002", D1, "Z2001"},
                                        {"00000101000003", D2, "Z1002"},
                                        {"00000101000004", D4, "A%B_1"}})
            exec(
                "INSERT INTO kc_zpdcmx (mxbh, dcbh, barcode, sphh, amount, ckdm, riqi) VALUES (?, ?, 'ZP9', "
                "?, 1, "
                "'001', '20240105')",
                {mxbh, dcbh, sphh});
        gs_userstatus = "店长";
    }

    // The main window, and a click on the menu item that opens the page (with
    // `where` as the item's extra condition).
    uo_giftdesk_zpdc& open_page(const std::string& where = "") {
        exec("UPDATE sys_menu SET parm = ? WHERE objectname = 'uo_giftdesk_zpdc'", {where});
        auto* page = dynamic_cast<uo_giftdesk_zpdc*>(store_site::open_from_menu(ui, main, "赠品调出"));
        EXPECT_NE(page, nullptr);
        return *page;
    }

    // The query bar filled and run: sending and receiving store ("" for
    // "全部"), goods number, start and end date, typed.
    void run_query(uo_giftdesk_zpdc& page, const std::string& dcck, const std::string& drck,
                   const std::string& sphh, const std::string& start, const std::string& end) {
        page.ddlb_2.select_item(dcck.empty() ? std::string("全部") : dcck);
        page.ddlb_1.select_item(drck.empty() ? std::string("全部") : drck);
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
    void query_all(uo_giftdesk_zpdc& page) { run_query(page, "", "", "", "", ""); }

    // Records the modes (and documents) in which the window opened over the
    // page's list, and cancels it.
    strings entries;
    void record_entries(uo_giftdesk_zpdc& page) {
        ui.on_modal("w_giftdesk_zpdc", [this, &page](ui::window& w) {
            auto& doc = dynamic_cast<w_giftdesk_zpdc&>(w);
            EXPECT_EQ(doc.iw_dw, &page.dw_1);
            entries.push_back(doc.iw_stat + (doc.iw_dcbh.empty() ? "" : " " + doc.iw_dcbh));
            ui.click(doc.cb_cancel);
        });
    }

    w_tavro_main* main = nullptr;
};

}  // namespace zpdc
