// What the arrival-note tests share: the demo database of the test's engine
// with the remove module's classes, store 001 on computer 01 with its
// manager 张三 signed in, the receipt printer as a file in the test's folder,
// and the demo's arrival notes replaced by four of known dates and people:
//   D1  001  一店-二店         20240105  王五  delivered by 赵六
//   D2  001  总部仓库-一店     20240106  张三  waiting
//   D3  002  物流园-二店       20240107  李四  waiting
//   D4  001  火车站货运部-一店 20240108  张三  waiting
// The page is opened from the main window's menu, the entry window over it
// or over the till's query window, and the staff chooser is answered by
// `choose`.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "modules/base/main/register.hpp"
#include "modules/remove/notes/uo_dhgl_brow.hpp"
#include "modules/remove/notes/w_dhgl_add.hpp"
#include "modules/remove/notes/w_dhgl_query.hpp"
#include "modules/remove/notes/w_thgl_ygxz.hpp"
#include "modules/remove/register.hpp"
#include "runtime/core/files.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/support/engine_site.hpp"
#include "tests/support/store_site.hpp"

namespace dhgl {

using dbtest::backend;
using rt::value;
using texts = std::vector<std::string>;
namespace ui = rt::ui;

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
        make_folder("dhgl");
        port = folder + "/lpt1";
        exec("DELETE FROM kc_dhgl");
        struct row {
            const char *dhdh, *ckdm, *sfmd, *riqi, *jsr;
            const char* shr;
        };
        for (const row& r : {row{"D1", "001", "一店-二店", "20240105", "王五", "赵六"},
                             row{"D2", "001", "总部仓库-一店", "20240106", "张三", nullptr},
                             row{"D3", "002", "物流园-二店", "20240107", "李四", nullptr},
                             row{"D4", "001", "火车站货运部-一店", "20240108", "张三", nullptr}})
            exec(
                "INSERT INTO kc_dhgl (dhdh, ckdm, amount, sfmd, cs, jsr, czy, riqi, times, pos, drbh, isdh, "
                "shr, "
                "shrq, shsj) VALUES (?, ?, 2, ?, 1, ?, '张三', ?, '090000', '01', ?, ?, ?, ?, ?)",
                {r.dhdh, r.ckdm, r.sfmd, r.jsr, r.riqi, r.shr ? value("DR01") : value(), r.shr ? 0L : 1L,
                 r.shr ? value(r.shr) : value(), r.shr ? value(r.riqi) : value(),
                 r.shr ? value("120000") : value()});
    }

    // The main window, and a click on the menu item that opens the page.
    uo_dhgl_brow& open_page() {
        auto* page = dynamic_cast<uo_dhgl_brow*>(store_site::open_from_menu(ui, main, "到货管理"));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // Every note of the page's list (store and place "全部", nothing typed).
    void query_all(uo_dhgl_brow& page) {
        page.ddlb_2.select_item("全部");
        page.ddlb_1.select_item("全部");
        ui.click(page.cb_query);
    }

    // The staff chooser, when it opens, answered with `typed` and Yes to the
    // question about `name`; the words it was opened with are kept.
    texts chooser_words;
    void choose_typed(const std::string& typed, const std::string& name) {
        ui.on_modal("w_thgl_ygxz", [this, typed, name](ui::window& w) {
            auto& ch = dynamic_cast<w_thgl_ygxz&>(w);
            chooser_words.push_back(ch.iw_obj);
            ui.type_cell(ch.dw_1, 1, "name", typed);
            ui.expect_message("确定是:'" + name + "' 送货吗???").icon(ui::icon::question).answer(1);
            ui.click(ch.cb_yes);
        });
    }

    // The entry window, when it opens, worked by `body`; cancelled if still
    // open after.
    void on_entry(const std::function<void(w_dhgl_add&)>& body) {
        ui.on_modal("w_dhgl_add", [this, body](ui::window& w) {
            auto& add = dynamic_cast<w_dhgl_add&>(w);
            body(add);
            if (add.is_open()) ui.click(add.cb_cancel);
        });
    }
    // Fills the fields of a new note as a clerk does.
    void fill(w_dhgl_add& w, const char* route = "一店-二店", const char* handler = "王五",
              const char* pieces = "4") {
        ui.choose(w.dw_1, 1, "sfmd", route);
        ui.choose(w.dw_1, 1, "jsr", handler);
        ui.type_cell(w.dw_1, 1, "amount", pieces);
        ui.click_cell(w.dw_1, 1, "bz");
    }

    // Direct printing to the test's port file.
    void direct_printing(const value& on) {
        exec("DELETE FROM sys_option WHERE name = ?", {"直接打印"});
        exec("INSERT INTO sys_option (name, xm01, xm02) VALUES (?, ?, ?)", {"直接打印", on, port});
    }
    std::string printed() const { return rt::read_file(port).value_or(""); }

    static texts numbers(const ui::datawindow_control& dw) { return store_site::column(dw, "dhdh"); }
    long row_of(const ui::datawindow_control& dw, const std::string& dhdh) {
        for (long r = 1; r <= dw.row_count(); ++r)
            if (dw.get_item(r, "dhdh").string_or("") == dhdh) return r;
        ADD_FAILURE() << dhdh << " not listed";
        return 0;
    }

    // A stored note's columns joined by "|" (null as "~"), "" for none.
    std::string note(const std::string& dhdh, const std::string& columns) {
        const std::vector<value> key{value(dhdh)};
        auto cur = other_->open_cursor("SELECT " + columns + " FROM kc_dhgl WHERE dhdh = ?", key);
        EXPECT_TRUE(cur) << other_->sqlerrtext;
        if (!cur || !cur->fetch()) return "";
        std::string line;
        const auto values = cur->row();
        for (std::size_t i = 0; i < values.size(); ++i)
            line += (i ? "|" : "") + (values[i].is_null() ? std::string("~") : values[i].string_or(""));
        return line;
    }
    std::string notes() { return snapshot({"SELECT * FROM kc_dhgl ORDER BY dhdh"}); }
    texts log_lines() {
        texts out;
        auto cur = other_->open_cursor("SELECT mkmc, nr FROM sys_log ORDER BY bh");
        while (cur && cur->fetch())
            out.push_back(cur->get(0).string_or("") + " " + cur->get(1).string_or(""));
        return out;
    }

    // Every UPDATE (or DELETE) of kc_dhgl refused, at once or (PostgreSQL)
    // at the COMMIT.
    void refuse(const std::string& statement, bool at_commit = false) {
        sqlca.rollback();
        if (!pg()) {
            exec("CREATE TRIGGER refuse_dhgl BEFORE " + statement +
                 " ON kc_dhgl BEGIN SELECT RAISE(ABORT, "
                 "'kept'); END");
            return;
        }
        exec(
            "CREATE OR REPLACE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
            "'BEGIN RAISE EXCEPTION ''kept''; END'");
        exec(std::string(at_commit ? "CREATE CONSTRAINT TRIGGER refuse_dhgl AFTER "
                                   : "CREATE TRIGGER refuse_dhgl "
                                     "BEFORE ") +
             statement + " ON kc_dhgl " + (at_commit ? "DEFERRABLE INITIALLY DEFERRED " : "") +
             "FOR EACH ROW EXECUTE FUNCTION refuse()");
    }
    void allow() {
        sqlca.rollback();
        exec(std::string("DROP TRIGGER refuse_dhgl") + (pg() ? " ON kc_dhgl" : ""));
    }
    // The engine's own box for a refused statement comes before the page's.
    void tolerate_engine_box(const std::function<void()>& act) {
        ui.on_failure = [](const std::string&) {};
        act();
        ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
    }

    w_tavro_main* main = nullptr;
    std::string port;
};

}  // namespace dhgl
