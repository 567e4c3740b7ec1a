// upper_case_edit: a one-line edit that holds its letters in capitals, as
// goods numbers are written (the query bars' goods-number boxes).
#pragma once

#include <string>

#include "runtime/ui/single_line_edit.hpp"

class upper_case_edit : public rt::ui::single_line_edit {
  public:
    using single_line_edit::single_line_edit;
    bool user_edit(const std::string& text) override;
};
