// The warehouse transfer window on the demo database, as a user works it
// under the headless driver: this installation is store 001 on computer 01,
// signed in as 张三. The window is opened the way the transfer page opens it
// (gs_parm, the page's list as the object parameter); a test body runs while
// it is open.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/remove/register.hpp"
#include "modules/remove/size/w_cktb_spmx.hpp"
#include "modules/remove/warehouse/w_cktb_add.hpp"
#include "runtime/dw/registry.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/support/store_site.hpp"

namespace cktb {

namespace ui = rt::ui;
using rt::value;
using store_site::column;

// The transfer page's list as the window sees it: rows of kc_tbdj with tbbh.
class w_test_list : public ui::window {
  public:
    w_test_list() : window("w_test_list", ui::window_type::main) {
        rt::dw::dw_object d;
        d.name = "d_test_tbdj_list";
        d.select = "SELECT tbbh, ckc, rkc FROM kc_tbdj ORDER BY tbbh";
        d.columns = {base::text_column("tbbh", 30), base::text_column("ckc", 30),
                     base::text_column("rkc", 30)};
        dw_1.set_definition(d);
        dw_1.set_transaction(sqlca);
        dw_1.rowfocuschanged = [this](long row) -> long {
            focus_rows.push_back(row);
            return 0;
        };
    }
    ui::datawindow_control dw_1{this, "dw_1"};
    std::vector<long> focus_rows;  // rowfocuschanged, with the row it was raised for
};

class cktb_fixture : public store_site::store_001<remove_lib::register_classes> {
  protected:
    void SetUp() override {
        store_001::SetUp();
        list = store_site::open_list<w_test_list>();
        ASSERT_NE(list, nullptr);
    }

    // Opens w_cktb_add in `mode` with the list as its object parameter and
    // runs `body` while it is open; the window is cancelled if still open.
    void run(const std::string& mode, const std::function<void(w_cktb_add&)>& body,
             const std::string& tbbh = "") {
        store_site::run_entry(ui, "w_cktb_add", list->dw_1, mode, tbbh, body);
    }

    // The size dialog, when it opens, gets these quantities per colour and
    // size slot ({"白色", {1, 2}}: one S, two M) and OK.
    using quantities = store_site::size_quantities;
    void size_dialog_enters(const quantities& q) {
        ui.on_modal("w_cktb_spmx", [this, q](ui::window& w) {
            auto& d = dynamic_cast<w_cktb_spmx&>(w);
            store_site::type_sizes(ui, d.dw_2, q);
            ui.click(d.pb_ok);
        });
    }

    // A new transfer to store 002 with one line per barcode typed into the
    // barcode cell (goods with sizes go through the size dialog, which must
    // be set up by the caller).
    void enter_transfer(w_cktb_add& w, const std::vector<std::string>& barcodes,
                        const std::string& rkc = "002") {
        ui.type_cell(w.dw_1, 1, "rkc", rkc);
        ui.press_key(ui::key::tab);
        for (const auto& b : barcodes) {
            ui.click(w.cb_add);
            ui.type_cell(w.dw_2, w.dw_2.get_row(), "barcode", b);
            ui.press_key(ui::key::tab);
        }
    }

    // Every row of the document and stock tables in one text, to compare.
    std::string snapshot() {
        std::string s;
        for (const char* sql : {"SELECT * FROM kc_tbdj ORDER BY tbbh", "SELECT * FROM kc_tbsp ORDER BY mxbh",
                                "SELECT * FROM kc_tbmx ORDER BY bh", "SELECT * FROM kc_spxx ORDER BY code",
                                "SELECT * FROM kc_spmc ORDER BY bh"}) {
            auto cur = other().open_cursor(sql);
            if (!cur) return "query failed: " + other().sqlerrtext;
            while (cur->fetch()) {
                for (const value& v : cur->row()) s += v.debug_string() + "|";
                s += "\n";
            }
        }
        return s;
    }
    std::int64_t stock(const std::string& ckdm, const std::string& barcode,
                       const std::string& column = "kcsl") {
        return query("SELECT " + column + " FROM kc_spxx WHERE ckdm = ? AND barcode = ? ORDER BY code",
                     {ckdm, barcode})
            .long_or(-999);
    }
    std::int64_t colour_stock(const std::string& ckdm, const std::string& barcode, const std::string& colour,
                              int slot) {
        return query("SELECT " + base::slot(slot) +
                         " FROM kc_spmc WHERE ckdm = ? AND barcode = ? AND color = ?",
                     {ckdm, barcode, colour})
            .long_or(-999);
    }

    w_test_list* list = nullptr;
};

}  // namespace cktb
