// What the message module's tests share: the demo database of the test's
// engine with the messages a test stores itself, the module's classes, a
// signed-in user of store 001 on computer 01, a list window over the messages
// to open the compose window from, and the windows run while a test's body
// works them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modules/base/main/register.hpp"
#include "modules/message/register.hpp"
#include "modules/message/w_message_send.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/window.hpp"
#include "tests/support/engine_site.hpp"

namespace message_test {

using dbtest::backend;
using texts = std::vector<std::string>;
namespace ui = rt::ui;

// One copy of a message as a test stores it; what it leaves out is null.
struct copy {
    std::string bh;
    std::string sjr = "lisi";
    std::string fjr = "zhangsan";
    std::string tag = "N";
    rt::value obh;
    rt::value sfhf = 0L;
    rt::value hfqx;
    rt::value hfzt = 0L;
    std::string zt = "主题";
    std::string rq = "20240105";
    std::string zrr = "张三";
    rt::value hfrq;
};

// A window with a list of messages, as the mailbox and the pop-up are for the
// compose window: its current row is the message opened on.
class list_window : public ui::window {
  public:
    list_window() : window("w_message_list_test", ui::window_type::main) {
        dw_1.set_dataobject("dw_message_brow");
    }
    ui::datawindow_control dw_1{this, "dw_1"};
};

class site : public engine_site::fixture {
  protected:
    // The demo without its messages (unless kept), the classes, the second
    // connection and zhangsan signed in at store 001. False when the engine is
    // not there.
    bool open_site(bool keep_demo_messages = false) {
        if (!open_demo([keep_demo_messages](rt::db::transaction& tx) {
                if (!keep_demo_messages) {
                    ASSERT_EQ(tx.execute("DELETE FROM sys_message"), 0);
                }
            }))
            return false;
        base::register_classes();
        message_lib::register_classes();
        open_other();
        as("zhangsan");
        gs_ckdm = "001";
        gs_pos = "01";
        return !HasFatalFailure();
    }

    static void as(const std::string& user) {
        gs_username = user;
        gs_userstatus = "店长";
    }

    void store(const copy& c) {
        exec(
            "INSERT INTO sys_message (bh, sjr, fjr, zt, nr, rq, sj, at, tag, zrr, sfhf, hfqx, hfzt, hfrq, "
            "obh) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {c.bh, c.sjr, c.fjr, c.zt, "内容", c.rq, "093000", 0L, c.tag, c.zrr, c.sfhf, c.hfqx, c.hfzt,
             c.hfrq, c.obh});
    }
    // Both copies of a message: the sender copy `bh` and the recipient copy
    // `bh`+"R" pointing at it.
    void store_message(const std::string& bh, copy c = {}) {
        c.bh = bh;
        c.tag = "O";
        store(c);
        c.bh = bh + "R";
        c.tag = "N";
        c.obh = rt::value(bh);
        store(c);
    }

    // The rows of sys_message, one line each: "bh|sjr|fjr|tag|obh|hfzt" in bh order.
    texts copies(const std::string& columns = "bh, tag, obh, hfzt") {
        texts out;
        auto cur = other_->open_cursor("SELECT " + columns + " FROM sys_message ORDER BY bh");
        if (!cur) return {"query failed: " + other_->sqlerrtext};
        while (cur->fetch()) {
            std::string line;
            for (const rt::value& v : cur->row()) line += (line.empty() ? "" : "|") + v.string_or("<null>");
            out.push_back(line);
        }
        return out;
    }

    // The list window, its current row the copy `bh` ("" for none).
    list_window* list_on(const std::string& bh) {
        auto* list = ui::find_window<list_window>();
        if (!list) {
            ui::open(std::make_unique<list_window>());
            list = ui::find_window<list_window>();
        }
        list->dw_1.set_transaction(sqlca);
        list->dw_1.restore_sql_select();
        list->dw_1.add_condition("bh = ?", {bh});
        list->dw_1.retrieve();
        return list;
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

    // The compose window in `mode` over the list's copy `bh`.
    bool compose(const std::string& mode, const std::string& bh,
                 const std::function<void(w_message_send&)>& body) {
        list_window* list = list_on(bh);
        return run<w_message_send>(
            "w_message_send",
            [&] {
                gs_parm = mode;
                ui::open_with_parm("w_message_send", &list->dw_1, list);
            },
            body);
    }

    // Fills the form as a user does, each field typed (the recipient chosen).
    void fill(w_message_send& w, const std::string& sjr, const std::string& zt, const std::string& nr,
              const std::string& zrr, const std::string& hfqx) {
        if (!sjr.empty()) ui.choose(w.dw_1, 1, "sjr", sjr);
        if (!zt.empty()) ui.type_cell(w.dw_1, 1, "zt", zt);
        if (!nr.empty()) ui.type_cell(w.dw_1, 1, "nr", nr);
        if (!zrr.empty()) ui.type_cell(w.dw_1, 1, "zrr", zrr);
        if (!hfqx.empty()) ui.type_cell(w.dw_1, 1, "hfqx", hfqx);
    }
};

}  // namespace message_test
