// A site for the tests of the back office: a temporary program folder as
// gs_path, the demo database in it (every demo user's password is
// site_fixture::password), the application globals at their initial values,
// and the headless driver, whose failures fail the test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "modules/base/main/register.hpp"
#include "modules/base/signin/password.hpp"
#include "runtime/core/files.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "services/globals.hpp"
#include "tests/support/app_globals.hpp"
#include "tests/support/demo_copy.hpp"

class site_fixture : public ::testing::Test {
  protected:
    static constexpr const char* password = "Demo-2024";

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-site-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // The test's windows and the programs it starts see no other program.
        setenv("TAVREL_WINDOW_TITLES", (folder + "/windows").c_str(), 1);
        reset_globals();
        gs_path = folder;
        // As a program sets it at its start: the standalone data sources live
        // in the program folder.
        rt::db::transaction::set_data_source_folder(folder);
        base::register_classes();
        ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
    }

    void TearDown() override {
        ui.verify();
        for (rt::ui::window* w : rt::ui::open_windows()) rt::ui::close(*w);
        reset_globals();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::string path(const std::string& name) const { return folder + "/" + name; }

    // The demo database as tavrel.db (the standalone data source "tavrel").
    void make_demo_db(const std::string& site = "001") {
        ASSERT_TRUE(demo_copy::sqlite_file(path("tavrel.db"), {.site = site, .password = password}));
    }

    // sqlca on the folder's tavrel.db, auto-commit off.
    void connect_sqlca() {
        sqlca.dbms = "SQLITE";
        sqlca.database = path("tavrel.db");
        sqlca.autocommit = false;
        ASSERT_EQ(sqlca.connect(), 0) << sqlca.sqlerrtext;
    }

    // A second connection to the folder's tavrel.db, to see what was committed.
    rt::db::transaction& other() {
        if (!other_.connected()) {
            other_.dbms = "SQLITE";
            other_.database = path("tavrel.db");
            other_.autocommit = true;
            EXPECT_EQ(other_.connect(), 0) << other_.sqlerrtext;
        }
        return other_;
    }
    // One value of a query on the second connection (null when no row).
    rt::value query(const std::string& sql, std::initializer_list<rt::value> params = {}) {
        std::vector<rt::value> row;
        long rc = other().select_into(sql, params, row);
        EXPECT_NE(rc, -1) << other().sqlerrtext;
        return rc == 0 ? row[0] : rt::value();
    }

    void write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(rt::write_file(path(name), text));
    }

    rt::ui::headless_driver ui;
    std::string folder;

  private:
    rt::db::transaction other_;
};
