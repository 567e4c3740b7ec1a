/*
 * Resolves an order number into the one or two spellings its rows may carry, then fills one
 * datastore with a retrieve per spelling, the exact one first.
 */
#include "modules/order/order_rows.hpp"

#include "runtime/core/text.hpp"

namespace order_lib {

std::vector<std::string> order_numbers(rt::db::transaction& t, const std::string& ddbh) {
    const std::string bare = rt::trim(ddbh);
    if (bare == ddbh) return {ddbh};
    std::vector<rt::value> held;
    // Only a count that was read and is zero adds the bare number: a failed query, an empty result
    // or a null count, read as 1, leaves the stored number alone.
    if (t.select_into("SELECT COUNT(*) FROM dd_dingdan WHERE ddbh = ?", {rt::value(bare)}, held) !=
            rt::db::sql_ok ||
        held.empty() || held[0].long_or(1) != 0)
        return {ddbh};
    return {ddbh, bare};
}

long retrieve_order(rt::db::transaction& t, rt::dw::datastore& ds, const std::string& ddbh) {
    long rows = 0;
    for (const std::string& number : order_numbers(t, ddbh)) {
        // The rows of a second number join those of the first.
        if (rows > 0) ds.retrievestart = [] { return 2L; };
        const long read = ds.retrieve({rt::value(number)});
        ds.retrievestart = nullptr;
        if (read < 0) return -1;
        rows = ds.row_count();
    }
    return rows;
}

}  // namespace order_lib
