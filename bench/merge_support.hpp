// What the head-office merge benches share: one table of a store's upload
// through its merge on the import's merge frame, as the import sets it up.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "bench/bench_support.hpp"
#include "modules/hqlink/import/driver/merge_frame.hpp"
#include "runtime/dw/generate.hpp"

namespace bench {

// `table` of the upload merged into head office by `merge` (the hqlink
// object dw_dnload_column must be registered), timed from the frame to its
// finish with the commit, or with `whole` from the reading of the upload's
// columns on (the whole import of the table). Seconds.
inline double merge_upload_table(rt::db::transaction& hq, rt::db::transaction& upload,
                                 const std::string& table, const hqlink::upload_info& info,
                                 const std::function<void(hqlink::merge_frame&)>& merge, bool whole = false) {
    std::chrono::steady_clock::time_point start;
    if (whole) start = start_clock();
    // The upload's columns of the table, from its catalog.
    rt::dw::datastore dw_2("dw_dnload_column"), dw_3, dw_4, dw_5, dw_6;
    dw_2.set_transaction(upload);
    dw_2.retrieve();
    dw_2.set_filter([&table](const rt::dw::row_view& v) { return v.get("pbc_tnam").string_or() == table; });
    dw_2.filter();
    std::string select;
    for (long c = 1; c <= dw_2.row_count(); ++c)
        select += (select.empty() ? "SELECT " : ",") + table + "." + dw_2.get_item(c, "pbc_cnam").string_or();
    select += " FROM " + table;
    std::string error;
    auto source = rt::dw::object_from_select(upload, select, rt::dw::presentation::grid, error);
    auto target = rt::dw::object_from_select(hq, select, rt::dw::presentation::grid, error);
    if (!source || !target) throw std::runtime_error(error);
    dw_3.set_definition(*source);
    dw_3.set_transaction(upload);
    if (dw_3.retrieve() < 0) throw std::runtime_error("the upload cannot be read");
    target->update.where = rt::dw::where_mode::key_and_modified;
    dw_4.set_definition(*target);
    dw_4.set_transaction(hq);
    if (!whole) start = start_clock();
    hqlink::merge_frame f(hq, upload, info, table, {dw_2, dw_3, dw_4, dw_5, dw_6});
    merge(f);
    if (f.finish() != hqlink::table_outcome::merged) throw std::runtime_error(f.message());
    return seconds_since(start);
}

}  // namespace bench
