// The code lists (pub_code) behind the name, specification and unit fields of
// the gift entry forms: the list a field offers, and what a value typed into
// such a field does while the site saves codes automatically (the sys_option
// row "自动保存代码", on when its xm01 is "1" or empty).
#pragma once

#include <string>

#include "runtime/ui/datawindow_control.hpp"

namespace giftdesk {

// The SELECT of the code list of a code field ("name", "size", "unit"):
// each entry's name, then its code; "" for any other field.
std::string code_list_select(const std::string& column);

// A value typed into the code field `column` of the form's current row, with
// the field's drop-down list as loaded: while codes are saved automatically, a
// code of the list is replaced by its entry's name (2: the form keeps what the
// step stored), and a name the list lacks is recorded at once as the next
// code of the field's type, committed on its own (0: the typed text stays).
// Anything else accepts the text (0).
long code_list_step(rt::ui::datawindow_control& form, const std::string& column, const std::string& data);

}  // namespace giftdesk
