#include "modules/base/functions/batched_read.hpp"

#include <algorithm>

namespace base {

bool retrieve_in_batches(rt::dw::datastore& ds, const std::string& column,
                         const std::vector<rt::value>& values, const std::function<bool()>& more) {
    ds.reset();
    bool first = true;
    // After the first batch a retrieve adds to the rows instead of replacing them.
    ds.retrievestart = [&first] { return first ? 0L : 2L; };
    bool ok = true;
    for (std::size_t at = 0; at < values.size() && ok; at += values_per_read) {
        const auto end = values.begin() + std::ptrdiff_t(std::min(values.size(), at + values_per_read));
        ds.restore_sql_select();
        ok = (!more || more()) &&
             ds.add_in_condition(column, std::vector<rt::value>(values.begin() + std::ptrdiff_t(at), end)) ==
                 1 &&
             ds.retrieve() >= 0;
        first = false;
    }
    ds.retrievestart = nullptr;
    ds.restore_sql_select();
    return ok;
}

}  // namespace base
