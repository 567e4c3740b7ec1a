// What the hqlink tests share: the demo database of the test's engine as head
// office (store 000) with the library's classes, a program folder of the
// test's own holding the exchange tools and templates of the build (gs_path),
// the services object on it, the second connection, and the modal windows
// run while a test's body works them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modules/base/main/register.hpp"
#include "modules/hqlink/register.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/window.hpp"
#include "services/uo_function.hpp"
#include "tests/support/engine_site.hpp"
#include "tests/support/site_keys.hpp"

namespace hqlink_test {

using dbtest::backend;
using texts = std::vector<std::string>;
namespace ui = rt::ui;
namespace fs = std::filesystem;

inline const std::string bin = TAVREL_PROGRAM_DIR;

class site : public engine_site::fixture {
  protected:
    // The demo database with `more` done on it, head office signed in as the
    // super user admin, the classes and a program folder. False when the
    // engine is not there.
    bool open_site(const std::function<void(rt::db::transaction&)>& more = {}) {
        if (!open_demo(more, {.site = "000"})) return false;
        base::register_classes();
        hqlink::register_classes();
        open_other();
        make_folder("hqlink");
        gs_path = folder;
        for (const char* tool : {"dberase", "dbshrink", "dbexpand"})
            fs::create_symlink(bin + "/" + tool, folder + "/" + tool);
        for (const char* t : {"empty.db", "out.db"}) fs::copy_file(bin + "/" + t, folder + "/" + t);
        // The site's signing key, made when it was set up.
        test_keys::site_key(folder);
        fun = std::make_unique<uo_function>();
        uo_fun = fun.get();
        gs_ckdm = "000";
        gs_pos = "01";
        as("admin", "超级用户");
        return !HasFatalFailure();
    }

    static void as(const std::string& user, const std::string& status) {
        gs_username = user;
        gs_truename = user;
        gs_userstatus = status;
    }

    void TearDown() override {
        engine_site::fixture::TearDown();
        uo_fun = nullptr;
        fun.reset();
    }

    // Runs the modal window `cls` that `opener` opens, while `body` works it;
    // a window still open after is closed. Whether the window ran.
    template <class W>
    bool run(const char* cls, const std::function<void()>& opener, const std::function<void(W&)>& body) {
        bool ran = false;
        ui.on_modal(cls, [&](ui::window& w) {
            ran = true;
            body(dynamic_cast<W&>(w));
            if (w.is_open()) ui::close(w);
        });
        opener();
        return ran;
    }
    template <class W>
    bool run(const char* cls, const std::function<void(W&)>& body) {
        return run<W>(
            cls, [cls] { ui::open(cls); }, body);
    }

    // The log lines of a module, "text" each, in order of writing.
    texts log_lines(const std::string& module) {
        texts out;
        const std::vector<rt::value> params{rt::value(module)};
        auto cur = other_->open_cursor("SELECT nr FROM sys_log WHERE mkmc = ? ORDER BY bh", params);
        if (!cur) return {"query failed: " + other_->sqlerrtext};
        while (cur->fetch()) out.push_back(cur->get(0).string_or(""));
        return out;
    }

    std::unique_ptr<uo_function> fun;
};

}  // namespace hqlink_test
