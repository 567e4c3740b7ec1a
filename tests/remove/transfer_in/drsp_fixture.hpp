// The transfers-in page of store 002 on the demo database, on either engine,
// under the headless driver: a program folder with the exchange tools and the
// template out.db, sqlca on the site database, the page opened in a host
// window as the main window opens it (of_resize, of_initialize), and goods
// transfer files made as store 001 sends them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "modules/base/main/register.hpp"
#include "modules/remove/register.hpp"
#include "modules/remove/transfer_in/uo_drsp_brow.hpp"
#include "modules/remove/transfer_out/w_dcsp_add.hpp"
#include "runtime/core/process.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "runtime/ui/registry.hpp"
#include "runtime/ui/window.hpp"
#include "schema/demo.hpp"
#include "tests/remove/dcsp_fixture.hpp"
#include "tests/support/engine_site.hpp"
#include "tests/support/exchange_fixture.hpp"
#include "tests/support/site_keys.hpp"

namespace drsp {

namespace fs = std::filesystem;
namespace ui = rt::ui;
using rt::value;

inline const std::string bin = TAVREL_PROGRAM_DIR;

class w_drsp_host : public ui::window {
  public:
    w_drsp_host() : window("w_drsp_host", ui::window_type::main) { place(0, 0, 3700, 1900); }
};

// The demo's transfer out 00000101000001 from 001 to 002: 3 pieces of 6901001
// (white S and M, black L) and 2 of 6901004 (no size rows).
inline std::vector<std::string> demo_file_rows() {
    return {
        "INSERT INTO kc_dcdj (dcbh, dcdh, amount, money, dcrq, jsr, shy, jsdh, pos, bz, jhje) VALUES "
        "('00000101000001', '001', 5, 595.00, '20260101', '张三', '王五', '002', '01', '店间调货', 255.00)",
        "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, sphh, name, unit, brand, amount, money, ckdm, dcrq) "
        "VALUES "
        "('00000101000001', '00000101000001', '6901001', 'TX1001', '纯棉T恤', '件', '岚川', 3, 297.00, "
        "'001', "
        "'20260101')",
        "INSERT INTO kc_dcsp (mxbh, dcbh, barcode, sphh, name, unit, brand, amount, money, ckdm, dcrq) "
        "VALUES "
        "('00000101000002', '00000101000001', '6901004', 'WJ4001', '羊绒围巾', '条', '岚川', 2, 298.00, "
        "'001', "
        "'20260101')",
        "INSERT INTO kc_dcmx (bh, dcbh, dcrq, mxbh, ckdm, barcode, color, xh01, xh02, xh03) VALUES "
        "('00000101000001', '00000101000001', '20260101', '00000101000001', '001', '6901001', '白色', 1, 1, "
        "0)",
        "INSERT INTO kc_dcmx (bh, dcbh, dcrq, mxbh, ckdm, barcode, color, xh01, xh02, xh03) VALUES "
        "('00000101000002', '00000101000001', '20260101', '00000101000001', '001', '6901001', '黑色', 0, 0, "
        "1)",
    };
}

class drsp_fixture : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_demo()) return;
        make_folder("drsp");
        root = folder;
        program = root + "/prog";
        fs::create_directories(program);
        for (const char* tool : {"dberase", "dbshrink", "dbexpand"})
            fs::create_symlink(bin + "/" + tool, program + "/" + tool);
        gs_path = program;
        gs_ckdm = "002";
        gs_pos = "01";
        gs_truename = "李四";
        gs_userstatus = "超级用户";
        base::register_classes();
        remove_lib::register_classes();
        ui::register_window<w_drsp_host>("w_drsp_host");
        open_other();
        // The store's own key, and store 001's, which head office registered
        // and the snapshot brought.
        test_keys::site_key(program);
        test_keys::register_key(*other_, "001", sending_store());
    }
    // The program folder of store 001, which sends the files (its key).
    std::string sending_store() const { return root + "/sender"; }

    // The page as the main window opens it.
    uo_drsp_brow& open_page(const std::string& where = "") {
        ui::open("w_drsp_host");
        auto* host = ui::find_window<w_drsp_host>();
        EXPECT_NE(host, nullptr);
        page = ui::open_user_object<uo_drsp_brow>(*host, "uo_drsp_brow");
        EXPECT_NE(page, nullptr);
        page->call_function("of_resize", {});
        page->call_function("of_initialize", {value("dw_drdj_brow"), value(where)});
        return *page;
    }

    // A goods transfer file as the sender writes it: the template with these
    // rows, compressed unless the name ends in ".db"; `marker` is its state.
    std::string make_file(const std::string& name, const std::vector<std::string>& rows,
                          const char* marker = "1") {
        std::vector<std::string> statements = rows;
        statements.push_back(std::string("UPDATE state SET state = ") + marker);
        const std::string file = xch::sent_file(root, name, statements);
        test_keys::sign(file, sending_store(), services::signed_kind::transfer);
        return file;
    }

    // The user imports `path` through the page: the file dialog, then the
    // message boxes in order.
    void import(const std::string& path, std::initializer_list<const char*> messages) {
        ui.expect_file_dialog(path);
        for (const char* m : messages) ui.expect_message(m);
        page->trigger_event("ue_add");
    }

    // The goods transfer file of a stored transfer out (sqlca on the sending
    // store's database), written by its window as "生成文件" writes it; false
    // when it was not written.
    bool written_by_window(const std::string& dcbh) {
        auto* list = store_site::open_list<dcsp::w_test_dcdj_list>();
        bool written = false;
        ui.on_modal("w_dcsp_add", [&](ui::window& w) {
            auto& add = dynamic_cast<w_dcsp_add&>(w);
            written = add.wf_out();
            ui.click(add.cb_cancel);
        });
        gs_parm = "see";
        ui::open_with_parm("w_dcsp_add", dcbh, &list->dw_1);
        ui::close(*list);
        return written;
    }

    uo_drsp_brow* page = nullptr;
    std::string root, program;
};

}  // namespace drsp
