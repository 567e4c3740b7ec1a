/*
 * Runs the signed-in user's mailbox, where choosing a folder reloads the list and the current row
 * decides what can be viewed, forwarded or exported. open() selects the inbox and loads it;
 * wf_load builds dw_1 anew for a folder and then sets the buttons through dw_1_rowfocuschanged.
 */
#include "modules/message/w_message.hpp"

#include "modules/base/browse/uf_save_dw_as_excel.hpp"
#include "modules/message/message_form.hpp"
#include "modules/message/w_message_display.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

w_message::w_message() : window("w_message", ui::window_type::response) {
    message_lib::set_up_window(*this, "我的沟通信息", 3600, 1560);
    message_lib::place_button(cb_send, "撰写信息(&N)", 3180, 40, 20);
    message_lib::place_button(cb_see, "查看信息(&E)", 3180, 170, 30);
    message_lib::place_button(cb_return, "转发信息(&T)", 3180, 300, 40);
    message_lib::place_button(cb_excel, "导出EXCEL", 3180, 430, 50);
    for (ui::command_button* b : {&cb_see, &cb_return, &cb_excel}) b->set_enabled(false);
    plb_1.place(30, 40, 340, 1400);
    plb_1.set_sorted(false);
    plb_1.set_tab_order(10);
    // The folders have no caption but their pictures.
    plb_1.add_item(" ", plb_1.add_picture("inbox.gif"));
    // The order of the two items is the folder number: selectionchanged hands the position to
    // wf_load, where 2 means the outbox.
    plb_1.add_item(" ", plb_1.add_picture("outbox.gif"));
    dw_1.place(400, 40, 2740, 1400);
    dw_1.hscroll_bar = true;
    dw_1.vscroll_bar = true;
    dw_1.set_tab_order(60);
    message_lib::set_fonts(*this);

    plb_1.selectionchanged = [this](int index) { wf_load(index); };
    ui::extend_function(dw_1.rowfocuschanged, [this](long) -> long {
        dw_1_rowfocuschanged();
        return 0;
    });
    ui::extend_function(dw_1.doubleclicked, [this](long, const std::string&) -> long {
        cb_see.clicked();
        return 0;
    });
    cb_see.clicked = [this] { message_lib::view_current(dw_1, this); };
    cb_return.clicked = [this] { wf_compose("return"); };
    cb_send.clicked = [this] { wf_compose("send"); };
    cb_excel.clicked = [this] { uf_save_dw_as_excel(dw_1); };
}

void w_message::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    plb_1.select_item(1);
    wf_load(1);
}

void w_message::wf_load(int folder) {
    dw_1.set_redraw(false);
    // The object afresh: no rows, SELECT or hidden column of the last folder.
    dw_1.set_dataobject("dw_message_brow");
    dw_1.set_transaction(sqlca);
    dw_1.set_read_only(true);
    // Names are stored in capitals, so the signed-in name is raised before it is compared.
    const std::string me = rt::upper(gs_username);
    if (folder == 2) {
        dw_1.set_visible("fjr", false);
        // Both copies of a message name its sender; without the tag test each sent message would
        // be listed twice.
        dw_1.add_condition("fjr = ? AND tag = ?", {me, "O"});
    } else {
        dw_1.set_visible("sjr", false);
        dw_1.add_condition("sjr = ? AND (tag = ? OR tag = ?)", {me, "N", "ON"});
    }
    dw_1.retrieve();
    // Called by hand so that an empty folder also switches the row buttons off.
    dw_1_rowfocuschanged();
    dw_1.set_focus();
    dw_1.set_redraw(true);
}

void w_message::dw_1_rowfocuschanged() {
    const bool row = dw_1.get_row() >= 1;
    for (ui::command_button* b : {&cb_see, &cb_return, &cb_excel}) b->set_enabled(row);
}

void w_message::wf_compose(const char* mode) {
    // Set before the open, because w_message_send takes its mode from gs_parm while opening.
    // "return" then reads the current row of dw_1; "send" starts an empty form.
    gs_parm = mode;
    ui::open_with_parm("w_message_send", &dw_1, this);
}
