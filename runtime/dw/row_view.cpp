/*
 * Reads a row's current values by index or name, giving null or empty text, not an error, where
 * nothing matches.
 */
#include "runtime/dw/row_view.hpp"

#include "runtime/dw/datastore.hpp"

namespace rt::dw {

value row_view::get(int i) const {
    if (i < 0 || std::size_t(i) >= r_->cur.size()) return value();
    return r_->cur.get(std::size_t(i));
}

value row_view::get(std::string_view n) const {
    const dw_object& def = ds_->definition();
    int i = def.column_index(n);
    // A column wins over a computed field of the same name.
    if (i >= 0) return get(i);
    if (const computed_def* c = def.computed_field(n)) {
        // A summary is worked out from the data store, a row expression from this view, through
        // which it can read other fields.
        if (c->summary) return c->summary_expr ? c->summary_expr(*ds_) : value();
        return c->row_expr ? c->row_expr(*this) : value();
    }
    return value();
}

std::string_view row_view::text(int i) const {
    if (i < 0 || std::size_t(i) >= r_->cur.size()) return {};
    return r_->cur.text(std::size_t(i));
}

bool row_view::is_null(int i) const {
    return i < 0 || std::size_t(i) >= r_->cur.size() || r_->cur.is_null(std::size_t(i));
}

}  // namespace rt::dw
