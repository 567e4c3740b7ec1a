// Small makers of data-window columns, so that a definition reads as a list
// of its columns: text, whole-number and money columns read from the table
// of the same name, and the names of the twenty size slots.
#pragma once

#include <string>

#include "runtime/dw/dw_object.hpp"

namespace base {

// "xh01" .. "xh20": the column of size slot n.
inline std::string slot(int n) {
    return (n < 10 ? "xh0" : "xh") + std::to_string(n);
}

inline rt::dw::column_def text_column(std::string name, int length, std::string header = {}) {
    rt::dw::column_def c;
    c.db_name = name;
    c.name = std::move(name);
    c.type = rt::value_type::string;
    c.length = length;
    c.header = std::move(header);
    return c;
}

inline rt::dw::column_def long_column(std::string name, std::string header = {}) {
    rt::dw::column_def c;
    c.db_name = name;
    c.name = std::move(name);
    c.type = rt::value_type::long_;
    c.header = std::move(header);
    return c;
}

inline rt::dw::column_def money_column(std::string name, std::string header = {}) {
    rt::dw::column_def c;
    c.db_name = name;
    c.name = std::move(name);
    c.type = rt::value_type::decimal;
    c.scale = 2;
    c.header = std::move(header);
    c.format = "#########.00";
    return c;
}

// ", xh01, xh02, ..., xh20" for a select list.
inline std::string slot_list() {
    std::string s;
    for (int n = 1; n <= 20; ++n) s += ", " + slot(n);
    return s;
}

}  // namespace base
