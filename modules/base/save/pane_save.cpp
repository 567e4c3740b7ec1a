/*
 * Saves a single pane, numbering its row first if a key column was given. Change flags survive the
 * write and are cleared only after the commit.
 */
#include "modules/base/save/pane_save.hpp"

#include "runtime/dw/datastore.hpp"

namespace base {

pane_save::pane_save(rt::db::transaction& t, rt::dw::datastore& pane, const char* column, const char* table)
    : document_save(t), pane_(pane) {
    if (column) key_ = key_sequence{column, table};
}

bool pane_save::number_and_post() {
    if (!key_) return true;
    // take() has already recorded the failure.
    if (!take(*key_)) return false;
    pane_.set_item(header_row(pane_), key_->column, key_->current);
    return true;
}

document_save::step pane_save::write() {
    return write_in_order({{step::header, pane_}});
}

void pane_save::after_commit() {
    pane_.reset_update();
}

}  // namespace base
