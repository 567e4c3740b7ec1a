// The back-office start-up under the headless driver: a program folder with
// the demo database and the erase tool, the application object, and a login
// played through w_login.
#pragma once

#include <filesystem>

#include "modules/base/signin/w_login.hpp"
#include "programs/tavrel/tavrel.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/base/site_fixture.hpp"
#include "tests/support/main_menu.hpp"

class startup_fixture : public site_fixture {
  protected:
    void SetUp() override {
        site_fixture::SetUp();
        tavrel_register_classes();
        std::filesystem::copy_file(TAVREL_PROGRAM_DIR "/dberase", path("dberase"));
        app.program_folder = folder;
        app.create();
    }
    void TearDown() override {
        app.close();
        site_fixture::TearDown();
    }

    // Answers the login window as a user who types a name and a password;
    // the demo's messages for the user (the unread pop-up, the overdue
    // list), which come up once the main window shows, are closed.
    void log_in_as(const std::string& name, const std::string& pw = password) {
        ui.on_modal("w_login", [this, name, pw](rt::ui::window& w) {
            auto& login = dynamic_cast<w_login&>(w);
            ui.type(login.sle_username, name);
            ui.type(login.sle_password, pw);
            ui.press_key(rt::ui::key::enter);
        });
        main_menu::close_sign_in_messages(ui);
    }

    bool main_window_open() const { return rt::ui::find_window("w_tavro_main") != nullptr; }

    tavrel app;
};
