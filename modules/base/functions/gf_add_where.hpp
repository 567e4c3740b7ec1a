// gf_add_where: adds an opener's extra condition (the initial condition of a
// menu item, such as "ckc = '001' AND tbrq >= '20240101'") to a list's SELECT
// before its retrieve.
//
// The condition arrives as text from the database's menu table, so it is never
// put into the statement as it stands: it is read as a small condition
// language (columns of the list, comparisons, LIKE, IN, BETWEEN, IS NULL, AND,
// OR, NOT, parentheses, quoted texts and numbers) and rebuilt with every value
// bound. Column names must be columns of the list's own object.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/value.hpp"

namespace rt::dw {
class datastore;
}

// The condition rebuilt for the list's object: SQL text with ? placeholders
// and the values they take, or an error saying what was not understood.
struct bound_condition {
    std::string text;
    std::vector<rt::value> params;
    std::string error;
};
bound_condition gf_parse_where(const rt::dw::datastore& dw, std::string_view condition);

// Adds the condition to dw's SELECT: 1. A condition that is not understood
// gives -1, and the list is then given a condition that no row meets, so the
// retrieve that follows never lists more than the opener asked for.
long gf_add_where(rt::dw::datastore& dw, std::string_view condition);
