// The transfer-out window on the demo database, as a user works it under the
// headless driver: this installation is store 001 on computer 01, signed in
// as 张三. The window is opened the way the transfer-out page opens it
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
#include "modules/remove/size/w_dcsp_spmx.hpp"
#include "modules/remove/transfer_out/w_dcsp_add.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/support/store_site.hpp"

namespace dcsp {

namespace ui = rt::ui;
using rt::value;
using store_site::column;

// The transfer-out page's list as the window sees it: rows of kc_dcdj.
class w_test_dcdj_list : public ui::window {
  public:
    w_test_dcdj_list() : window("w_test_dcdj_list", ui::window_type::main) {
        rt::dw::dw_object d;
        d.name = "d_test_dcdj_list";
        d.select = "SELECT dcbh, dcdh, jsdh FROM kc_dcdj ORDER BY dcbh";
        d.columns = {base::text_column("dcbh", 30), base::text_column("dcdh", 30),
                     base::text_column("jsdh", 30)};
        dw_1.set_definition(d);
        dw_1.set_transaction(sqlca);
    }
    ui::datawindow_control dw_1{this, "dw_1"};
};

class dcsp_fixture : public store_site::store_001<remove_lib::register_classes> {
  protected:
    void SetUp() override {
        store_001::SetUp();
        list = store_site::open_list<w_test_dcdj_list>();
        ASSERT_NE(list, nullptr);
    }

    // Opens w_dcsp_add in `mode` with the list as its object parameter and
    // runs `body` while it is open; the window is cancelled if still open.
    void run(const std::string& mode, const std::function<void(w_dcsp_add&)>& body,
             const std::string& dcbh = "") {
        store_site::run_entry(ui, "w_dcsp_add", list->dw_1, mode, dcbh, body);
    }

    // The size dialog, when it opens, gets these quantities per colour and
    // size slot ({"白色", {1, 2}}: one S, two M) and OK; with none, Cancel.
    using quantities = store_site::size_quantities;
    void size_dialog_enters(const quantities& q, bool ok = true) {
        ui.on_modal("w_dcsp_spmx", [this, q, ok](ui::window& w) {
            auto& d = dynamic_cast<w_dcsp_spmx&>(w);
            ++dialogs;
            dialog_barcode = d.iw_barcode;
            store_site::type_sizes(ui, d.dw_2, q);
            ui.click(ok ? d.pb_ok : d.pb_cancel);
        });
    }
    int dialogs = 0;
    std::string dialog_barcode;

    w_test_dcdj_list* list = nullptr;
};

}  // namespace dcsp
