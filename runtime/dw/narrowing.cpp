/*
 * Installs a filter that owns the typed text and the column's index, then applies it at once, so
 * the list is narrowed before the call returns.
 */
#include "runtime/dw/narrowing.hpp"

#include "runtime/dw/row_view.hpp"

namespace rt::dw {

void filter_begins_with(datastore& list, std::string_view column, std::string typed, null_rows nulls) {
    const int c = list.column_index(column);
    list.set_filter([c, typed = std::move(typed), nulls](const row_view& r) {
        if (r.is_null(c) && (nulls == null_rows::hidden || !typed.empty())) return false;
        return r.text(c).substr(0, typed.size()) == typed;
    });
    list.filter();
}

}  // namespace rt::dw
