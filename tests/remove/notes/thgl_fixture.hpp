// What the pickup-note tests share: the demo database of the test's engine
// (its notes and places as the tests expect them), the remove module's
// classes, store 001 on computer 01 with its manager 张三 signed in, the
// notes page's list of store 001 to open the entry window over, the receipt
// printer as a file in the test's folder, and the entry and places windows
// run while a test's body works them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "modules/base/entry/lookups.hpp"
#include "modules/base/main/register.hpp"
#include "modules/remove/notes/w_sfmd_brow.hpp"
#include "modules/remove/notes/w_thgl_add.hpp"
#include "modules/remove/register.hpp"
#include "runtime/core/files.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/window.hpp"
#include "tests/support/engine_site.hpp"
#include "tests/support/store_site.hpp"

namespace thgl {

using dbtest::backend;
using rt::value;
using texts = std::vector<std::string>;
namespace ui = rt::ui;

// The demo's notes of store 001: 王五 collected the first yesterday, the
// second waits; and the one of store 002.
inline const std::string collected = "00000101000001";
inline const std::string waiting = "00000101000002";
inline const std::string other_store = "00000201000001";

// The notes page's list as the entry window sees it: store 001's notes in
// number order.
class list_window : public ui::window {
  public:
    list_window() : window("w_thgl_list_test", ui::window_type::main) {
        dw_1.set_dataobject("dw_thgl_brow");
        dw_1.set_transaction(sqlca);
        dw_1.add_condition("ckdm = ?", {value("001")});
        dw_1.set_sort("thdh A");
    }
    ui::datawindow_control dw_1{this, "dw_1"};
};

// Values joined by "|", null as "~".
inline std::string joined(const std::vector<value>& values) {
    std::string line;
    for (std::size_t i = 0; i < values.size(); ++i)
        line += (i ? "|" : "") + (values[i].is_null() ? std::string("~") : values[i].string_or(""));
    return line;
}

class site : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_demo()) return;
        base::register_classes();
        remove_lib::register_classes();
        open_other();
        sign_in_001();
        gs_userstatus = "店长";
        gs_company = "岚川服饰一店";
        make_folder("thgl");
        port = folder + "/lpt1";
        list = store_site::open_list<list_window>();
        ASSERT_NE(list, nullptr);
    }

    // Opens w_thgl_add over the list in `mode`, the list on the note `on`
    // (when given), and runs `body` while it is open; a window still open
    // after is cancelled. Returns whether it was still open.
    bool run(const std::string& mode, const std::function<void(w_thgl_add&)>& body,
             const std::string& on = "") {
        if (!on.empty()) point_list_at(on);
        return store_site::run_entry(ui, "w_thgl_add", list->dw_1, mode, "", body);
    }
    void point_list_at(const std::string& thdh) {
        list->dw_1.retrieve();
        const long row = base::find_text(list->dw_1, "thdh", thdh);
        ASSERT_GT(row, 0) << thdh;
        list->dw_1.scroll_to_row(row);
    }

    // The places window, run while `body` works it.
    void run_places(const std::function<void(w_sfmd_brow&)>& body) {
        store_site::run_query_window<w_sfmd_brow>(ui, "w_sfmd_brow", body);
    }

    // Direct printing to the test's port file: on ("1"), off ("0"), or the
    // switch null.
    void direct_printing(const value& on) {
        exec("DELETE FROM sys_option WHERE name = ?", {"直接打印"});
        exec("INSERT INTO sys_option (name, xm01, xm02) VALUES (?, ?, ?)", {"直接打印", on, port});
    }
    std::string printed() const { return rt::read_file(port).value_or(""); }

    // A stored note, its columns joined by "|" (null as "~"), "" for none.
    std::string note(const std::string& thdh,
                     const std::string& columns =
                         "ckdm, amount, sfmd, cs, jsr, czy, riqi, pos, bz, dcbh, isth, thr, "
                         "thrq, thsj") {
        const std::vector<value> key{value(thdh)};
        auto cur = other_->open_cursor("SELECT " + columns + " FROM kc_thgl WHERE thdh = ?", key);
        EXPECT_TRUE(cur) << other_->sqlerrtext;
        return cur && cur->fetch() ? joined(cur->row()) : std::string();
    }
    texts log_lines() {
        texts out;
        auto cur = other_->open_cursor("SELECT mkmc, nr FROM sys_log ORDER BY bh");
        while (cur && cur->fetch())
            out.push_back(cur->get(0).string_or("") + " " + cur->get(1).string_or(""));
        return out;
    }
    std::string notes() { return snapshot({"SELECT * FROM kc_thgl ORDER BY thdh"}); }

    // Fills the fields of a new note as a clerk does: the route picked, the
    // handler picked, the pieces typed.
    void fill(w_thgl_add& w, const char* route = "一店-二店", const char* handler = "王五",
              const char* pieces = "4") {
        ui.choose(w.dw_1, 1, "sfmd", route);
        ui.choose(w.dw_1, 1, "jsr", handler);
        ui.type_cell(w.dw_1, 1, "amount", pieces);
        ui.click_cell(w.dw_1, 1, "bz");
    }

    list_window* list = nullptr;
    std::string port;
};

}  // namespace thgl
