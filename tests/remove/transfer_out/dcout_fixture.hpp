// The transfer-out window writing its goods transfer file: the demo database
// on either engine (store 001 on computer 01, signed in as 张三), a program
// folder with the tools and out.db under a name full of characters a command
// interpreter would read, and a folder for the dialog to pick, named the same
// way. The written file is read back through the reader's side of the
// exchange mechanism.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modules/base/main/register.hpp"
#include "modules/remove/register.hpp"
#include "modules/remove/transfer_out/w_dcsp_add.hpp"
#include "tests/db/scratch_db.hpp"
#include "tests/remove/dcsp_fixture.hpp"
#include "tests/support/app_globals.hpp"
#include "tests/support/demo_copy.hpp"
#include "tests/support/exchange_fixture.hpp"

namespace dcout {

namespace ui = rt::ui;
using dbtest::backend;
using rt::value;

// The demo's stored transfer out, from 001 to 002, and its file's name.
inline const std::string demo_dcbh = "00000101000001";
inline const std::string demo_file = "001OUT002" + demo_dcbh;

// The rows of a query, each row's values joined by "|" (NULL as "~").
inline std::vector<std::string> rows(rt::db::transaction& t, const std::string& sql) {
    std::vector<std::string> out;
    auto cur = t.open_cursor(sql);
    EXPECT_TRUE(cur) << sql << ": " << t.sqlerrtext;
    while (cur && cur->fetch()) {
        std::string line;
        for (const value& v : cur->row())
            line += (line.empty() ? "" : "|") + (v.is_null() ? std::string("~") : v.string_or(""));
        out.push_back(line);
    }
    return out;
}

class dcout_site : public xch::exchange_folder, public testing::WithParamInterface<backend> {
  protected:
    void SetUp() override {
        reset_globals();
        xch::exchange_folder::SetUp();
        db_ = demo_copy::database(GetParam());
        if (!db_ || !db_->available()) {
            if (!HasFailure()) GTEST_SKIP() << "PostgreSQL tests need TAVREL_TEST_PG";
            return;
        }
        base::register_classes();
        remove_lib::register_classes();
        db_->apply(sqlca);
        sqlca.autocommit = false;
        ASSERT_EQ(sqlca.connect(), 0) << sqlca.sqlerrtext;
        gs_ckdm = "001";
        gs_pos = "01";
        gs_truename = "张三";
        list = store_site::open_list<dcsp::w_test_dcdj_list>();
        ASSERT_NE(list, nullptr);
        picked = root + "/picked " + xch::odd;
        std::filesystem::create_directories(picked);
    }
    void TearDown() override {
        for (ui::window* w : ui::open_windows()) ui::close(*w);
        xch::exchange_folder::TearDown();
        reset_globals();
    }

    // Opens w_dcsp_add in `mode` (for "see" with the document number) and
    // runs `body` while it is open; returns whether it is still open after.
    bool run(const std::string& mode, const std::function<void(w_dcsp_add&)>& body,
             const std::string& dcbh = "") {
        return store_site::run_entry(ui, "w_dcsp_add", list->dw_1, mode, dcbh, body);
    }

    // A statement on the site database, committed.
    void site(const std::string& sql) {
        ASSERT_EQ(sqlca.execute(sql), 0) << sql << ": " << sqlca.sqlerrtext;
        ASSERT_EQ(sqlca.commit(), 0);
    }

    void auto_upload(const std::string& v) {
        ASSERT_TRUE(rt::write_file(in_program("tavrel.ini"), "[FTP]\nAutoUpload=" + v + "\n"));
    }

    std::unique_ptr<dbtest::scratch_db> db_;
    dcsp::w_test_dcdj_list* list = nullptr;
    std::string picked;
};

// A written file opened as the receiving store's import opens it: checked,
// expanded into the work database and connected; the test reads it over
// `file` and ends with finish().
class read_back {
  public:
    explicit read_back(const std::string& path) {
        ok = x.begin() &&
             test_keys::take(x, path, test_keys::signers(services::signed_kind::transfer, gs_path),
                             xch::transfer_layout(), base::exchange_bound::transfer_file);
        EXPECT_TRUE(ok) << x.error();
        if (ok) {
            EXPECT_EQ(x.connect(file, true), 0) << file.sqlerrtext;
        }
    }
    ~read_back() {
        file.disconnect();
        x.erase_work();
    }
    base::exchange_file x;
    rt::db::transaction file;
    bool ok = false;
};

}  // namespace dcout
