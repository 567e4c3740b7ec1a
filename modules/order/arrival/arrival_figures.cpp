/*
 * Reduces the order, stock-in and return rows of one supplier and barcode to sets with one row per
 * barcode and colour, then subtracts them slot by slot. compute works in a fixed order, because
 * the row index that gather returns for the stock-ins is needed twice: to take the returns off,
 * and to pair arrivals with ordered rows. earliest_order_date stands apart; it searches a list
 * already in memory and gives callers the start date to pass on. The four readers are members
 * refilled by each call, so calls on one instance must not overlap.
 */
#include "modules/order/arrival/arrival_figures.hpp"

#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "modules/base/dw/dw_columns.hpp"
#include "runtime/core/text.hpp"
#include "services/globals.hpp"

namespace order_lib {

namespace {

using rt::dw::datastore;
using key = std::pair<std::string, std::string>;

// The columns of the twenty slots in a set's layout.
std::vector<int> slot_columns(const datastore& ds) {
    // Position n - 1 holds the column of slot n, so the vectors of two layouts line up by position
    // even where their column numbers differ.
    std::vector<int> out;
    for (int n = 1; n <= base::size_slot_count; ++n) out.push_back(ds.column_index(base::slot(n)));
    return out;
}

// A slot's pieces among a row's items (get_items), null as 0.
std::int64_t slot_of(const std::vector<rt::value>& row, int column) {
    // A negative column or a row shorter than expected reads as 0 pieces instead of running past
    // the vector.
    return column >= 0 && std::size_t(column) < row.size() ? row[std::size_t(column)].long_or(0) : 0;
}

// Barcode and colour of a row; false when either is null.
bool key_of(const datastore& ds, long row, int barcode, int color, key& k) {
    // Only a null drops the row; an empty text that is not null still forms a key.
    rt::value b = ds.get_item(row, barcode), c = ds.get_item(row, color);
    if (b.is_null() || c.is_null()) return false;
    k = {b.string_or(""), c.string_or("")};
    return true;
}

// The rows of `from` gathered into `into` by barcode and colour: a colour's
// first row copied whole, every further row added slot by slot (null as 0).
// The sums of a colour of several rows are kept aside and written once.
std::map<key, long> gather(datastore& from, datastore& into) {
    // Maps each key to its row number in `into`; this is also the result, so callers can reach a
    // colour's row without searching.
    std::map<key, long> rows;
    struct sums {
        std::array<std::int64_t, base::size_slot_count> slot;
    };
    // Only colours with a second row get an entry here. A colour with a single row is never
    // rewritten, which is how its nulls survive.
    std::map<long, sums> added;  // by row of `into`
    const int fb = from.column_index("barcode"), fc = from.column_index("color");
    const std::vector<int> fs = slot_columns(from), is = slot_columns(into);
    // A row's items read in one walk each, not one walk per slot.
    std::vector<rt::value> row_items, kept;
    for (long r = 1; r <= from.row_count(); ++r) {
        key k;
        if (!key_of(from, r, fb, fc, k)) continue;
        auto found = rows.find(k);
        if (found == rows.end()) {
            // The copy is appended, so row_count() read after it is the new row's own number;
            // recording it before the copy would be one too low.
            from.rows_copy(r, r, rt::dw::buffer::primary, into, into.row_count() + 1,
                           rt::dw::buffer::primary);
            rows.emplace(k, into.row_count());
            continue;
        }
        // `first` is true at a colour's second row, when the sums must start from the row already
        // copied. For rows of 3, 2 and 4 pieces the second row loads 3 and adds 2, the third adds
        // 4, and 9 is written once at the end.
        auto [at, first] = added.try_emplace(found->second);
        if (first) {
            into.get_items(found->second, kept);
            for (int n = 0; n < base::size_slot_count; ++n)
                at->second.slot[std::size_t(n)] = slot_of(kept, is[n]);
        }
        from.get_items(r, row_items);
        for (int n = 0; n < base::size_slot_count; ++n)
            at->second.slot[std::size_t(n)] += slot_of(row_items, fs[n]);
    }
    std::vector<std::pair<int, rt::value>> items;
    for (const auto& [row, s] : added) {
        items.clear();
        for (int n = 0; n < base::size_slot_count; ++n)
            if (is[n] >= 0) items.emplace_back(is[n], rt::value(s.slot[std::size_t(n)]));
        into.set_items(row, items);
    }
    return rows;
}

// Restoring the SELECT first drops the condition of the previous call; without it the conditions
// would pile up on a reused reader. A failed read leaves the reader empty, so callers can go on
// without testing the result.
long retrieve_where(datastore& ds, const char* condition, std::vector<rt::value> params) {
    ds.restore_sql_select();
    ds.add_condition(condition, std::move(params));
    long n = ds.retrieve();
    if (n < 0) ds.reset();
    return n;
}

}  // namespace

rt::value earliest_order_date(const datastore& list, const rt::value& cjdm, const rt::value& barcode,
                              const rt::value& riqi) {
    if (cjdm.is_null() || barcode.is_null()) return riqi;
    const std::string s = cjdm.string_or(""), b = barcode.string_or("");
    const int c_cjdm = list.column_index("cjdm"), c_barcode = list.column_index("barcode"),
              c_riqi = list.column_index("riqi");
    rt::value earliest;
    for (long r = 1; r <= list.row_count(); ++r) {
        rt::value c = list.get_item(r, c_cjdm), g = list.get_item(r, c_barcode);
        if (c.is_null() || g.is_null() || c.string_or("") != s || g.string_or("") != b) continue;
        rt::value d = list.get_item(r, c_riqi);
        // The dates compare as text, which follows the calendar only in one fixed-width
        // year-month-day form: "2024-03-09" sorts before "2024-03-10", but "2024-3-9" sorts after
        // it.
        if (!d.is_null() && (earliest.is_null() || d.string_or("") < earliest.string_or(""))) earliest = d;
    }
    return earliest.is_null() ? riqi : earliest;
}

arrival_figures::arrival_figures() {
    for (datastore* ds : {&ds_ddmx, &ds_rkmx, &ds_thsp, &ds_thmx}) ds->set_transaction(sqlca);
}

std::int64_t arrival_figures::compute(const rt::value& cjdm, const rt::value& barcode, const rt::value& start,
                                      datastore& ordered, datastore& arrived, datastore& outstanding) {
    // The sets are emptied before the null test, so the early return cannot leave an earlier
    // line's figures in them.
    ordered.reset();
    arrived.reset();
    outstanding.reset();
    // A null matches nothing: nothing ordered, nothing outstanding.
    if (cjdm.is_null() || barcode.is_null() || start.is_null()) return 0;

    // The start date counts for orders but not for arrivals: with a start of 2024-05-01, an order
    // of that date is included and a stock-in of that date is not.
    retrieve_where(ds_ddmx, "cjdm = ? AND riqi >= ? AND barcode = ?", {cjdm, start, barcode});
    gather(ds_ddmx, ordered);
    ds_ddmx.reset();

    retrieve_where(ds_rkmx, "cjdm = ? AND riqi > ? AND barcode = ?", {cjdm, start, barcode});
    // The row numbers in this index stay valid because nothing below inserts, removes or sorts
    // rows in `arrived`.
    const std::map<key, long> arrived_rows = gather(ds_rkmx, arrived);
    ds_rkmx.reset();

    retrieve_where(ds_thsp, "cjdm = ? AND thrq > ? AND barcode = ?", {cjdm, start, barcode});
    // One return number may come back on several rows. Trimmed and kept once, "R1" and "R1 " put a
    // single value into the IN condition.
    std::set<std::string> seen;
    std::vector<rt::value> numbers;
    for (long r = 1; r <= ds_thsp.row_count(); ++r) {
        rt::value v = ds_thsp.get_item(r, "thdh");
        if (v.is_null()) continue;
        std::string n = rt::trim(v.string_or(""));
        if (seen.insert(n).second) numbers.emplace_back(n);
    }
    ds_thsp.reset();

    const std::vector<int> as = slot_columns(arrived);
    // Without a return number the read is skipped, so no IN condition is ever built from an empty
    // list.
    if (!numbers.empty()) {
        ds_thmx.restore_sql_select();
        ds_thmx.add_in_condition("thdh", numbers);
        if (ds_thmx.retrieve() < 0) ds_thmx.reset();
        const int tb = ds_thmx.column_index("barcode"), tc = ds_thmx.column_index("color");
        const std::vector<int> ts = slot_columns(ds_thmx);
        for (long r = 1; r <= ds_thmx.row_count(); ++r) {
            key k;
            if (!key_of(ds_thmx, r, tb, tc, k)) continue;
            // The return rows are read by number alone and can include other goods. This lookup
            // drops those, and also drops colours with no stock-in row, so a return by itself
            // never makes an arrival row.
            auto a = arrived_rows.find(k);
            if (a == arrived_rows.end()) continue;
            // Each result is written back at once, so the next return row starts from the reduced
            // figure: 10 arrived with returns of 3 and -2 goes to 7, then to 5.
            for (int n = 0; n < base::size_slot_count; ++n)
                arrived.set_item(a->second, as[n],
                                 rt::value(arrived.get_item(a->second, as[n]).long_or(0) -
                                           std::llabs(ds_thmx.get_item(r, ts[n]).long_or(0))));
        }
        ds_thmx.reset();
    }

    // Outstanding, in the order of the ordered rows.
    const std::vector<int> os = slot_columns(ordered), us = slot_columns(outstanding);
    const int ub = outstanding.column_index("barcode"), uc = outstanding.column_index("color");
    const int ob = ordered.column_index("barcode"), oc = ordered.column_index("color");
    std::int64_t total = 0;
    std::vector<std::pair<int, rt::value>> items;
    std::vector<rt::value> ordered_items, arrived_items;
    for (long r = 1; r <= ordered.row_count(); ++r) {
        key k;
        if (!key_of(ordered, r, ob, oc, k)) continue;
        long u = outstanding.insert_row(0);
        // The row's items in one write, each column that the layout has.
        items.clear();
        if (ub >= 0) items.emplace_back(ub, rt::value(k.first));
        if (uc >= 0) items.emplace_back(uc, rt::value(k.second));
        auto a = arrived_rows.find(k);
        ordered.get_items(r, ordered_items);
        if (a != arrived_rows.end()) arrived.get_items(a->second, arrived_items);
        for (int n = 0; n < base::size_slot_count; ++n) {
            // For a colour without arrivals arrived_items still holds the previous colour's row,
            // so the test on `a` must come before it is read.
            std::int64_t got = a == arrived_rows.end() ? 0 : slot_of(arrived_items, as[n]);
            std::int64_t left = slot_of(ordered_items, os[n]) - got;
            if (us[n] >= 0) items.emplace_back(us[n], rt::value(left));
            // With 10 and 5 ordered and 12 and 1 arrived, the slots give -2 and 4 and the total
            // grows by 2.
            total += left;
        }
        outstanding.set_items(u, items);
    }
    return total;
}

}  // namespace order_lib
