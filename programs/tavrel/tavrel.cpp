#include "programs/tavrel/tavrel.hpp"

#include <cstdio>

#include "modules/base/exchange/exchange_file.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/main/startup.hpp"
#include "modules/hqlink/receive/store_replacement.hpp"
#include "runtime/core/files.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace {

std::string main_title() {
    return "服装分销管理系统 Ver " + gs_ver;
}

}  // namespace

tavrel::tavrel() = default;

tavrel::~tavrel() {
    if (uo_fun == fun_.get()) uo_fun = nullptr;
}

void tavrel::create() {
    name_ = "tavrel";
}

bool tavrel::open(std::string_view) {
    fun_ = std::make_unique<uo_function>();
    uo_fun = fun_.get();
    gs_path = program_folder.empty() ? uo_fun->f_path() : program_folder;
    if (!single_instance()) return false;
    base::apply_branding();
    // Steps 5 to 7: the settings, the connection, and the database settings
    // window when the connection fails.
    if (!base::connect_sqlca()) {
        result_ = outcome::no_database;
        return false;
    }
    sqlca.set_autocommit(false);
    base::make_unique_indexes();
    base::drop_scale_triggers();
    base::keep_page_fill();
    erase_work_file();
    base::read_hidden_store_switch();
    base::read_store_row();
    base::read_filter_rate();
    if (!base::sign_in()) {
        result_ = outcome::no_login;
        return false;
    }
    // A settings file that cannot be read cannot remember a number.
    if (!base::take_pos_number()) {
        result_ = outcome::no_database;
        return false;
    }
    base::log_login("登录后台管理系统");
    if (!user_kind()) return false;
    ui::open("w_tavro_main");
    if (!ui::find_window("w_tavro_main")) return false;
    result_ = outcome::main_window;
    return true;
}

// Step 3: a copy whose main window is open ends this one before it connects.
bool tavrel::single_instance() {
    if (uo_fun->f_findwindow(0, main_title()) > 0) {
        // Said on the terminal too: a box on a desktop nobody looks at
        // (a virtual display) would leave the start seeming to hang.
        const std::string text = gs_inc + "服装分销管理系统已经运行!!!";
        std::fprintf(stderr, "%s\n", text.c_str());
        ui::message_box(base::box_title(), text);
        result_ = outcome::already_running;
        return false;
    }
    return true;
}

// Step 9: a work database left by an earlier run goes, and so does what a
// run killed part-way left: the tools' half-written files beside it and a
// store receive's new database beside the site's. While another program on
// this folder runs an exchange, the work database is that run's file, not a
// leftover: it stays. (No receive can run meanwhile: it needs the site's
// database to itself, and sqlca holds it.)
void tavrel::erase_work_file() {
    hqlink::store_replacement::clear_killed_run(sqlca);
    const std::string work = gs_path + "\\indata.db";
    base::exchange_lock lock;
    if (!lock.acquire(rt::native_path(gs_path)) && lock.busy()) return;
    base::erase_half_written(work);
    if (!rt::file_exists(rt::native_path(work))) return;
    uo_fun->f_run(gs_path + "\\dberase.exe", "-q -y \"" + work + "\"", true, false);
}

// Step 15.
bool tavrel::user_kind() {
    if (gs_userstatus != "一般用户") return true;
    ui::message_box(base::box_title(), "对不起，您没有权限使用!!!");
    result_ = outcome::ordinary_user;
    return false;
}

void tavrel::systemerror() {
    ui::open("w_system_error");
}

void tavrel::close() {
    if (uo_fun == fun_.get()) uo_fun = nullptr;
    fun_.reset();
    sqlca.disconnect();
}

void tavrel::destroy() {}
