// Retrieve: read the rows of the SELECT into the primary buffer.
#include "runtime/db/transaction.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/dw/sql_text.hpp"

namespace rt::dw {

long datastore::retrieve(std::span<const value> args) {
    if (!trans_) return fail("no transaction: call set_transaction first");
    if (def_.columns.empty()) return fail("no data-window object");
    long start = retrievestart ? retrievestart() : 0;
    if (start == 1) return 0;
    bool append = start == 2;

    bound_sql sql = bind_arguments(select_, def_.arguments, args, select_params_);
    if (!sql.error.empty()) return fail(sql.error);
    auto cur = trans_->open_cursor(sql.text, sql.params);
    if (!cur) return report_db_error(trans_->sqldbcode, trans_->sqlerrtext, sql.text, buffer::primary, 0);

    // Columns match the select list by position.
    std::size_t ncols = def_.columns.size();
    std::size_t ncur = std::min(ncols, cur->columns().size());
    std::vector<value_type> types;
    for (const auto& c : def_.columns) types.push_back(c.type);
    std::vector<dw_row> fresh;
    std::vector<value> vals(ncols);
    while (cur->fetch()) {
        for (std::size_t i = 0; i < ncur; ++i) {
            value v = cur->get(i);
            if (!v.is_null() && v.type() != types[i]) v = v.converted_to(types[i]);
            vals[i] = std::move(v);
        }
        dw_row r;
        r.cur.assign(vals);
        r.status = row_status::not_modified;
        fresh.push_back(std::move(r));
    }
    if (trans_->sqlcode == db::sql_error) return report_db_error(trans_->sqldbcode, trans_->sqlerrtext, sql.text, buffer::primary, 0);
    cur.reset();
    trans_->sqlnrows = long(fresh.size());

    if (append) {
        for (auto& r : fresh) rows_->primary.push_back(std::move(r));
    } else {
        rows_->primary = std::move(fresh);
        rows_->filter.clear();
        rows_->deleted.clear();
    }
    apply_filter_and_sort_after_retrieve();
    // Drop-down lists that nobody loaded follow the parent's transaction.
    for (auto& [name, child] : children_) {
        if (child->transaction() || child->row_count() > 0 || !child->definition().arguments.empty()) continue;
        child->set_transaction(*trans_);
        child->retrieve();
    }
    notify({change::reset});
    long n = row_count();
    if (retrieveend) retrieveend(n);
    return n;
}

void datastore::apply_filter_and_sort_after_retrieve() {
    if (filter_) filter();
    if (!sort_.empty()) sort();
}

}  // namespace rt::dw
