// The code lists (pub_code) behind the name, model (规格) and unit fields of
// the gift entry forms. Each such field's drop-down (dw_alone_record: the
// entry's name as pbc_cmnt, its code as pbc_ownr) is read afresh whenever the
// field gets the focus, from the list of the field's code type. With the
// site's option "自动保存代码" on, what is typed into such a field is looked
// up: a code of the list gives way to its name, and a name the list lacks is
// added to pub_code at once (next row number, next code of its type), in a
// unit of work of its own; a clash with another computer's addition is rolled
// back silently and tried again at the next change.
#pragma once

#include <initializer_list>
#include <string>

namespace rt::ui {
class datawindow_control;
}

namespace giftdesk {

// The code fields of a form, by column name.
using code_columns = std::initializer_list<const char*>;

// The code type of a field's label: without blanks around it, without a
// closing "：" and then ":", without blanks inside ("单    位：" gives "单位").
std::string code_type_of_label(const std::string& label);

// Whether typed codes are saved: the option row's xm01 is "1" or null; no
// row, or one that cannot be read, is off.
bool auto_save_codes();

// The code after the highest code of a type, read as a whole number (a code
// that is none counts 0): "01" in a new type, "10" after "09", "100" after
// "99". "" when the codes cannot be read.
std::string next_code(const std::string& code_type);

// A field got the focus: its drop-down list read through sqlca, a code field
// from its code type's entries, any other from its own SELECT.
void load_code_list(rt::ui::datawindow_control& form, const std::string& column, code_columns codes);

// A value typed into a field (the form's itemchanged): 0 takes it as typed,
// 2 when a code was replaced by its entry's name in the current row.
long take_typed_code(rt::ui::datawindow_control& form, const std::string& column, const std::string& typed,
                     code_columns codes);

}  // namespace giftdesk
