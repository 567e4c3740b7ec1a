// What the special-goods tests share: the demo database on the test's engine
// (requests of stores 001 and 002, points exchanges of both), store 001 on
// computer 01 with its manager 张三 signed in, a list of the requests to open
// the entry window over, the entry window run while a test's body works it,
// and requests read back on the second connection.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "modules/base/entry/lookups.hpp"
#include "modules/base/main/register.hpp"
#include "modules/giftdesk/register.hpp"
#include "modules/giftdesk/requests/w_tssp_add.hpp"
#include "tests/giftdesk/gift_site.hpp"

namespace special {

using gift::joined;
using rt::value;
using texts = std::vector<std::string>;
namespace ui = rt::ui;

// The demo's requests (陈小姐 and 刘先生 at store 001, 周女士 at 002) and
// exchanges (two at store 001, one at 002).
inline const std::string coat = "00000101000001";
inline const std::string jeans = "00000101000002";
inline const std::string scarf = "00000201000001";
inline const std::string chen_points = "00000101000001";
inline const std::string liu_points = "00000101000002";
inline const std::string zhou_points = "00000201000001";

class list_window : public ui::window {
  public:
    list_window() : window("w_tssp_list_test", ui::window_type::main) {
        dw_1.set_dataobject("dw_tssp_brow");
        dw_1.set_transaction(sqlca);
    }
    ui::datawindow_control dw_1{this, "dw_1"};
};

inline texts sorted(texts t) {
    std::sort(t.begin(), t.end());
    return t;
}

class site : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_demo()) return;
        base::register_classes();
        giftdesk::register_classes();
        open_other();
        sign_in_001();
        gs_userstatus = "店长";
        gs_module = "H3H3+H3*H3-";
        list = store_site::open_list<list_window>();
        ASSERT_NE(list, nullptr);
    }

    // Opens w_tssp_add over the list in `mode`, the list on the request `on`
    // (when given), and runs `body` while it is open; a window still open
    // after is cancelled. Returns whether it was still open.
    bool run(const std::string& mode, const std::function<void(w_tssp_add&)>& body,
             const std::string& on = "") {
        if (!on.empty()) point_list_at(on);
        return store_site::run_entry(ui, "w_tssp_add", list->dw_1, mode, "", body);
    }
    void point_list_at(const std::string& mxbh) {
        list->dw_1.retrieve();
        const long row = base::find_text(list->dw_1, "mxbh", mxbh);
        ASSERT_GT(row, 0) << mxbh;
        list->dw_1.scroll_to_row(row);
    }

    // A stored request's columns joined by "|" (null as "~"), "" for none.
    std::string stored(
        const std::string& mxbh,
        const std::string& columns = "sphh, name, size, amount, khxm, phone, mobile, fzr, riqi, ckdm, pos") {
        const std::vector<value> key{value(mxbh)};
        auto cur = other_->open_cursor("SELECT " + columns + " FROM kc_tssp WHERE mxbh = ?", key);
        EXPECT_TRUE(cur) << other_->sqlerrtext;
        return cur && cur->fetch() ? joined(cur->row()) : std::string();
    }
    std::string requests() { return snapshot({"SELECT * FROM kc_tssp ORDER BY mxbh"}); }

    // A request typed into the form as a clerk fills it.
    void type_request(w_tssp_add& w, const char* sphh = "D4004", const char* fzr = "王五") {
        for (const auto& [column, text] :
             std::vector<std::pair<const char*, const char*>>{{"sphh", sphh},
                                                              {"name", "衬衫"},
                                                              {"size", "M"},
                                                              {"amount", "2"},
                                                              {"khxm", "吴先生"},
                                                              {"mobile", "13600136000"},
                                                              {"phone", "0571-8800009"}})
            ui.type_cell(w.dw_1, 1, column, text);
        if (*fzr) ui.type_cell(w.dw_1, 1, "fzr", fzr);
        ui.click_cell(w.dw_1, 1, "bz");
    }

    // A trigger made or dropped on the second connection, after sqlca ended
    // the unit of work its reads opened (PostgreSQL would wait for it).
    void make_trigger(const std::string& name, const std::string& when, const std::string& table) {
        sqlca.rollback();
        trigger(name, when, table, "RAISE");
    }
    void drop_trigger(const std::string& name, const std::string& table) {
        sqlca.rollback();
        drop(name, table);
    }

    list_window* list = nullptr;
};

inline const auto engines = gift::engines;

}  // namespace special
