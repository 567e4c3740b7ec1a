// A site for the tests that run the back office's code on both engines: a
// scratch database of the test's engine (skipped when PostgreSQL is not
// there), the demo data in it, sqlca connected with auto-commit off, a second
// connection with auto-commit on to look at what was committed and to change
// rows behind the code's back, a folder of the test's own and the headless
// driver, whose failures fail the test. Every fixture of that kind used to
// build this by hand, each a little differently.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "runtime/ui/app.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "services/globals.hpp"
#include "tests/db/scratch_db.hpp"
#include "tests/support/app_globals.hpp"
#include "tests/support/demo_copy.hpp"

namespace engine_site {

class fixture : public testing::TestWithParam<dbtest::backend> {
  protected:
    // The scratch database of the test's engine. False when the engine is not
    // there to test: the test is then skipped (unless it already failed).
    bool open_database() { return opened(std::make_unique<dbtest::scratch_db>(GetParam())); }
    // The same, holding the demo (see demo_copy).
    bool open_demo_database(const demo_copy::kind& demo = {}) {
        return opened(demo_copy::database(GetParam(), demo));
    }

    // The demo database on the test's engine, the globals at their initial
    // values and sqlca connected to it. `more` runs on a connection to the
    // demo and its work is committed. False when the engine is not there or
    // a step failed.
    bool open_demo(const std::function<void(rt::db::transaction&)>& more = {},
                   const demo_copy::kind& demo = {}) {
        if (!open_demo_database(demo)) return false;
        reset_globals();
        ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
        if (more) fill_more(more);
        if (HasFatalFailure()) return false;
        connect_sqlca();
        return !HasFatalFailure();
    }

    // sqlca on the scratch database, auto-commit off.
    void connect_sqlca() {
        sqlca.disconnect();
        db_->apply(sqlca);
        sqlca.autocommit = false;
        ASSERT_EQ(sqlca.connect(), 0) << sqlca.sqlerrtext;
    }

    // The second connection, auto-commit on.
    void open_other() {
        other_ = db_->connect(true);
        ASSERT_TRUE(other_);
    }

    // A temporary folder as `folder`, removed at the end.
    void make_folder(const std::string& name) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("tavrel-" + name + "-XXXXXX")).string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }

    // This installation as store 001 on computer 01, signed in as 张三.
    static void sign_in_001() {
        gs_ckdm = "001";
        gs_pos = "01";
        gs_truename = "张三";
    }

    void TearDown() override {
        if (!db_ || !db_->available()) return;
        ui.verify();
        for (rt::ui::window* w : rt::ui::open_windows()) rt::ui::close(*w);
        other_.reset();
        reset_globals();
        if (folder.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    bool pg() const { return GetParam() == dbtest::backend::postgresql; }

    // Opens window `cls` in `mode` (on `key`, else the list's current row)
    // while `table` cannot be read (renamed away meanwhile): the database's
    // message is expected; true when the window showed all the same. sqlca's
    // unit of work ends around the renames, whose locks would wait for it on
    // PostgreSQL.
    bool opens_while_unreadable(const std::string& table, const char* cls, const std::string& mode,
                                const std::string& key, rt::ui::object& list) {
        sqlca.rollback();
        exec("ALTER TABLE " + table + " RENAME TO gone");
        bool shown = false;
        ui.on_modal(cls, [&](rt::ui::window& w) {
            shown = w.is_open();
            if (shown) rt::ui::close(w);
        });
        ui.expect_message("").starting().title("数据库错误");
        gs_parm = mode;
        if (key.empty())
            rt::ui::open_with_parm(cls, &list);
        else
            rt::ui::open_with_parm(cls, key, &list);
        sqlca.rollback();
        exec("ALTER TABLE gone RENAME TO " + table);
        return shown;
    }

    // Statements and queries on the second connection; a query gives the
    // first value of its first row (null when there is no row).
    void exec(const std::string& sql, std::initializer_list<rt::value> params = {}) {
        ASSERT_EQ(other_->execute(sql, params), 0) << sql << ": " << other_->sqlerrtext;
    }
    rt::value query(const std::string& sql, std::initializer_list<rt::value> params = {}) {
        std::vector<rt::value> row;
        long rc = other_->select_into(sql, params, row);
        EXPECT_NE(rc, -1) << sql << ": " << other_->sqlerrtext;
        return rc == 0 ? row[0] : rt::value();
    }
    long count(const std::string& table) { return query("SELECT COUNT(*) FROM " + table).long_or(-1); }
    // Every row of the tables, one line a row, to show that nothing changed.
    std::string snapshot(std::initializer_list<const char*> queries) {
        std::string s;
        for (const char* sql : queries) {
            auto cur = other_->open_cursor(sql);
            if (!cur) return "query failed: " + other_->sqlerrtext;
            while (cur->fetch()) {
                for (const rt::value& v : cur->row()) s += v.debug_string() + "|";
                s += "\n";
            }
        }
        return s;
    }

    // A database trigger made on the second connection: `body` runs before
    // (or after) each row the statement writes to the table; "RAISE" refuses
    // the write on either engine.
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
        // On PostgreSQL each statement of the program opens a unit of work
        // that lasts until its next commit or rollback: the locks of the reads
        // the window made since its last save would hold the drop for good.
        if (pg() && sqlca.connected()) sqlca.rollback();
        exec("DROP TRIGGER " + name + (pg() ? " ON " + table : std::string()));
    }

    rt::ui::headless_driver ui;
    std::unique_ptr<dbtest::scratch_db> db_;
    std::unique_ptr<rt::db::transaction> other_;
    std::string folder;

  private:
    bool opened(std::unique_ptr<dbtest::scratch_db> db) {
        db_ = std::move(db);
        if (db_ && db_->available()) return true;
        if (!HasFailure()) [] { GTEST_SKIP() << "PostgreSQL tests need TAVREL_TEST_PG"; }();
        return false;
    }
    void fill_more(const std::function<void(rt::db::transaction&)>& more) {
        auto tx = db_->connect();
        ASSERT_TRUE(tx);
        more(*tx);
        ASSERT_EQ(tx->commit(), 0) << tx->sqlerrtext;
    }
};

}  // namespace engine_site
