/*
 * Writes a transfer's panes and stock in a fixed order, after derived classes have loaded and
 * posted the stock through stock_. Size rows added for goods without sizes are remembered in
 * made_sizes_, which a rollback uses to delete them and a commit merely empties.
 */
#include "modules/base/save/transfer_save.hpp"

#include <algorithm>

#include "modules/base/dw/dw_columns.hpp"
#include "runtime/db/transaction.hpp"

namespace base {

size_slots slots_of(const rt::dw::datastore& ds, long row, rt::dw::buffer b) {
    size_slots m;
    // Slots count from 1 and the array from 0, so slot 1 lands in m[0].
    for (int n = 1; n <= size_slot_count; ++n) m[std::size_t(n - 1)] = ds.get_item(row, base::slot(n), b);
    return m;
}

transfer_save::transfer_save(rt::db::transaction& t, rt::dw::datastore& header, rt::dw::datastore& lines,
                             rt::dw::datastore& sizes)
    : document_save(t), header_(header), lines_(lines), sizes_(sizes), stock_(t) {}

long transfer_save::unsized_size_row(const std::string& store, const std::string& barcode, std::int64_t q) {
    const long c = stock_.unsized_colour_row(store, barcode);
    // Without a matching colour row, or with nothing to move, no row is added.
    if (c < 1 || q == 0) return 0;
    made_sizes_.push_back(
        append_unsized_size_row(sizes_, store, barcode, stock_.colours.get_item(c, "color"), q));
    return made_sizes_.back();
}

// The rows were added at the end, so the last one goes first.
void transfer_save::after_rollback() {
    for (auto r = made_sizes_.rbegin(); r != made_sizes_.rend(); ++r) sizes_.delete_row(*r);
    made_sizes_.clear();
}

bool transfer_save::load_stock_of(std::vector<std::string> stores, std::vector<std::string> barcodes) {
    // Sorting comes first because unique() drops only neighbouring repeats: B, A, B becomes A, B.
    for (auto* v : {&stores, &barcodes}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    if (stock_.load(stores, barcodes) == 1) return true;
    error_ = stock_.last_error();
    return fail(step::stock_load);
}

void transfer_save::sizes_unfiltered() {
    sizes_.set_filter(nullptr);
    // Clearing the condition alone is not relied on; filter() applies it, so rows hidden earlier
    // count again.
    sizes_.filter();
}

transfer_save::step transfer_save::write() {
    // A posting whose sum its column cannot hold writes nothing.
    if (stock_.overflowed()) {
        error_ = "a stock quantity would pass what its column holds";
        fail(step::goods);
        return failed();
    }
    // The stock writes report through stock_, not through a pane, so they carry their own error
    // source.
    auto stock_error = [this] { return stock_.last_error(); };
    return write_in_order({{step::header, header_},
                           {step::lines, lines_},
                           {step::sizes, sizes_},
                           {step::goods, [this] { return stock_.update_goods(); }, stock_error},
                           {step::colours, [this] { return stock_.update_colours(); }, stock_error}});
}

}  // namespace base
