// w_clockin: the time clock's only window. It shows a running clock, the
// store code and this computer's POS number, the shift chooser, the staff
// kind, the swipe field and today's attendance. A staff number typed into the
// swipe field, or read from a card with F12 (or Ctrl+Z), clocks the staff
// member in, or out when a row of today is still open: the row is saved at
// once, with the minutes late, left early and worked over against the shift.
//
// A typed number is taken at the keystroke that makes it a staff number of
// the chosen kind, unless a longer staff number of that kind begins with it;
// then Enter takes it. A card's number is taken whole, at once.
#pragma once

#include <optional>
#include <string>

#include "modules/base/controls/uo_hline.hpp"
#include "runtime/core/value.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/radio_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

// Whole minutes from a count of seconds, rounded up: 61 s is 2, 1 s is 1,
// 0 s is 0, -59 s is 0 and -61 s is -1.
std::int64_t minutes_up(std::int64_t seconds);
// Seconds from one time of day to another (negative when `to` is earlier);
// whole seconds, the date plays no part.
std::int64_t seconds_after(const rt::time_of_day& from, const rt::time_of_day& to);
// A shift time: the hour in the text's first two characters, the minute in
// its last two ("08:30" and "0830" alike). Nothing for a text that gives no
// time of day.
std::optional<rt::time_of_day> shift_time(const std::string& text);

class w_clockin : public rt::ui::window {
  public:
    w_clockin();

    std::string iw_syntax;   // the attendance list's SELECT as designed
    std::int64_t iw_tq = 0;  // minutes a clock-in may come before the shift starts
    std::int64_t iw_cd = 0;  // minutes after the start past which no clock-in is taken

    rt::ui::static_text st_date{this, "st_date"};
    rt::ui::static_text st_time{this, "st_time"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::datawindow_control dw_3{this, "dw_3"};
    rt::ui::radio_button rb_6{this, "rb_6"};
    rt::ui::radio_button rb_5{this, "rb_5"};
    uo_hline uo_6{this, "uo_6"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::static_text st_pos{this, "st_pos"};
    rt::ui::static_text st_3{this, "st_3"};
    rt::ui::static_text st_ckdm{this, "st_ckdm"};
    rt::ui::static_text st_1{this, "st_1"};
    uo_hline uo_5{this, "uo_5"};
    rt::ui::datawindow_control dw_2{this, "dw_2"};
    uo_hline uo_4{this, "uo_4"};
    uo_hline uo_2{this, "uo_2"};
    uo_hline uo_1{this, "uo_1"};
    rt::ui::static_text st_status{this, "st_status"};
    rt::ui::datawindow_control dw_1{this, "dw_1"};
    rt::ui::group_box gb_1{this, "gb_1"};

    // The next attendance number of this POS number and today: this store
    // and POS number (base::attendance_number), the date "yymmdd" and a
    // serial of four digits, one above the highest of today's rows of this
    // POS number in either numbering. "" after the used-up message when
    // serial 9999 is taken.
    std::string wf_max_bh();

  protected:
    void open() override;
    void timer() override;
    long key(int key, int keyflags) override;

  private:
    // A shift of this store as the swipe reads it from dw_2.
    struct shift_row {
        std::string start, end;
        rt::decimal ts;
    };
    struct swipe_moment {
        std::string today;  // "yyyymmdd"
        rt::time_of_day now;
    };

    void lay_out();
    std::string clock_text() const;
    void retrieve_today();
    void filter_shifts(const std::string& part);
    std::optional<shift_row> find_shift(const std::string& name);

    long dw_3_itemchanged(const std::string& data);
    void sle_1_getfocus();
    // The swipe: `whole` when the number is complete (Enter, a card).
    void swipe(bool whole);
    std::string staff_name(const std::string& number);
    bool longer_number_exists(const std::string& number);
    bool clock_in(const std::string& number, const std::string& name, const swipe_moment& at,
                  std::string& status);
    void clock_out(long row, const std::string& name, const swipe_moment& at, std::string& status);
    void save(const std::string& status);

    bool focus_pending_ = false;  // a shift was chosen: the swipe field is next
};
