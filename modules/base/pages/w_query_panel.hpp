// w_query_panel: what the four transfer query windows share. The month
// calendar that fills the start- or the end-date field with "yyyymmdd" (it
// always opens on today, `iw_column` says which field the next click fills),
// the store codes of the store lists, the highlight of a grid's current row
// and the size pane: the colour-by-size rows of the driving grid's current
// line, captioned with the goods' size names up to the first size without a
// name, every later size hidden.
//
// The windows write nothing; their grids are filled only by their searches.
#pragma once

#include <initializer_list>
#include <string>

#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_query_panel : public rt::ui::window {
  public:
    // The SELECT of the result grid's object, without conditions; every
    // search starts from it.
    std::string iw_syntax;
    // The date field the calendar fills next: "1" start, "2" end.
    std::string iw_column = "1";

  protected:
    explicit w_query_panel(std::string class_name);

    // The panel's pieces are sized alike in every query window, in 9-point
    // 宋体: captions 260 by 64, fields 520 by 84, buttons 340 by 96; a date
    // button sits inside the right end of its (already placed) field. `left`
    // moves captions and fields right of what a window puts before them.
    struct caption_at {
        rt::ui::static_text* st;
        const char* text;
        int x, y;
    };
    struct field_at {
        rt::ui::control* c;
        int x, y, tab;
    };
    struct button_at {
        rt::ui::command_button* b;
        const char* text;
        int x, y, tab;
    };
    struct date_button_at {
        rt::ui::picture_button* pb;
        const rt::ui::single_line_edit* sle;
        int tab;
    };
    static void wf_place_captions(std::initializer_list<caption_at> captions, int left = 0);
    static void wf_place_fields(std::initializer_list<field_at> fields, int left = 0);
    static void wf_place_buttons(std::initializer_list<button_at> buttons);
    static void wf_place_date_buttons(std::initializer_list<date_button_at> buttons);

    // A calendar button: aims the calendar at the start ("1") or end ("2")
    // field, shows it at (x, y) on today's date and gives it the focus.
    void wf_show_calendar(rt::ui::month_calendar& ole, const char* column, int x, int y);
    // The date clicked, as "yyyymmdd", replaces the text of the aimed field;
    // the field filled is returned. The calendar is hidden.
    rt::ui::single_line_edit& wf_take_date(rt::ui::month_calendar& ole, rt::ui::single_line_edit& start,
                                           rt::ui::single_line_edit& end);
    // Adds each store code of dw_cku_list to both lists, in the order read.
    static void wf_add_stores(rt::ui::drop_down_list_box& first, rt::ui::drop_down_list_box& second);
    // Only the current row highlighted (nothing without one).
    static void wf_highlight(rt::ui::datawindow_control& dw);
    // The size pane `pane` for the current line of `grid`; the line's
    // document number is its drbh for transfers in, else its dcbh. Without a
    // current line the pane keeps what it shows.
    static void wf_size_pane(rt::ui::datawindow_control& grid, rt::ui::datawindow_control& pane,
                             bool transfers_in);
};
