// The rows of a data store: primary (in view), filter (hidden by the filter)
// and delete (removed rows that the next update deletes from the database).
// Data stores that share data share one row_store.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/dw/packed_row.hpp"

namespace rt::dw {

// Row and item status as scripts read them.
enum class row_status : std::uint8_t { not_modified, data_modified, new_, new_modified };

enum class buffer { primary, filter, deleted };

const char* to_string(row_status s);

struct dw_row {
    packed_row cur;
    // The values as retrieved, kept from the row's first change on (only rows
    // that came from the database need them).
    packed_row orig;
    row_status status = row_status::new_;
    bool selected = false;

    const packed_row& original() const { return orig.empty() ? cur : orig; }
};

class datastore;

struct row_store {
    std::vector<dw_row> primary;
    std::vector<dw_row> filter;
    std::vector<dw_row> deleted;
    std::vector<datastore*> sharers;  // every data store showing these rows
    packed_row::copier originals;     // makes the rows' orig

    std::vector<dw_row>& of(buffer b) {
        return b == buffer::primary ? primary : b == buffer::filter ? filter : deleted;
    }
    const std::vector<dw_row>& of(buffer b) const {
        return b == buffer::primary ? primary : b == buffer::filter ? filter : deleted;
    }
};

}  // namespace rt::dw
