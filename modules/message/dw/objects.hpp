// The data-window objects of the message module, over sys_message:
//   dw_message_send     the compose form, one row by bh (:ls_bh)
//   dw_message_brow     the message list of the mailbox, the overdue list and
//                       the message page, every copy the SELECT finds
//   dw_message_display  the read-only message form of the viewer and the
//                       unread-message pop-up
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "runtime/dw/dw_object.hpp"

namespace message_lib {

rt::dw::dw_object dw_message_send();
rt::dw::dw_object dw_message_brow();
rt::dw::dw_object dw_message_display();

// Registers the objects above (again: replaces them).
void register_objects();

// The stored texts as the forms and lists show them: a "yyyymmdd" date as
// yyyy-mm-dd and an "hhmmss" time as hh:mm:ss (the first, middle and last
// characters, whatever they are); "" for an empty or null item.
std::string shown_date(const std::string& d);
std::string shown_time(const std::string& t);

// The columns of sys_message in the order named, as the objects declare them
// (nr and bz as wide as `long_text`); with their SELECT list.
struct message_select {
    std::vector<rt::dw::column_def> columns;
    std::string select;  // "SELECT bh, ... FROM sys_message"
};
message_select message_columns(std::initializer_list<const char*> order, int long_text);

// A field of a form: its column, label, box, tab order and how many
// characters it takes (0: no limit).
struct form_field {
    const char* name;
    const char* label;
    int x, y, width, height, tab;
    int limit = 0;
};
// Shows the fields on the form, every other column hidden.
void place_fields(rt::dw::dw_object& d, std::span<const form_field> fields);
// The deadline hfqx on white while a reply is asked (sfhf 1), grey otherwise.
void colour_deadline(rt::dw::dw_object& d);

}  // namespace message_lib
