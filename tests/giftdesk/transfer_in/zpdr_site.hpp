// The gift transfers-in page of store 002 on the demo database, on either
// engine, under the headless driver: a program folder with the exchange tools
// (under a name full of characters a command interpreter would read), sqlca
// on the site database, the page opened in a host window as the main window
// opens it (of_resize, of_initialize), and gift transfer files made as store
// 001 sends them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "modules/base/main/register.hpp"
#include "modules/giftdesk/register.hpp"
#include "modules/giftdesk/transfer_in/uo_giftdesk_zpdr.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/registry.hpp"
#include "runtime/ui/window.hpp"
#include "tests/giftdesk/gift_site.hpp"
#include "tests/support/engine_site.hpp"
#include "tests/support/exchange_fixture.hpp"
#include "tests/support/site_keys.hpp"

namespace zpdr {

namespace fs = std::filesystem;
namespace ui = rt::ui;
using rt::value;
using texts = std::vector<std::string>;

inline const std::string bin = TAVREL_PROGRAM_DIR;
inline const char* const foreign = "文件错误，请检察是否是调入本店的数据文件。";
inline const char* const again = "对不起，此文件已经导入，不能再导入!!!";

class w_zpdr_host : public ui::window {
  public:
    w_zpdr_host() : window("w_zpdr_host", ui::window_type::main) { place(0, 0, 3700, 1900); }
};

// A gift transfer out of 001 to 002 as the file carries it: its header and
// lines (barcode, quantity), and 001's gift rows the sender put in.
inline std::string header_row(const std::string& dcbh, const std::string& drck,
                              const std::string& amount = "9", const std::string& dcck = "'001'") {
    return "INSERT INTO kc_zpdc (dcbh, dcck, drck, amount, riqi, jsr, pos, shy, bz) VALUES (" + dcbh + ", " +
           dcck + ", " + drck + ", " + amount + ", '20260101', '张三', '01', '王五', '店庆')";
}
inline std::string line_row(const std::string& mxbh, const std::string& dcbh, const std::string& barcode,
                            const std::string& amount) {
    return "INSERT INTO kc_zpdcmx (mxbh, barcode, sphh, name, size, unit, price, nsprice, amount, dcbh, "
           "ckdm, riqi) "
           "VALUES ('" +
           mxbh + "', '" + barcode + "', 'F" + barcode + "', '文件" + barcode +
           "', '均码', '个', 1.50, 3.00, " + amount + ", " + dcbh + ", '001', '20260101')";
}
inline std::string item_row(const std::string& spbh, const std::string& barcode,
                            const std::string& kcsl = "7") {
    return "INSERT INTO kc_zpxx (spbh, ckdm, barcode, sphh, name, size, unit, price, nsprice, kcsl, bz, "
           "jfed) "
           "VALUES ('" +
           spbh + "', '001', '" + barcode + "', 'F" + barcode + "', '文件" + barcode +
           "', '均码', '个', 1.50, 3.00, " + kcsl + ", '文件备注', 10)";
}

class site : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_demo()) return;
        make_folder("zpdr");
        root = folder;
        program = root + "/prog " + xch::odd;
        fs::create_directories(program);
        for (const char* tool : {"dberase", "dbshrink", "dbexpand"})
            fs::create_symlink(bin + "/" + tool, program + "/" + tool);
        gs_path = program;
        gs_ckdm = "002";
        gs_pos = "01";
        gs_truename = "李四";
        gs_userstatus = "超级用户";
        gs_inc = "岚川";
        base::register_classes();
        giftdesk::register_classes();
        ui::register_window<w_zpdr_host>("w_zpdr_host");
        open_other();
        // The store's own key, and store 001's, which head office registered
        // and the snapshot brought.
        test_keys::site_key(program);
        test_keys::register_key(*other_, "001", sending_store());
    }
    // The program folder of store 001, which sends the files (its key).
    std::string sending_store() const { return root + "/store001 " + xch::odd; }

    // The page as the main window opens it.
    uo_giftdesk_zpdr& open_page(const std::string& where = "") {
        ui::open("w_zpdr_host");
        auto* host = ui::find_window<w_zpdr_host>();
        EXPECT_NE(host, nullptr);
        page = ui::open_user_object<uo_giftdesk_zpdr>(*host, "uo_giftdesk_zpdr");
        EXPECT_NE(page, nullptr);
        page->call_function("of_resize", {});
        page->call_function("of_initialize", {value("dw_giftdesk_zpdr"), value(where)});
        return *page;
    }

    // A gift transfer file: the template zp.db with these rows, compressed
    // unless the name ends in ".db"; `marker` is its state.
    std::string make_file(const std::string& name, const std::vector<std::string>& rows,
                          const char* marker = "1") {
        std::vector<std::string> statements = rows;
        statements.push_back(std::string("UPDATE state SET state = ") + marker);
        const std::string file = xch::sent_file(root, name, statements, "zp.db");
        test_keys::sign(file, sending_store(), services::signed_kind::gift_transfer);
        return file;
    }

    // The marker a file holds now ("none" when it cannot be read).
    std::string marker_of(const std::string& plain_db) {
        auto t = xch::open_file(plain_db);
        std::vector<value> row;
        if (t->select_into("SELECT state FROM state", {}, row) != 0) return "none";
        return row[0].is_null() ? "null" : row[0].string_or();
    }

    // The user imports `path` through the page: the file dialog, then the
    // message boxes in order.
    void import(const std::string& path, std::initializer_list<const char*> messages) {
        ui.expect_file_dialog(path);
        for (const char* m : messages) ui.expect_message(m);
        page->trigger_event("ue_add");
    }

    // Query results, one line a row (see gift::joined).
    texts rows(const std::string& sql, std::initializer_list<value> params = {}) {
        texts out;
        auto cur = other_->open_cursor(sql, params);
        EXPECT_TRUE(cur) << sql << ": " << other_->sqlerrtext;
        while (cur && cur->fetch()) out.push_back(gift::joined(cur->row()));
        return out;
    }
    std::string stock(const std::string& ckdm, const std::string& barcode) {
        const texts r = rows("SELECT kcsl FROM kc_zpxx WHERE ckdm = ? AND barcode = ?", {ckdm, barcode});
        return r.empty() ? "none" : r[0];
    }
    // What the database holds of gift transfers in and gift stock.
    std::string everything() {
        return snapshot({"SELECT * FROM kc_zpdr ORDER BY drbh", "SELECT * FROM kc_zpdrmx ORDER BY mxbh",
                         "SELECT * FROM kc_zpxx ORDER BY spbh",
                         "SELECT * FROM kc_import ORDER BY kind, dcdh, dcbh"});
    }

    void TearDown() override {
        gs_path.clear();
        engine_site::fixture::TearDown();
    }

    uo_giftdesk_zpdr* page = nullptr;
    std::string root, program;
};

inline const auto engines = testing::Values(dbtest::backend::sqlite, dbtest::backend::postgresql);

}  // namespace zpdr
