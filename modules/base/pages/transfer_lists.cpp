/*
 * Places and styles the pieces of a query bar and supplies the steps of a search. One calendar
 * serves two date fields: open_calendar notes the target in aim, and take_calendar_date reads it
 * back. Conditions gathered in bound_conditions reach the list through retrieve_with.
 */
#include "modules/base/pages/transfer_lists.hpp"

#include "modules/base/functions/script_helpers.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

namespace base {

void bar_caption(ui::static_text& st, const char* text, int x, int width) {
    bar_caption(st, text, x, 244, width);
}

void bar_edit(ui::single_line_edit& sle, int x, int width, int tab) {
    // In the one-row bar this field, the calendar button (232, 64 high) and the query button (220,
    // 88 high) all centre on 264, so their positions need to change together.
    bar_edit(sle, x, 224, width, 80, tab);
}

void bar_caption(ui::static_text& st, const char* text, int x, int y, int width) {
    st.place(x, y, width, 48);
    st.set_text(text);
    st.set_font(bar_font);
    st.set_background_color(bar_face);
}

void bar_edit(ui::single_line_edit& sle, int x, int y, int width, int height, int tab) {
    sle.place(x, y, width, height);
    sle.set_tab_order(tab);
    sle.set_font(bar_font);
    sle.border = true;
}

void bar_edge(ui::line& ln_1, ui::line& ln_2, int top, int bottom) {
    ln_1.set_ends(14, top, 14, bottom);
    ln_1.set_thickness(4);
    ln_1.set_line_color(ui::rgb(255, 255, 255));
    ln_2.set_ends(23, top, 23, bottom);
    ln_2.set_thickness(4);
    ln_2.set_line_color(ui::rgb(128, 128, 128));
}

void bar_store_list(ui::drop_down_list_box& ddlb, int x, int tab) {
    ddlb.place(x, 228, 215, 952);
    ddlb.set_tab_order(tab);
    ddlb.set_font(bar_font);
    // Sorting goes off before the first item is added, so 全部 stays at the top; store_chosen
    // compares with this same text, so the two must match.
    ddlb.set_sorted(false);
    ddlb.vscroll_bar = true;
    ddlb.add_item("全部");
    ddlb.set_text("全部");
}

void bar_calendar_button(ui::picture_button& pb, int x) {
    bar_calendar_button(pb, x, 232);
}

void bar_calendar_button(ui::picture_button& pb, int x, int y) {
    pb.place(x, y, 73, 64);
    pb.set_picture_name("down.gif");
    pb.set_tip("选择日期");
}

void bar_query_button(ui::command_button& cb, int x, int tab) {
    cb.place(x, 220, 274, 88);
    cb.set_text("查询(&Q)");
    cb.set_tab_order(tab);
    cb.set_font(bar_font);
}

void bar_calendar(ui::month_calendar& ole, int x) {
    ole.place(x, 316, 1239, 592);
    ole.hide();
}

void open_calendar(ui::month_calendar& ole, std::string& aim, const char* field) {
    ole.set_value(rt::today());
    aim = field;
    ole.show();
    ole.set_focus();
}

ui::single_line_edit& take_calendar_date(ui::month_calendar& ole, const std::string& aim,
                                         ui::single_line_edit& start, ui::single_line_edit& end) {
    // Any aim other than "1" falls to the end field.
    ui::single_line_edit& field = aim == "1" ? start : end;
    field.set_text(ole.value().yyyymmdd());
    ole.hide();
    return field;
}

void add_store_codes(ui::drop_down_list_box& first, ui::drop_down_list_box& second) {
    rt::dw::datastore ds("dw_cku_list");
    ds.set_transaction(sqlca);
    ds.retrieve();
    for (long r = 1; r <= ds.row_count(); ++r) {
        std::string ckdm = ds.get_item(r, "ckdm").string_or("");
        first.add_item(ckdm);
        second.add_item(ckdm);
    }
}

bool store_chosen(const ui::drop_down_list_box& ddlb) {
    return !ddlb.text().empty() && ddlb.text() != "全部";
}

void bound_conditions::add(const char* condition, std::initializer_list<rt::value> values) {
    // Conditions are joined bare, so one containing OR needs its own parentheses; its values must
    // follow the order of its placeholders.
    text += (text.empty() ? "" : " AND ") + std::string(condition);
    params.insert(params.end(), values);
}

void retrieve_with(ui::datawindow_control& dw, const std::string& syntax, const bound_conditions& where) {
    if (syntax.empty()) {
        dw.reset();
        return;
    }
    dw.set_sql_select(syntax);
    if (!where.empty()) dw.add_condition(where.text, where.params);
    if (told_retrieve(dw) < 0) dw.reset();
    // Put back after a failed read as well, so the conditions of one search are not left in the
    // list's SELECT.
    dw.set_sql_select(syntax);
}

void apply_cost_rule(ui::datawindow_control& dw) {
    // A substring test on the lowered text, so "aZZb" counts; the columns are only hidden here,
    // not shown again for other users.
    if (rt::lower(gs_module).find("zz") == std::string::npos || gs_userstatus == "超级用户") return;
    for (const char* cost : {"jhje", "jhje_t", "jhje_f"}) dw.set_visible(cost, false);
}

}  // namespace base
