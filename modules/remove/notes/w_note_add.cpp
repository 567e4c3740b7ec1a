#include "modules/remove/notes/w_note_add.hpp"

#include "modules/base/entry/close_question.hpp"
#include "modules/base/entry/entry_controls.hpp"
#include "modules/base/entry/lookups.hpp"
#include "modules/base/functions/gf_max_bh.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/slip/slip_printer.hpp"
#include "modules/remove/notes/note_slip.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/narrowing.hpp"
#include "runtime/dw/row_view.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace {

constexpr long button_face = ui::rgb(240, 240, 240);

using base::box_title;

}  // namespace

w_note_add::w_note_add(std::string class_name, const remove_lib::note_kind& k)
    : window(std::move(class_name), ui::window_type::response), kind(k) {
    place_controls();
    dw_1.set_dataobject(kind.add_object);
    cb_cancel.clicked = [this] { base::cancel_entry(*this, lb_exit); };
    cb_yes.clicked = [this] { cb_yes_clicked(); };
    pb_2.clicked = [this] { base::open_calendar(ole_1); };
    ole_1.date_clicked = [this](const std::string&) { base::take_calendar_date(ole_1, dw_1, "riqi"); };
    dw_1.key = [this](int pressed, int) -> long {
        if (pressed != ui::key::enter) return 0;
        ui::send_key(dw_1, ui::key::tab);
        return 1;
    };
    dw_1.itemfocuschanged = [this](long, const std::string& column) -> long {
        dw_1_itemfocuschanged(column);
        return 0;
    };
    dw_1.itemchanged = [this](long row, const std::string& column, const std::string& data) {
        return dw_1_itemchanged(row, column, data);
    };
    dw_1.editchanged = [this](long, const std::string& column, const std::string& data) -> long {
        dw_1_editchanged(column, data);
        return 0;
    };
    // The save tells a failed write with its own message.
    dw_1.dberror = base::silent_dberror;
}

void w_note_add::place_controls() {
    set_title(kind.noun);
    place(0, 0, 2000, 940);
    set_background_color(button_face);
    gb_1.place(23, 8, 1943, 716);
    dw_1.place(46, 52, 1897, 652);
    dw_1.border = false;
    dw_1.set_tab_order(10);
    pb_2.place(46 + 420 + 438, 52 + 280, 78, 72);
    pb_2.set_picture_name("down.gif");
    pb_2.set_tab_order(20);
    cb_1.place(23, 760, 320, 100);
    cb_1.set_text("帮助(&H)");
    cb_1.set_tab_order(50);
    cb_yes.place(1280, 760, 320, 100);
    cb_yes.set_text("确定(&Y)");
    cb_yes.set_tab_order(30);
    cb_cancel.place(1646, 760, 320, 100);
    cb_cancel.set_text("取消(&C)");
    cb_cancel.set_tab_order(40);
    cb_cancel.set_cancel(true);
    ole_1.place(480, 150, 1000, 560);
    ole_1.hide();
    for (ui::control* c : controls()) c->set_font({.face = "宋体", .size = 9});
}

void w_note_add::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    iw_stat = gs_parm;
    iw_dw = dynamic_cast<ui::datawindow_control*>(ui::message().power_object_parm);
    if (iw_dw) iw_dw_life_ = iw_dw->life();
    dw_1.set_transaction(sqlca);
    // The drop-downs' lists, so that the names of the codes held show.
    base::read_child_lists(dw_1, {"ckdm", "sfmd", "jsr", "czy"});
    if (iw_stat == "add" || iw_stat == "pos") {
        set_title("\"新增\"" + kind.noun);
        start_new_note(iw_stat == "add");
        if (iw_stat == "pos") {
            for (const std::string& fixed : {kind.number, std::string("ckdm")}) {
                dw_1.set_protect(fixed, true);
                dw_1.set_background(fixed, std::int32_t(background_color()));
            }
        }
        dw_1.set_column("sfmd");
        dw_1.set_focus();
    } else if (iw_stat == "modify") {
        set_title("\"修改\"" + kind.noun);
        iw_dh = list_number();
        // A read that fails is told itself; a note gone meanwhile is told so.
        const long found = base::told_retrieve(dw_1, {iw_dh});
        if (found == 0)
            ui::message_box(box_title(), "数据已被其它用户改变，请刷新后再执行!!!", ui::icon::exclamation);
        if (found < 1) ui::close(*this);
    } else if (iw_stat == "copy") {
        set_title("\"复制\"" + kind.noun);
        iw_dh = list_number();
        copy_note();
        dw_1.set_focus();
    } else if (iw_stat == "see") {
        set_title("查看" + kind.noun);
        iw_dh = list_number();
        if (base::told_retrieve(dw_1, {iw_dh}) < 0) {
            ui::close(*this);
            return;
        }
        dw_1.set_read_only(true);
        dw_1.set_width("amount", 517);
    }
    start_.take({&dw_1});
}

// The number of the opener's current note; "" without a list or a row.
std::string w_note_add::list_number() const {
    if (!iw_dw || iw_dw->get_row() < 1) return {};
    return iw_dw->get_item(iw_dw->get_row(), kind.number).string_or("");
}

// A new note with this store's defaults; "pos" leaves the time to the save.
void w_note_add::start_new_note(bool stamp_time) {
    const long row = dw_1.insert_row(0);
    dw_1.scroll_to_row(row);
    dw_1.set_item(row, kind.number, gf_max_bh(kind.number, kind.table, base::key_serial_width));
    dw_1.set_item(row, "riqi", rt::today().yyyymmdd());
    if (stamp_time) dw_1.set_item(row, "times", rt::hhmmss(rt::now()));
    dw_1.set_item(row, "ckdm", gs_ckdm);
    dw_1.set_item(row, "pos", gs_pos);
    dw_1.set_item(row, "czy", gs_truename);
}

// The copy is a new note: no number until one is typed, and not marked done
// whatever the source was, since only the marking may say who did it and
// when.
void w_note_add::copy_note() {
    rt::dw::datastore source(kind.add_object);
    source.set_transaction(sqlca);
    if (source.retrieve({iw_dh}) < 1) return;
    source.rows_copy(1, 1, rt::dw::buffer::primary, dw_1, 1, rt::dw::buffer::primary);
    dw_1.scroll_to_row(1);
    dw_1.set_item(1, kind.number, std::string());
    dw_1.set_item(1, kind.flag, rt::value(1L));
    for (const std::string& marking : {kind.person, kind.person_date, kind.person_time})
        dw_1.set_item(1, marking, rt::value());
}

long w_note_add::closequery() {
    if (lb_exit) return 0;
    return base::close_asking_to_save(dw_1, cb_yes, start_);
}

// --- the form's fields -----------------------------------------------------------------------

// The handler's list narrowed to this store's staff; the operator's list
// read afresh as the users' full names.
void w_note_add::dw_1_itemfocuschanged(const std::string& column) {
    rt::dw::datastore* list = dw_1.get_child(column);
    if (!list) return;
    list->set_transaction(sqlca);
    const std::string name = rt::lower(rt::trim(column));
    if (name == "jsr") {
        const int store = list->column_index("ckdm");
        list->set_filter([store, ckdm = gs_ckdm](const rt::dw::row_view& r) {
            return !r.is_null(store) && r.text(store) == ckdm;
        });
        list->filter();
    } else if (name == "czy") {
        list->set_sql_select("SELECT DISTINCT truename FROM sys_user ORDER BY truename");
        list->retrieve();
    }
}

// A route typed must be one of the places list; it brings the place's trips.
long w_note_add::dw_1_itemchanged(long row, const std::string& column, const std::string& data) {
    const std::string typed = rt::trim(data);
    if (typed.empty() || rt::lower(rt::trim(column)) != "sfmd") return 0;
    rt::dw::datastore* places = dw_1.get_child("sfmd");
    const long found = places ? base::find_text(*places, "sfmd", typed) : 0;
    if (found > 0) {
        dw_1.set_item(row, "cs", places->get_item(found, "cs"));
        return 0;
    }
    ui::message_box(box_title(), "始发目的地输入错误，请重新输入!!!");
    dw_1.set_item(row, "sfmd", std::string());
    return 2;
}

// While a route is typed its list shows the places that begin with the text
// as typed, without blanks around it.
void w_note_add::dw_1_editchanged(const std::string& column, const std::string& data) {
    if (rt::lower(rt::trim(column)) != "sfmd") return;
    if (rt::dw::datastore* places = dw_1.get_child("sfmd"))
        rt::dw::filter_begins_with(*places, "sfmd", rt::trim(data), rt::dw::null_rows::shown_untyped);
}

// Direct printing is read afresh at every slip: off, or no port, prints
// nothing, and a port that cannot be opened takes nothing, silently.
void w_note_add::wf_print() {
    const auto port = base::direct_print_port(sqlca);
    if (!port || dw_1.row_count() < 1) return;
    base::write_port(*port, remove_lib::note_slip(kind, dw_1, std::max(1L, dw_1.get_row()), gs_company));
}
