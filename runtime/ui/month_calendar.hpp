// Month calendar: a date the program sets (today, before showing it) and
// reads; a click on a day sets it and reports it as "yyyymmdd", the form the
// scripts write into their date fields.
#pragma once

#include <string>

#include "runtime/core/value.hpp"
#include "runtime/ui/control.hpp"

namespace rt::ui {

class month_calendar : public control {
  public:
    using control::control;

    const rt::date& value() const { return value_; }
    void set_value(const rt::date& d);

    // A day was clicked: the date as "yyyymmdd".
    event<const std::string&> date_clicked;

    bool takes_focus() const override { return true; }
    void user_click_date(const rt::date& d);

  private:
    rt::date value_;
};

}  // namespace rt::ui
