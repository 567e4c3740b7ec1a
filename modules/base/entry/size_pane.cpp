/*
 * Keeps a size pane in step with the goods of the current line, both its rows and its look. Sizes
 * live in numbered slots, whose column names come from slot(n); a slot's caption is that name with
 * "_t", its total compute_n. Captions and visibility stay on the control until changed, so a
 * window has to call one of the two caption functions whenever the line's goods change.
 */
#include "modules/base/entry/size_pane.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/functions/gf_check_spmx.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/registry.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "services/globals.hpp"

namespace base {

namespace ui = rt::ui;
using base::slot;
using rt::value;

void unsized_quantity_typed(rt::dw::datastore& rows, const std::string& store, const std::string& barcode,
                            const value& xh01, const value& q, const value& mxbh) {
    if (has_size_names(xh01) || barcode.empty()) return;
    if (rows.row_count() == 0) {
        rt::dw::datastore colours("dw_storage_spxx_size");
        colours.set_transaction(sqlca);
        // Only a count of exactly 1 goes on: with no colour or several there is no telling which
        // one the pieces belong to, and the pane stays as it was.
        if (colours.retrieve({store, barcode}) != 1) return;
        const long r = rows.insert_row(0);
        rows.set_item(r, "ckdm", store);
        rows.set_item(r, "barcode", barcode);
        rows.set_item(r, "color", colours.get_item(1, "color"));
        if (!mxbh.is_null() && !mxbh.string_or("").empty()) rows.set_item(r, "mxbh", mxbh);
    }
    // Counted again because the row may have been added just above. With two or more rows nothing
    // is written.
    if (rows.row_count() == 1) rows.set_item(1, slot(1), q);
}

std::string size_column(const rt::dw::datastore& goods, long row, const std::string& size) {
    for (int n = 1; n <= size_slot_count; ++n) {
        value name = goods.get_item(row, slot(n));
        // Only the stored name is trimmed: " M " matches "M", but a size passed as "M " finds
        // nothing. A null name is skipped, while a blank one equals an empty size, which is why
        // named_size_column tests for that first.
        if (!name.is_null() && rt::trim(name.string_or("")) == size) return slot(n);
    }
    return {};
}

std::string named_size_column(const rt::dw::datastore& goods, long row, const std::string& size) {
    return size.empty() ? std::string() : size_column(goods, row, size);
}

void show_size_captions(ui::datawindow_control& sizes, const rt::dw::datastore* names, long row) {
    sizes.set_visible("heji", false);
    int n = 1;
    for (; n <= size_slot_count; ++n) {
        // Without a names row the caption is empty at n = 1, so the loop ends at once and the next
        // one hides every slot.
        const std::string caption = names && row > 0 ? names->get_item(row, slot(n)).string_or("") : "";
        if (caption.empty()) break;
        sizes.set_header_text(slot(n) + "_t", caption);
        sizes.set_visible(slot(n), true);
        sizes.set_visible("compute_" + std::to_string(n), true);
    }
    // Goes on from the slot that stopped the first loop: with names S, M, empty, L it starts at 3,
    // and L is hidden too.
    for (; n <= size_slot_count; ++n) {
        sizes.set_visible(slot(n), false);
        sizes.set_visible("compute_" + std::to_string(n), false);
    }
    sizes.set_visible("heji", true);
}

void plain_size_captions(ui::datawindow_control& sizes) {
    const auto design = rt::dw::find_object(sizes.dataobject());
    for (int n = 1; n <= size_slot_count; ++n) {
        const rt::dw::column_def* c = design ? design->column(slot(n)) : nullptr;
        // Slots the object does not define are left alone; with no object found, only heji is
        // touched.
        if (!c) continue;
        sizes.set_header_text(slot(n) + "_t", c->header);
        sizes.set_visible(slot(n), c->visible);
        if (design->computed_field("compute_" + std::to_string(n)))
            sizes.set_visible("compute_" + std::to_string(n), c->visible);
    }
    sizes.set_visible("heji", true);
}

}  // namespace base
