// What the entry windows look up alike: a code's name in the site's code
// lists, a row of a list by its text or a store by its code or name, the
// drop-down lists read in full, the receiving store's list without the
// sender, and a scanned label read into goods, colour and size.
#pragma once

#include <initializer_list>
#include <string>

#include "runtime/dw/datastore.hpp"

namespace rt::ui {
class datawindow_control;
}  // namespace rt::ui

namespace base {

// The name of a code of one of the site's code lists (pub_code: "颜色",
// "尺码"); "" when there is none.
std::string code_name(const std::string& list, const std::string& code);

// The first row of a list whose text column equals the text; 0 for none.
long find_text(rt::dw::datastore& ds, const std::string& column, const std::string& text);

// The row of a store list whose code (ckdm) or, failing that, name (ckmc)
// is the typed text; 0 for none.
long find_store(rt::dw::datastore& list, const std::string& typed);

// The drop-down lists of these columns of a pane read in full on the
// program's database (a column without a list is passed over).
void read_child_lists(rt::ui::datawindow_control& dw, std::initializer_list<const char*> columns);

// The receiving store's list without the sending store (nothing when either
// is missing).
void hide_sending_store(rt::dw::datastore* list, const std::string& sending);

// A scanned label's code read for the sending store: "barcode+colour
// code+size code", with the code lists' names of its colour and size; an
// unknown colour is "不分色", an unknown size "".
struct scanned_label {
    std::string barcode;
    std::string colour;
    std::string size;
};
scanned_label read_label(const std::string& store, const std::string& text);

}  // namespace base
