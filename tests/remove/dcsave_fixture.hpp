// The save of a transfer out on both engines: the demo database in a fresh
// SQLite file or PostgreSQL database, sqlca connected with auto-commit off
// (store 001, computer 01, signed in as 张三), a second connection with
// auto-commit on to look at what was committed and to change rows behind the
// save's back, database triggers that refuse a write, and the three panes of
// a document as plain data stores.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/register.hpp"
#include "modules/remove/register.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "schema/demo.hpp"
#include "services/globals.hpp"
#include "tests/db/scratch_db.hpp"
#include "tests/support/app_globals.hpp"

namespace dcsave {

using dbtest::backend;
using rt::value;

// A document as the window's panes hold it, on one connection.
struct panes {
    explicit panes(rt::db::transaction& t) {
        header.set_dataobject("dw_dcdj_add");
        lines.set_dataobject("dw_dcsp_add");
        sizes.set_dataobject("dw_dcsp_spmx");
        for (rt::dw::datastore* ds : {&header, &lines, &sizes}) {
            ds->set_transaction(t);
            // The save reports a failed write with its own message.
            ds->dberror = [](long, const std::string&, const std::string&, rt::dw::buffer, long) {
                return 1L;
            };
        }
    }
    // A new document from 001 to `to`.
    void new_header(const char* to = "002", const char* day = "20260309") {
        header.insert_row(0);
        for (auto [c, v] : {std::pair{"dcdh", "001"}, {"jsdh", to}, {"dcrq", day}, {"jsr", "张三"}})
            header.set_item(1, c, v);
    }
    long line(const char* barcode, value amount, value money = value()) {
        long r = lines.insert_row(0);
        lines.set_item(r, "barcode", barcode);
        lines.set_item(r, "amount", amount);
        lines.set_item(r, "money", money);
        return r;
    }
    long size_row(const char* barcode, const char* color, std::vector<value> slots,
                  const char* store = "001") {
        long r = sizes.insert_row(0);
        sizes.set_item(r, "ckdm", store);
        sizes.set_item(r, "barcode", barcode);
        sizes.set_item(r, "color", color);
        for (std::size_t n = 0; n < slots.size(); ++n) sizes.set_item(r, base::slot(int(n + 1)), slots[n]);
        return r;
    }
    // A stored document read back, as "modify" opens it.
    void read(const std::string& dcbh) {
        header.retrieve({dcbh});
        lines.retrieve({dcbh});
        sizes.retrieve({dcbh});
    }
    rt::dw::datastore header, lines, sizes;
};

class save_fixture : public testing::TestWithParam<backend> {
  protected:
    void SetUp() override {
        db_ = std::make_unique<dbtest::scratch_db>(GetParam());
        if (!db_->available()) {
            if (!HasFailure()) GTEST_SKIP() << "PostgreSQL tests need TAVREL_TEST_PG";
            return;
        }
        reset_globals();
        base::register_classes();
        remove_lib::register_classes();
        ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
        {
            auto tx = db_->connect();
            ASSERT_TRUE(tx);
            ASSERT_EQ(schema::make_demo(*tx, {}), 0) << tx->sqlerrtext;
        }
        db_->apply(sqlca);
        sqlca.autocommit = false;
        ASSERT_EQ(sqlca.connect(), 0) << sqlca.sqlerrtext;
        other_ = db_->connect(true);
        ASSERT_TRUE(other_);
        gs_ckdm = "001";
        gs_pos = "01";
        gs_truename = "张三";
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-dcsave-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        gs_path = folder;
    }
    void TearDown() override {
        if (!db_ || !db_->available()) return;
        ui.verify();
        for (rt::ui::window* w : rt::ui::open_windows()) rt::ui::close(*w);
        other_.reset();
        reset_globals();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    bool pg() const { return GetParam() == backend::postgresql; }

    void exec(const std::string& sql, std::initializer_list<value> params = {}) {
        ASSERT_EQ(other_->execute(sql, params), 0) << sql << ": " << other_->sqlerrtext;
    }
    value query(const std::string& sql, std::initializer_list<value> params = {}) {
        std::vector<value> row;
        long rc = other_->select_into(sql, params, row);
        EXPECT_NE(rc, -1) << sql << ": " << other_->sqlerrtext;
        return rc == 0 ? row[0] : value();
    }
    // Every row of the documents and the stock, to show that nothing changed.
    std::string snapshot() {
        std::string s;
        for (const char* sql : {"SELECT * FROM kc_dcdj ORDER BY dcbh", "SELECT * FROM kc_dcsp ORDER BY mxbh",
                                "SELECT * FROM kc_dcmx ORDER BY bh", "SELECT * FROM kc_spxx ORDER BY code",
                                "SELECT * FROM kc_spmc ORDER BY bh"}) {
            auto cur = other_->open_cursor(sql);
            if (!cur) return "query failed: " + other_->sqlerrtext;
            while (cur->fetch()) {
                for (const value& v : cur->row()) s += v.debug_string() + "|";
                s += "\n";
            }
        }
        return s;
    }
    value stock(const char* barcode, const char* column = "kcsl", const char* ckdm = "001") {
        return query(std::string("SELECT ") + column + " FROM kc_spxx WHERE ckdm = ? AND barcode = ?",
                     {ckdm, barcode});
    }
    value colour(const char* barcode, const char* color, const char* slot, const char* ckdm = "001") {
        return query(
            std::string("SELECT ") + slot + " FROM kc_spmc WHERE ckdm = ? AND barcode = ? AND color = ?",
            {ckdm, barcode, color});
    }

    // A database trigger: `body` runs before (or after) each row the
    // statement writes to the table; "RAISE" refuses the write.
    void trigger(const std::string& name, const std::string& when, const std::string& table,
                 const std::string& body) {
        const bool raise = body == "RAISE";
        if (pg()) {
            exec("CREATE FUNCTION " + name + "_f() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN " +
                 (raise ? std::string("RAISE EXCEPTION 'refused'") : body) + "; RETURN NULL; END $f$");
            exec("CREATE TRIGGER " + name + " " + when + " ON " + table + " FOR EACH ROW EXECUTE FUNCTION " +
                 name + "_f()");
        } else {
            exec("CREATE TRIGGER " + name + " " + when + " ON " + table + " BEGIN " +
                 (raise ? std::string("SELECT RAISE(ABORT, 'refused')") : body) + "; END");
        }
    }
    void drop(const std::string& name, const std::string& table) {
        exec("DROP TRIGGER " + name + (pg() ? " ON " + table : std::string()));
    }

    rt::ui::headless_driver ui;
    std::unique_ptr<dbtest::scratch_db> db_;
    std::unique_ptr<rt::db::transaction> other_;
    std::string folder;
};

}  // namespace dcsave
