// Small, careful edits of SELECT text: binding named retrieval arguments,
// adding conditions whose values stay bound, and reading the FROM table and
// the select list. Values never enter the text: every condition carries ?
// placeholders and its values travel beside it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/value.hpp"
#include "runtime/dw/dw_object.hpp"

namespace rt::dw {

struct bound_sql {
    std::string text;           // ? placeholders only
    std::vector<value> params;  // one per ?, in order
    std::string error;          // not empty when the arguments do not fit
};

// Replaces each :name by ? and binds the retrieval argument of that name;
// each ? already in the text takes the next value of `params`.
bound_sql bind_arguments(std::string_view sql, std::span<const argument_def> args,
                         std::span<const value> arg_values, std::span<const value> params);

// `sql` with `condition` added to its WHERE clause (as "WHERE (old) AND
// (condition)", or "WHERE (condition)" when there was none), before any
// GROUP BY, HAVING, ORDER BY or LIMIT.
std::string add_condition(std::string_view sql, std::string_view condition);

// "column IN (?,?,...)" for n values ("1 = 0" for none). The column name must
// be a plain identifier (optionally table-qualified); an empty result otherwise.
std::string in_list_condition(std::string_view column, std::size_t n);

// True for letters, digits and underscores with at most one point between
// two names: the only names that may be put into statement text.
bool plain_identifier(std::string_view name);
// A plain identifier without a point: a table or a column named alone.
bool plain_name(std::string_view name);

// The table after FROM when the SELECT reads exactly one table; "" otherwise.
std::string single_from_table(std::string_view sql);

// The items of the select list, trimmed.
std::vector<std::string> select_items(std::string_view sql);

}  // namespace rt::dw
