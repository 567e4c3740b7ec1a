// What the gift transfer-out tests share: the demo database on the test's
// engine (store 001 on computer 01, its manager 张三 signed in; the demo's
// transfer of two cups and ten pairs of socks to 002), a list of the stored
// transfers to open the window over, a program folder with the tools and the
// template zp.db under a name full of characters a command interpreter would
// read, a folder for the dialog to pick, and the stored rows read back on the
// second connection.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/entry/lookups.hpp"
#include "modules/base/main/register.hpp"
#include "modules/giftdesk/register.hpp"
#include "modules/giftdesk/transfer/w_giftdesk_zpdc.hpp"
#include "runtime/dw/registry.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/giftdesk/gift_site.hpp"
#include "tests/support/engine_site.hpp"
#include "tests/support/site_keys.hpp"
#include "tests/support/store_site.hpp"

namespace zpdc {

namespace fs = std::filesystem;
namespace ui = rt::ui;
using gift::joined;
using rt::value;
using texts = std::vector<std::string>;

// The demo's transfer out of store 001 and its file's name.
inline const std::string demo_dcbh = "00000101000001";
inline const std::string bin = TAVREL_PROGRAM_DIR;
inline const std::string odd = "a b 'c' \"d\" 50% & e";

// The transfers as a page lists them.
inline rt::dw::dw_object list_object() {
    rt::dw::dw_object d;
    d.name = "dw_test_zpdc_list";
    d.select = "SELECT dcbh, dcck, drck, amount FROM kc_zpdc ORDER BY dcbh";
    d.columns = {base::text_column("dcbh", 30), base::text_column("dcck", 30), base::text_column("drck", 30),
                 base::money_column("amount")};
    return d;
}

class list_window : public ui::window {
  public:
    list_window() : window("w_zpdc_list_test", ui::window_type::main) {
        dw_1.set_dataobject("dw_test_zpdc_list");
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
        rt::dw::register_object(list_object());
        open_other();
        sign_in_001();
        gs_inc = "岚川";
        make_folder("zpdc");
        program = folder + "/prog " + odd;
        picked = folder + "/picked " + odd;
        fs::create_directories(program);
        fs::create_directories(picked);
        for (const char* tool : {"dberase", "dbshrink", "dbexpand"})
            fs::create_symlink(bin + "/" + tool, program + "/" + tool);
        fs::copy_file(bin + "/zp.db", program + "/zp.db");
        gs_path = program;
        test_keys::site_key(program);  // the site's signing key, made at its set-up
        list = store_site::open_list<list_window>();
        ASSERT_NE(list, nullptr);
    }

    // Opens the window in `mode` over the list (on its row `on` when given,
    // with the number `dcbh` as text when given) and runs `body` while it is
    // open. Returns whether it was still open after.
    bool run(const std::string& mode, const std::function<void(w_giftdesk_zpdc&)>& body,
             const std::string& on = "", const std::string& dcbh = "") {
        if (!on.empty()) {
            list->dw_1.retrieve();
            const long row = base::find_text(list->dw_1, "dcbh", on);
            EXPECT_GT(row, 0) << on;
            list->dw_1.scroll_to_row(row);
        }
        return store_site::run_entry(ui, "w_giftdesk_zpdc", list->dw_1, mode, dcbh, body);
    }

    void scan(w_giftdesk_zpdc& w, const std::string& code) {
        ui.type(w.sle_1, code, true);
        ui.press_key(ui::key::enter);
    }
    // The receiving store picked and the gifts scanned.
    void fill(w_giftdesk_zpdc& w, const texts& codes, const std::string& to = "002") {
        w.dw_1.set_item(1, "drck", to);
        for (const std::string& c : codes) scan(w, c);
    }
    // What a save that goes through shows: the folder dialog answered with
    // `picked`, the file's success, the print question answered.
    void expect_save(const std::string& name, int print = 2) {
        ui.expect_file_dialog(picked);
        ui.expect_message("调出文件保存成功!" + picked + "/" + name + ".cdb").icon(ui::icon::information);
        ui.expect_message("是否打印调拔单据???").icon(ui::icon::question).answer(print);
    }
    // OK, with the above.
    void save_with_file(w_giftdesk_zpdc& w, const std::string& name, int print = 2) {
        expect_save(name, print);
        ui.click(w.cb_yes);
    }

    // Query results, one line a row, values joined by "|" (null as "~").
    texts rows(const std::string& sql, std::initializer_list<value> params = {}) {
        texts out;
        auto cur = other_->open_cursor(sql, params);
        EXPECT_TRUE(cur) << sql << ": " << other_->sqlerrtext;
        while (cur && cur->fetch()) out.push_back(joined(cur->row()));
        return out;
    }
    std::string stock(const std::string& ckdm, const std::string& barcode) {
        const texts r = rows("SELECT kcsl FROM kc_zpxx WHERE ckdm = ? AND barcode = ?", {ckdm, barcode});
        return r.empty() ? "none" : r[0];
    }
    // The names in a folder, to see that nothing half-made stayed behind.
    static texts names_in(const std::string& dir) {
        texts names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string everything() {
        return snapshot({"SELECT * FROM kc_zpdc ORDER BY dcbh", "SELECT * FROM kc_zpdcmx ORDER BY mxbh",
                         "SELECT * FROM kc_zpxx ORDER BY spbh"});
    }
    // A trigger made or dropped on the second connection, sqlca's unit of
    // work ended first (PostgreSQL would make the statement wait for it).
    void make_trigger(const std::string& name, const std::string& when, const std::string& table) {
        sqlca.rollback();
        trigger(name, when, table, "RAISE");
    }
    void drop_trigger(const std::string& name, const std::string& table) {
        sqlca.rollback();
        drop(name, table);
    }

    void TearDown() override {
        gs_path.clear();
        engine_site::fixture::TearDown();
    }

    list_window* list = nullptr;
    std::string program, picked;
};

inline const auto engines = testing::Values(dbtest::backend::sqlite, dbtest::backend::postgresql);

// The demo's second gift transfer out and the name of its file.
inline const std::string second = "00000101000002";
inline const std::string second_file = "001ZP002" + second;

}  // namespace zpdc
