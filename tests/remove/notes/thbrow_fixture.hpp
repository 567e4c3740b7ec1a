// What the tests of the pickup notes page, the staff chooser and the query
// window share: the pickup-note site (thgl::site: the demo database of the
// test's engine, store 001's manager 张三 signed in) with the demo's notes
// replaced by five of known dates, places, handlers and collectors:
//   T1  001  一店-二店        20240105  王五  collected by 王五
//   T2  001  总部仓库-一店    20240106  张三  collected by O'Brien
//   T3  002  一店-二店        20240107  李四  collected by 50%折
//   T4  002  物流园-二店      20240108  李四  waiting
//   T5  001  火车站货运部-一店 20240108  张三  waiting
// The page is opened from the main window's menu; the staff chooser is
// answered by `choose`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "modules/remove/notes/uo_thgl_brow.hpp"
#include "modules/remove/notes/w_thgl_query.hpp"
#include "modules/remove/notes/w_thgl_ygxz.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/remove/notes/thgl_fixture.hpp"

namespace thbrow {

using rt::value;
using thgl::texts;
namespace ui = rt::ui;

class fixture : public thgl::site {
  protected:
    void SetUp() override {
        thgl::site::SetUp();
        if (HasFatalFailure() || !db_ || !db_->available()) return;
        exec("DELETE FROM kc_thgl");
        struct row {
            const char *thdh, *ckdm, *sfmd, *riqi, *jsr;
            long isth;
            const char* thr;
        };
        for (const row& r : {row{"T1", "001", "一店-二店", "20240105", "王五", 0, "王五"},
                             row{"T2", "001", "总部仓库-一店", "20240106", "张三", 0, "O'Brien"},
                             row{"T3", "002", "一店-二店", "20240107", "李四", 0, "50%折"},
                             row{"T4", "002", "物流园-二店", "20240108", "李四", 1, nullptr},
                             row{"T5", "001", "火车站货运部-一店", "20240108", "张三", 1, nullptr}})
            exec(
                "INSERT INTO kc_thgl (thdh, ckdm, amount, sfmd, cs, jsr, czy, riqi, times, pos, isth, thr, "
                "thrq, "
                "thsj) VALUES (?, ?, 2, ?, 1, ?, '张三', ?, '090000', '01', ?, ?, ?, ?)",
                {r.thdh, r.ckdm, r.sfmd, r.jsr, r.riqi, r.isth, r.thr ? value(r.thr) : value(),
                 r.thr ? value(r.riqi) : value(), r.thr ? value("120000") : value()});
    }

    // The main window, and a click on the menu item that opens the page
    // (with `where` as the item's extra condition).
    uo_thgl_brow& open_page(const std::string& where = "") {
        exec("UPDATE sys_menu SET parm = ? WHERE objectname = 'uo_thgl_brow'", {where});
        auto* page = dynamic_cast<uo_thgl_brow*>(store_site::open_from_menu(ui, main, "提货管理"));
        EXPECT_NE(page, nullptr);
        return *page;
    }

    // The query bar filled and run: store and place chosen ("" for "全部"),
    // the collector, start and end typed.
    void run_query(uo_thgl_brow& page, const std::string& store, const std::string& place,
                   const std::string& collector, const std::string& start, const std::string& end) {
        page.ddlb_2.select_item(store.empty() ? std::string("全部") : store);
        page.ddlb_1.select_item(place.empty() ? std::string("全部") : place);
        for (auto [c, text] : {std::pair<ui::control*, std::string>{&page.ddlb_3, collector},
                               {&page.sle_1, start},
                               {&page.sle_2, end}}) {
            if (text.empty())
                c->set_text("");
            else
                ui.type(*c, text, true);
        }
        ui.click(page.cb_query);
    }
    void query_all(uo_thgl_brow& page) { run_query(page, "", "", "", "", ""); }

    // The staff chooser, when it opens, answered by `answer` (which may type,
    // click and close it); the words it was opened with are kept.
    texts chooser_words;
    void choose(const std::function<void(w_thgl_ygxz&)>& answer) {
        ui.on_modal("w_thgl_ygxz", [this, answer](ui::window& w) {
            auto& ch = dynamic_cast<w_thgl_ygxz&>(w);
            chooser_words.push_back(ch.iw_obj);
            answer(ch);
            if (ch.is_open()) {
                ADD_FAILURE() << "the chooser stayed open";
                ui.click(ch.cb_cancel);
            }
        });
    }
    // The chooser answered with a staff number or a name typed, OK, and Yes
    // to the question about `name`.
    void choose_typed(const std::string& typed, const std::string& name) {
        choose([this, typed, name](w_thgl_ygxz& ch) {
            ui.type_cell(ch.dw_1, 1, "name", typed);
            ui.expect_message("确定是:'" + name + "' 提货吗???").icon(ui::icon::question).answer(1);
            ui.click(ch.cb_yes);
        });
    }

    // Records the modes in which the entry window opened, and closes it.
    texts entries;
    void record_entries(ui::datawindow_control& list) {
        ui.on_modal("w_thgl_add", [this, &list](ui::window& w) {
            auto& add = dynamic_cast<w_thgl_add&>(w);
            EXPECT_EQ(add.iw_dw, &list);
            entries.push_back(add.iw_stat);
            ui.click(add.cb_cancel);
        });
    }

    // The numbers the list shows, in its order.
    static texts numbers(const ui::datawindow_control& dw) { return store_site::column(dw, "thdh"); }
    long row_of(const ui::datawindow_control& dw, const std::string& thdh) {
        for (long r = 1; r <= dw.row_count(); ++r)
            if (dw.get_item(r, "thdh").string_or("") == thdh) return r;
        ADD_FAILURE() << thdh << " not listed";
        return 0;
    }

    // A refused write of kc_thgl: every DELETE or UPDATE ("DELETE",
    // "UPDATE") refused at once, or (PostgreSQL only) at the COMMIT.
    void refuse(const std::string& statement, bool at_commit = false) {
        // The page's reads hold a PostgreSQL unit open, which would keep the
        // trigger's DDL waiting.
        sqlca.rollback();
        if (!pg()) {
            exec("CREATE TRIGGER refuse_thgl BEFORE " + statement +
                 " ON kc_thgl BEGIN SELECT RAISE(ABORT, "
                 "'kept'); END");
            return;
        }
        exec(
            "CREATE OR REPLACE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
            "'BEGIN RAISE EXCEPTION ''kept''; END'");
        exec(std::string(at_commit ? "CREATE CONSTRAINT TRIGGER refuse_thgl AFTER "
                                   : "CREATE TRIGGER refuse_thgl "
                                     "BEFORE ") +
             statement + " ON kc_thgl " + (at_commit ? "DEFERRABLE INITIALLY DEFERRED " : "") +
             "FOR EACH ROW EXECUTE FUNCTION refuse()");
    }
    void allow() {
        sqlca.rollback();
        exec(std::string("DROP TRIGGER refuse_thgl") + (pg() ? " ON kc_thgl" : ""));
    }
    // The engine's own box for a refused statement comes before the page's.
    void tolerate_engine_box(const std::function<void()>& act) {
        ui.on_failure = [](const std::string&) {};
        act();
        ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
    }

    w_tavro_main* main = nullptr;
};

// The items of a drop-down list box, in order.
inline texts items(const ui::drop_down_list_box& d) {
    texts out;
    for (int i = 1; i <= d.total_items(); ++i) out.push_back(d.item_text(i));
    return out;
}

}  // namespace thbrow
