// A read of the rows that one of many keys names, in batches: no statement
// binds more values than an engine takes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/value.hpp"
#include "runtime/dw/datastore.hpp"

namespace base {

// The most key values one statement of a batched read binds.
inline constexpr std::size_t values_per_read = 500;

// Reads into ds the rows whose `column` is one of `values`, values_per_read
// at a time: the first batch replaces ds's rows, each later one adds to
// them; no values read nothing. `more`, when given, adds ds's further
// conditions before each batch (false from it stops the read). ds's own
// SELECT stands again afterwards. False when a statement failed, with
// ds.last_error() telling why.
bool retrieve_in_batches(rt::dw::datastore& ds, const std::string& column,
                         const std::vector<rt::value>& values, const std::function<bool()>& more = {});

// The same for texts: each non-empty key once, in the order given. Keys that
// the table cannot hold (none of its rows lies in their range) are not
// gathered at all.
bool retrieve_keys(rt::dw::datastore& ds, const std::string& column, const std::vector<std::string>& keys,
                   const std::function<bool()>& more = {});

}  // namespace base
