// What the module libraries' window tests share, whichever database they run
// on: store 001's site on the program folder's demo database, the page's list
// that an entry window is opened over, and an entry or query window run while
// the test's body works it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/main/w_tavro_main.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "runtime/ui/input.hpp"
#include "tests/base/site_fixture.hpp"
#include "tests/support/main_menu.hpp"

namespace store_site {

// The demo database in the program folder with sqlca on it: this
// installation is store 001 on computer 01, its manager 张三 signed in, and
// the classes of the module under test registered by `register_module`.
template <void (*register_module)()>
class store_001 : public site_fixture {
  protected:
    void SetUp() override {
        site_fixture::SetUp();
        register_module();
        make_demo_db();
        connect_sqlca();
        gs_ckdm = "001";
        gs_pos = "01";
        gs_truename = "张三";
        gs_userstatus = "店长";
    }
};

// The page's list window W opened and retrieved; nothing when it did not open.
template <class W>
W* open_list() {
    rt::ui::open(std::make_unique<W>());
    W* list = rt::ui::find_window<W>();
    if (list) list->dw_1.retrieve();
    return list;
}

// Opens the entry window `cls` the way its page does (gs_parm is the mode,
// the page's list the object parameter, the document's number the string
// parameter when there is one) and runs `body` while it is open; a window
// still open after is cancelled with its button `cancel`. Returns whether it
// was still open.
template <class W>
bool run_entry(rt::ui::headless_driver& ui, const char* cls, rt::ui::object& list, const std::string& mode,
               const std::string& key, const std::function<void(W&)>& body,
               const char* cancel = "cb_cancel") {
    bool ran = false, open_after = false;
    ui.on_modal(cls, [&](rt::ui::window& w) {
        auto& entry = dynamic_cast<W&>(w);
        ran = true;
        body(entry);
        open_after = entry.is_open();
        if (!open_after) return;
        if (rt::ui::control* c = entry.find_control(cancel))
            ui.click(*c);
        else
            ADD_FAILURE() << cls << " has no control " << cancel;
    });
    gs_parm = mode;
    if (key.empty())
        rt::ui::open_with_parm(cls, &list);
    else
        rt::ui::open_with_parm(cls, key, &list);
    EXPECT_TRUE(ran);
    return open_after;
}

using main_menu::open_from_menu;

// One column of every row, null as "<null>".
inline std::vector<std::string> column(const rt::dw::datastore& dw, const char* name) {
    std::vector<std::string> out;
    for (long r = 1; r <= dw.row_count(); ++r) out.push_back(dw.get_item(r, name).string_or("<null>"));
    return out;
}

// Quantities as a user types them into a size dialog's rows: per colour, the
// pieces of each size slot ({"白色", {1, 2}}: one of slot 1, two of slot 2;
// 0 types nothing).
using size_quantities = std::vector<std::pair<std::string, std::vector<long>>>;
inline void type_sizes(rt::ui::headless_driver& ui, rt::ui::datawindow_control& rows,
                       const size_quantities& q) {
    for (const auto& [colour, slots] : q) {
        long row = 0;
        for (long r = 1; r <= rows.row_count(); ++r)
            if (rows.get_item(r, "color").string_or("") == colour) row = r;
        ASSERT_GT(row, 0) << colour;
        for (std::size_t n = 0; n < slots.size(); ++n)
            if (slots[n] != 0) ui.type_cell(rows, row, base::slot(int(n + 1)), std::to_string(slots[n]));
    }
}

// Text put into a cell as a clerk does: typed key by key, or pasted whole.
inline void put_text(rt::ui::headless_driver& ui, rt::ui::datawindow_control& dw, long row,
                     const std::string& column, const std::string& text, bool pasted) {
    if (!pasted) return ui.type_cell(dw, row, column, text);
    ui.click_cell(dw, row, column);
    rt::ui::input::text_edited(dw, text);
}

// Letters and Chinese, one after the other, `n` characters.
inline std::string long_text(std::size_t n) {
    std::string t;
    for (std::size_t i = 0; i < n; ++i) t += i % 2 ? "人" : "a";
    return t;
}
// Texts past a column of 30 characters, pasted first (a paste refused whole
// would leave the field as the case before it left it).
struct long_entry {
    const char* how;
    std::string text;
    bool pasted;
};
inline std::vector<long_entry> past_30_characters() {
    return {{"31 pasted", long_text(31), true},
            {"5,000 pasted", long_text(5000), true},
            {"31 typed", long_text(31), false},
            {"5,000 typed", long_text(5000), false}};
}

// Opens a query window by class name and runs `body` while it is open.
template <class W>
void run_query_window(rt::ui::headless_driver& ui, const char* cls, const std::function<void(W&)>& body) {
    bool ran = false;
    ui.on_modal(cls, [&](rt::ui::window& w) {
        ran = true;
        body(dynamic_cast<W&>(w));
        if (w.is_open()) rt::ui::close(w);
    });
    rt::ui::open(cls);
    EXPECT_TRUE(ran);
}

}  // namespace store_site
