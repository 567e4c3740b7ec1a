/*
 * Gives the small tool windows their shared course: the constructor sizes the window and lays out
 * its buttons, open() takes the list from the opener's message and centres the window before
 * wf_open() fills it, and OK runs wf_ok(). The free functions also serve tool windows that don't
 * derive from w_brows_tool.
 */
#include "modules/base/browse/brows_tools.hpp"

#include "runtime/ui/app.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace base {

rt::ui::datawindow_control* tool_list() {
    // Null as well when the opener passed another kind of object, since the cast then fails.
    return dynamic_cast<rt::ui::datawindow_control*>(rt::ui::message().power_object_parm);
}

std::string column_label(const rt::dw::datastore& dw, int column) {
    const auto& c = dw.definition().columns[std::size_t(column)];
    std::string label = dw.header_text(c.name + "_t");
    return label.empty() ? c.name : label;
}

std::vector<int> shown_columns(const rt::dw::datastore& dw) {
    return dw.visible_columns();
}

void place_ok_cancel(rt::ui::window& w, rt::ui::control& ok, rt::ui::control& cancel) {
    // Width and height must be set beforehand. In a window 1500 wide OK spans 640 to 1000 and
    // Cancel 1040 to 1400.
    const int y = w.height() - 220;
    ok.place(w.width() - 860, y, 360, 100);
    ok.set_text("确定(&O)");
    ok.set_tab_order(90);
    cancel.place(w.width() - 460, y, 360, 100);
    cancel.set_text("取消(&C)");
    cancel.set_tab_order(100);
    if (auto* b = dynamic_cast<rt::ui::command_button*>(&ok)) b->set_default(true);
    if (auto* b = dynamic_cast<rt::ui::command_button*>(&cancel)) b->set_cancel(true);
    for (rt::ui::control* c : {&ok, &cancel}) c->set_font(rt::song_9());
}

w_brows_tool::w_brows_tool(std::string class_name, std::string title, int width, int height)
    : window(std::move(class_name), rt::ui::window_type::response) {
    set_title(std::move(title));
    place(0, 0, width, height);
    place_ok_cancel(*this, cb_ok, cb_cancel);
    cb_ok.clicked = [this] {
        // Without a list OK just closes the window.
        if (iw_dw) {
            wf_ok();
            iw_dw->set_focus();
        }
        rt::ui::close(*this);
    };
    cb_cancel.clicked = [this] { rt::ui::close(*this); };
}

void w_brows_tool::open() {
    iw_dw = tool_list();
    if (uo_fun) uo_fun->f_movetocenter(*this);
    wf_open();
}

}  // namespace base
