// A till for the tests of the point-of-sale program: a temporary program
// folder holding the demo database as the standalone data source (tavrel.db,
// store 001; every demo user's password is pos_fixture::password), no
// settings file, the application globals at their initial values, the
// headless driver (its failures fail the test) and the application object,
// created and ready to open.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "modules/base/signin/password.hpp"
#include "modules/base/signin/w_login.hpp"
#include "programs/pos/pos.hpp"
#include "runtime/core/files.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "services/globals.hpp"
#include "tests/support/app_globals.hpp"
#include "tests/support/demo_copy.hpp"
#include "tests/support/main_menu.hpp"

class pos_fixture : public ::testing::Test {
  protected:
    static constexpr const char* password = "Till-2024";

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-pos-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        reset_globals();
        pos_register_classes();
        ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
        make_demo_db();
        app.program_folder = folder;
        app.create();
    }

    void TearDown() override {
        ui.verify();
        for (rt::ui::window* w : rt::ui::open_windows()) rt::ui::close(*w);
        app.close();
        other_.disconnect();
        reset_globals();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::string path(const std::string& name) const { return folder + "/" + name; }

    void make_demo_db() {
        ASSERT_TRUE(demo_copy::sqlite_file(path("tavrel.db"), {.site = "001", .password = password}));
    }

    // A second connection to the till's database: to prepare rows before the
    // start and to see what the start-up committed.
    rt::db::transaction& other() {
        if (!other_.connected()) {
            other_.dbms = "SQLITE";
            other_.database = path("tavrel.db");
            other_.autocommit = true;
            EXPECT_EQ(other_.connect(), 0) << other_.sqlerrtext;
        }
        return other_;
    }
    void run(const std::string& sql, std::initializer_list<rt::value> params = {}) {
        EXPECT_EQ(other().execute(sql, params), 0) << other().sqlerrtext;
    }
    // The rows of a query on the second connection, each row's values joined by "|".
    std::vector<std::string> rows(const std::string& sql, std::initializer_list<rt::value> params = {}) {
        std::vector<std::string> out;
        auto c = other().open_cursor(sql, std::span<const rt::value>(params.begin(), params.size()));
        while (c && c->fetch()) {
            std::string line;
            for (const rt::value& v : c->row()) line += (line.empty() ? "" : "|") + v.string_or("<null>");
            out.push_back(line);
        }
        return out;
    }

    void write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(rt::write_file(path(name), text));
    }
    std::string settings() const { return rt::read_file(path("tavrel.ini")).value_or(""); }

    // The login window, answered by the user who signs in; the demo's
    // messages for the user, which come up over the sales window, are closed.
    void sign_in_as(const std::string& username, const std::string& typed = password) {
        ui.on_modal("w_login", [this, username, typed](rt::ui::window& w) {
            auto& login = dynamic_cast<w_login&>(w);
            ui.type(login.sle_username, username);
            ui.type(login.sle_password, typed);
            ui.click(login.cb_ok);
        });
        main_menu::close_sign_in_messages(ui);
    }
    // The box the start-up shows when it stops.
    void expect_stop(const std::string& text) {
        ui.expect_message(text).title("岚川软件").icon(rt::ui::icon::exclamation);
    }

    rt::ui::headless_driver ui;
    std::string folder;
    pos app;

  private:
    rt::db::transaction other_;
};
