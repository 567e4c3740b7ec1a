// Read access to one row for predicates (filter, find), computed columns and
// expressions. Columns are addressed by index (fast) or by name.
#pragma once

#include <string_view>

#include "runtime/core/value.hpp"
#include "runtime/dw/row_store.hpp"

namespace rt::dw {

class datastore;

class row_view {
  public:
    row_view(const datastore& ds, const dw_row& r, long row) : ds_(&ds), r_(&r), row_(row) {}

    // The value of column i; null for an index out of range.
    value get(int i) const;
    // The value of the column or computed field named n; null for an unknown name.
    value get(std::string_view n) const;
    value operator[](std::string_view n) const { return get(n); }
    // The text of string column i without a copy ("" for null and other types).
    std::string_view text(int i) const;
    bool is_null(int i) const;
    // The row number within its buffer (1-based).
    long row() const { return row_; }
    const datastore& store() const { return *ds_; }

  private:
    const datastore* ds_;
    const dw_row* r_;
    long row_;
};

}  // namespace rt::dw
