// Multi-line edit (`mle_`): Enter starts a new line; the text is committed
// when the focus leaves.
#pragma once

#include "runtime/ui/text_edit.hpp"

namespace rt::ui {

class multi_line_edit : public text_edit {
  public:
    using text_edit::text_edit;
    bool vscroll_bar = true;
};

}  // namespace rt::ui
