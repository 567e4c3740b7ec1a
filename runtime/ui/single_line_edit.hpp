// Single-line edit (`sle_`), such as a scan box. Enter commits a changed text
// (modified) before the key event of that same Enter runs.
#pragma once

#include "runtime/ui/text_edit.hpp"

namespace rt::ui {

class single_line_edit : public text_edit {
  public:
    using text_edit::text_edit;
    bool password = false;
    bool border = true;
};

}  // namespace rt::ui
