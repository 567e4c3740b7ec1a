// Whether every list a program reads has a defined order: the database
// engines return the rows of a SELECT without ORDER BY each in an order of
// its own, so a list shows them in the order its object names (an ORDER BY
// or a sort), or it reads one row by its key.
#pragma once

#include <string>
#include <vector>

#include "runtime/core/text.hpp"
#include "runtime/dw/registry.hpp"

namespace list_order {

// Every key column compared with a retrieval argument: one row at most.
inline bool reads_one_row_by_key(const rt::dw::dw_object& d) {
    const std::string select = rt::lower(d.select);
    bool keyed = false;
    for (const rt::dw::column_def& c : d.columns) {
        if (!c.key) continue;
        keyed = true;
        if (rt::pos(select, rt::lower(c.name) + " = :") == 0) return false;
    }
    return keyed;
}

// The registered objects with a SELECT of no defined order.
inline std::vector<std::string> unordered_objects() {
    std::vector<std::string> out;
    for (const std::string& name : rt::dw::registered_names()) {
        auto d = rt::dw::find_object(name);
        if (!d || d->select.empty() || !d->sort.empty()) continue;
        if (rt::pos(rt::upper(d->select), "ORDER BY") > 0 || reads_one_row_by_key(*d)) continue;
        out.push_back(name);
    }
    return out;
}

}  // namespace list_order
