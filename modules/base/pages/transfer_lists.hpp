// What the transfer pages (transfers in, transfers out) and the transfer
// query windows do alike, kept in one place so that their query bars look
// and behave the same: the bar's captions, fields, store lists and calendar,
// the store codes the lists offer, the bound conditions of a search and the
// rule that hides cost figures.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/core/value.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/line.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"

namespace base {

// The pages' query bar: one row at the top, in 9-point 宋体 on the button face.
constexpr long bar_face = rt::ui::rgb(240, 240, 240);
inline const rt::font_spec bar_font{.face = "宋体", .size = 9};
void bar_caption(rt::ui::static_text& st, const char* text, int x, int width);
void bar_edit(rt::ui::single_line_edit& sle, int x, int width, int tab);
// The same in a bar of more rows, at y (captions 48 high).
void bar_caption(rt::ui::static_text& st, const char* text, int x, int y, int width);
void bar_edit(rt::ui::single_line_edit& sle, int x, int y, int width, int height, int tab);
void bar_calendar_button(rt::ui::picture_button& pb, int x, int y);
// The two lines down the bar's left edge from top to bottom, white beside grey.
void bar_edge(rt::ui::line& ln_1, rt::ui::line& ln_2, int top, int bottom);
// A store list that starts on "全部" and keeps the codes in the order added.
void bar_store_list(rt::ui::drop_down_list_box& ddlb, int x, int tab);
void bar_calendar_button(rt::ui::picture_button& pb, int x);
void bar_query_button(rt::ui::command_button& cb, int x, int tab);
// The calendar below the bar, hidden until a calendar button opens it.
void bar_calendar(rt::ui::month_calendar& ole, int x);

// A calendar button's click: the calendar on today, aimed at the start ("1")
// or the end field (`aim` keeps which), shown with the focus.
void open_calendar(rt::ui::month_calendar& ole, std::string& aim, const char* field);
// The date clicked, as "yyyymmdd", replaces the text of the aimed field,
// which is returned; the calendar is hidden.
rt::ui::single_line_edit& take_calendar_date(rt::ui::month_calendar& ole, const std::string& aim,
                                             rt::ui::single_line_edit& start, rt::ui::single_line_edit& end);

// Adds each store code of dw_cku_list to both lists, in the order read.
void add_store_codes(rt::ui::drop_down_list_box& first, rt::ui::drop_down_list_box& second);
// A store list names a store when it holds a code rather than "全部" or nothing.
bool store_chosen(const rt::ui::drop_down_list_box& ddlb);

// The conditions of a search joined with AND, their values bound in the
// order the conditions came: a value typed never becomes statement text.
struct bound_conditions {
    std::string text;
    std::vector<rt::value> params;
    void add(const char* condition, std::initializer_list<rt::value> values);
    bool empty() const { return text.empty(); }
};

// The list read with its saved SELECT and a search's bound conditions, the
// saved SELECT put back after. Without a saved SELECT (no view right) or when
// the read fails the list is left empty; a failed read says so.
void retrieve_with(rt::ui::datawindow_control& dw, const std::string& syntax, const bound_conditions& where);

// Cost figures (jhje and its captions) are hidden from a user whose rights
// say "zz" in any case, unless the user is the super user.
void apply_cost_rule(rt::ui::datawindow_control& dw);

}  // namespace base
