#include "modules/remove/notes/w_sfmd_brow.hpp"

#include "modules/base/entry/close_question.hpp"
#include "modules/base/entry/entry_controls.hpp"
#include "modules/base/functions/gf_log.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;
using rt::value;
using rt::dw::buffer;
using rt::dw::row_status;

namespace {

using base::box_title;

bool super_user() {
    return gs_userstatus == "超级用户";
}

}  // namespace

w_sfmd_brow::w_sfmd_brow() : window("w_sfmd_brow", ui::window_type::response) {
    place_controls();
    dw_1.set_dataobject("dw_sfmd_brow");
    if (!super_user()) dw_1.set_read_only(true);
    dw_1.rowfocuschanged = [this](long) -> long {
        dw_1_rowfocuschanged();
        return 0;
    };
    // The save tells a failed write with its own message.
    dw_1.dberror = base::silent_dberror;
    cb_yes.clicked = [this] { cb_yes_clicked(); };
    cb_cancel.clicked = [this] { base::cancel_entry(*this, lb_exit); };
    cb_add.clicked = [this] { cb_add_clicked(true); };
    cb_insert.clicked = [this] { cb_add_clicked(false); };
    cb_delete.clicked = [this] { cb_delete_clicked(); };
}

void w_sfmd_brow::place_controls() {
    set_title("始发目的地");
    place(0, 0, 2400, 1300);
    set_background_color(ui::rgb(240, 240, 240));
    gb_1.place(23, 8, 1960, 1180);
    gb_1.set_text("始发目的地：");
    dw_1.place(50, 72, 1906, 1090);
    dw_1.hscroll_bar = true;
    dw_1.vscroll_bar = true;
    dw_1.set_tab_order(10);
    struct button {
        ui::command_button* b;
        const char* text;
        int y;
    };
    int tab = 20;
    for (const button& b :
         {button{&cb_yes, "确定", 40}, button{&cb_cancel, "取消", 160}, button{&cb_add, "新增(&A)", 400},
          button{&cb_insert, "插入(&I)", 520}, button{&cb_delete, "删除(&D)", 640}}) {
        b.b->place(2030, b.y, 320, 100);
        b.b->set_text(b.text);
        b.b->set_tab_order(tab += 10);
    }
    cb_cancel.set_cancel(true);
    cb_delete.set_enabled(false);
    for (ui::control* c : controls()) c->set_font({.face = "宋体", .size = 9});
}

void w_sfmd_brow::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    dw_1.set_transaction(sqlca);
    // A list that could not be read is told and never saved over the places
    // stored.
    if (base::told_retrieve(dw_1) < 0) {
        lb_exit = true;
        ui::close(*this);
        return;
    }
    dw_1_rowfocuschanged();
    start_.take({&dw_1});
}

// Only the super user may change the list. Delete stays as it was when the
// list is empty.
void w_sfmd_brow::dw_1_rowfocuschanged() {
    if (dw_1.get_row() > 0) {
        for (ui::command_button* b : {&cb_add, &cb_insert, &cb_delete}) b->set_enabled(super_user());
        base::highlight_current_row(dw_1);
    } else if (!super_user()) {
        for (ui::command_button* b : {&cb_add, &cb_insert, &cb_delete}) b->set_enabled(false);
    } else {
        cb_add.set_enabled(true);
        cb_insert.set_enabled(true);
    }
}

// A new place at the end (Add) or before the current one (Insert, at the end
// without one); the places are then numbered 1 to n, so that a gap in the
// stored positions never gives the new place a position already taken.
void w_sfmd_brow::cb_add_clicked(bool append) {
    const long row = dw_1.insert_row(append ? 0 : std::max(0L, dw_1.get_row()));
    renumber();
    dw_1.scroll_to_row(row);
    // The first place of an empty list becomes current without moving there.
    dw_1_rowfocuschanged();
    dw_1.set_focus();
}

void w_sfmd_brow::cb_delete_clicked() {
    if (ui::message_box(box_title(), "确定删除此条记录吗???", ui::icon::question, ui::button_set::yes_no,
                        2) != 1)
        return;
    if (dw_1.get_row() > 0) dw_1.delete_row(dw_1.get_row());
    renumber();
    dw_1_rowfocuschanged();
    dw_1.set_focus();
}

void w_sfmd_brow::renumber() {
    for (long r = 1; r <= dw_1.row_count(); ++r)
        if (dw_1.get_item(r, "bh") != value(r)) dw_1.set_item(r, "bh", value(r));
}

long w_sfmd_brow::closequery() {
    if (lb_exit) return 0;
    return base::close_asking_to_save(dw_1, cb_yes, start_);
}

void w_sfmd_brow::cb_yes_clicked() {
    dw_1.accept_text();
    if (!places_written() || sqlca.commit() != rt::db::sql_ok) {
        sqlca.rollback();
        ui::message_box(box_title(), "数据更新失败!!!");
        ui::message().return_value = 1;
        return;
    }
    dw_1.reset_update();
    gf_log("始发目的地", "修改了始发目的地内容");
    lb_exit = true;
    ui::close(*this);
}

// The grid's changes on sqlca, leaving the table with exactly the grid's rows.
// A place renumbered would meet the position of one not yet rewritten, so the
// places leave their old positions first (the deleted ones and the renumbered
// ones), the others are updated where they stand, and then the renumbered and
// the new ones are written at their new positions. A row that is no longer
// where it was read fails the save, as does a position that is taken.
bool w_sfmd_brow::places_written() {
    auto touched_one = [](long rc) { return rc == rt::db::sql_ok && sqlca.sqlnrows == 1; };
    auto leave = [&](const value& bh) {
        return touched_one(sqlca.execute("DELETE FROM kc_sfmd WHERE bh = ?", {bh}));
    };
    for (long r = 1; r <= dw_1.deleted_count(); ++r) {
        const row_status s = dw_1.get_row_status(r, buffer::deleted);
        if ((s == row_status::not_modified || s == row_status::data_modified) &&
            !leave(dw_1.get_item(r, "bh", buffer::deleted, true)))
            return false;
    }
    std::vector<long> moved;
    for (long r = 1; r <= dw_1.row_count(); ++r) {
        const row_status s = dw_1.get_row_status(r);
        if (s == row_status::new_modified) {
            moved.push_back(r);
        } else if (s == row_status::data_modified) {
            const value read = dw_1.get_item(r, "bh", buffer::primary, true);
            if (dw_1.get_item(r, "bh") == read) {
                if (!touched_one(sqlca.execute(
                        "UPDATE kc_sfmd SET sfmd = ?, cs = ?, bz = ? WHERE bh = ?",
                        {dw_1.get_item(r, "sfmd"), dw_1.get_item(r, "cs"), dw_1.get_item(r, "bz"), read})))
                    return false;
            } else {
                if (!leave(read)) return false;
                moved.push_back(r);
            }
        }
    }
    for (long r : moved) {
        if (sqlca.execute("INSERT INTO kc_sfmd (bh, sfmd, cs, bz) VALUES (?, ?, ?, ?)",
                          {dw_1.get_item(r, "bh"), dw_1.get_item(r, "sfmd"), dw_1.get_item(r, "cs"),
                           dw_1.get_item(r, "bz")}) != rt::db::sql_ok)
            return false;
    }
    return true;
}
