/*
 * Lets the user pick a staff member in a one-field form and returns the name to the opener through
 * close_with_return(). open() keeps the opener's text and reads the form; while the user types, a
 * complete staff number is replaced by its name. OK insists on a name and a confirmation before it
 * closes.
 */
#include "modules/remove/notes/w_thgl_ygxz.hpp"

#include "modules/base/functions/script_helpers.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/row_view.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace {

using base::box_title;

}  // namespace

w_thgl_ygxz::w_thgl_ygxz() : window("w_thgl_ygxz", ui::window_type::response) {
    set_title("送货员选择");
    place(0, 0, 1420, 420);
    set_background_color(ui::rgb(240, 240, 240));
    gb_1.place(27, 12, 960, 260);
    gb_1.set_text("送货员：");
    dw_1.place(69, 110, 880, 110);
    dw_1.set_dataobject("dw_ygxx_ddlblist");
    dw_1.border = false;
    dw_1.set_tab_order(10);
    cb_yes.place(1040, 40, 320, 100);
    cb_yes.set_text("确定");
    cb_yes.set_default(true);
    cb_yes.set_tab_order(20);
    cb_cancel.place(1040, 172, 320, 100);
    cb_cancel.set_text("取消");
    cb_cancel.set_cancel(true);
    cb_cancel.set_tab_order(30);
    for (ui::control* c : controls()) c->set_font({.face = "宋体", .size = 9});

    cb_yes.clicked = [this] { cb_yes_clicked(); };
    // The empty string tells the opener that nobody was chosen; OK never returns it.
    cb_cancel.clicked = [this] { ui::close_with_return(*this, ""); };
    dw_1.editchanged = [this](long, const std::string&, const std::string& data) -> long {
        dw_1_editchanged(data);
        return 0;
    };
}

void w_thgl_ygxz::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    iw_obj = rt::trim(ui::message().string_parm);
    dw_1.set_transaction(sqlca);
    dw_1.retrieve();
    dw_1.set_column("name");
    dw_1.set_focus();
}

// A typed staff number, compared as a value with the list's numbers, puts
// the first matching staff member's name into the field.
void w_thgl_ygxz::dw_1_editchanged(const std::string& data) {
    // Runs on each edit and matches the whole text: "7" finds neither "07" nor "71". Without a
    // match the typed text stays as it is.
    const std::string typed = rt::trim(data);
    if (typed.empty()) return;
    rt::dw::datastore* staff = dw_1.get_child("name");
    if (!staff) return;
    const int ygbh = staff->column_index("ygbh");
    const long found = staff->find(
        [ygbh, &typed](const rt::dw::row_view& r) { return !r.is_null(ygbh) && r.text(ygbh) == typed; }, 1,
        staff->row_count());
    if (found < 1) return;
    const std::string name = staff->get_item(found, "name").string_or("");
    // The name goes into the row and into the edit field as well; otherwise the digits still
    // standing there would replace it at the next accept_text().
    dw_1.set_item(dw_1.get_row(), "name", name);
    dw_1.set_text(name);
}

void w_thgl_ygxz::cb_yes_clicked() {
    // Brings a pending edit into the row before the name is read from it.
    dw_1.accept_text();
    const std::string name = dw_1.get_item(dw_1.get_row(), "name").string_or("");
    if (name.empty()) {
        ui::message_box(box_title(), "送货员不能为空，请重新选择!!!");
        dw_1.set_focus();
        return;
    }
    if (ui::message_box(box_title(), "确定是:'" + name + "' " + iw_obj + "货吗???", ui::icon::question,
                        ui::button_set::yes_no, 1) != 1) {
        dw_1.set_focus();
        return;
    }
    ui::close_with_return(*this, name);
}
