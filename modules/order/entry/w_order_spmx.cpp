#include "modules/order/entry/w_order_spmx.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "modules/order/entry/w_order_add.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/row_view.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;
using base::slot;
using rt::value;

namespace {

// The first row of a list whose colour, without the blanks around it, is the
// colour; 0 for none.
long find_colour(const rt::dw::datastore& ds, const std::string& colour) {
    const int c = ds.column_index("color");
    return ds.find([&](const rt::dw::row_view& r) { return !r.is_null(c) && rt::trim(r.text(c)) == colour; },
                   1, ds.row_count());
}

}  // namespace

w_order_spmx::w_order_spmx() : w_size_dialog("w_order_spmx", "dw_order_cmmx") {
    set_title("尺码明细");
    st_1.set_text("采购数量：");
    dw_1.set_dataobject("dw_storage_query_size");
}

void w_order_spmx::open() {
    entry_ = attach_entry<w_order_add>();
    if (!entry_) return;
    iw_barcode = ui::message().string_parm;
    if (iw_stat != "add") iw_barcode = dw2->get_item(dw2->get_row(), "barcode").string_or("");
    dw_1.add_condition("barcode = ?", {iw_barcode});
    dw_1.retrieve();
    focus_quantities();
}

// The stock is there: the size captions, a quantity row per colour and the
// quantities the line holds already.
void w_order_spmx::dw_1_retrieveend(long rows) {
    if (rows <= 0) return;
    size_captions();
    rows_per_colour();
    dw_2.set_protect("color", true);
    narrow_entry_rows();
    entered_quantities();
}

// Each size the goods has a name for is captioned with it, the others are
// hidden; the names of the order's store, else of the first store keeping
// the goods.
void w_order_spmx::size_captions() {
    std::vector<value> names(base::size_slot_count);
    const std::vector<value> params = {iw_barcode, dw1->get_item(dw1->get_row(), "ckdm")};
    if (auto cur = sqlca.open_cursor("SELECT " + base::slot_list().substr(2) +
                                         " FROM kc_spxx WHERE barcode = ? ORDER BY CASE WHEN ckdm = ? THEN 0 "
                                         "ELSE 1 END, code",
                                     params);
        cur && cur->fetch())
        names = cur->row();
    for (int n = 1; n <= base::size_slot_count; ++n) {
        const value& name = names[std::size_t(n - 1)];
        const bool named = !name.is_null() && !name.string_or("").empty();
        for (ui::datawindow_control* dw : {&dw_1, &dw_2}) {
            if (named)
                dw->set_header_text(slot(n) + "_t", name.string_or(""));
            else
                dw->set_visible(slot(n), false);
        }
        if (!named) dw_2.set_visible("compute_" + std::to_string(n), false);
    }
}

// One row per colour of the stock, each once, without the blanks around it.
void w_order_spmx::rows_per_colour() {
    for (long i = 1; i <= dw_1.row_count(); ++i) {
        const value colour = dw_1.get_item(i, "color");
        if (colour.is_null()) continue;
        const std::string c = rt::trim(colour.string_or(""));
        if (find_colour(dw_2, c) > 0) continue;
        dw_2.set_item(dw_2.insert_row(0), "color", c);
    }
}

void w_order_spmx::narrow_entry_rows() {
    dw3->set_filter([b = dw3->column_index("barcode"), barcode = iw_barcode](const rt::dw::row_view& r) {
        return !r.is_null(b) && r.text(b) == barcode;
    });
    dw3->filter();
}

// The line's size rows of a colour the stock shows fill that colour's row,
// empty cells included; a later row of the same colour wins.
void w_order_spmx::entered_quantities() {
    for (long i = 1; i <= dw3->row_count(); ++i) {
        const value colour = dw3->get_item(i, "color");
        if (colour.is_null()) continue;
        const long r = find_colour(dw_2, rt::trim(colour.string_or("")));
        if (r < 1) continue;
        for (int n = 1; n <= base::size_slot_count; ++n) dw_2.set_item(r, slot(n), dw3->get_item(i, slot(n)));
    }
}

void w_order_spmx::pb_ok_clicked() {
    dw_2.accept_text();
    std::int64_t total = 0;
    for (long i = 1; i <= dw_2.row_count(); ++i)
        for (int n = 1; n <= base::size_slot_count; ++n) total += dw_2.get_item(i, slot(n)).long_or(0);
    if (total < 1) {
        ui::message_box(box_title(), "采购数量不能为零，请重新输入!!!");
        dw_2.set_focus();
        return;
    }
    write_back();
    ui::close(*this);
}

// Every quantity row into the line's size row of its colour (a new one for a
// colour it has none of); then the line's quantity is what all its size rows
// hold, colours the stock does not show included, the order's quantity what
// its lines hold, and the pane shows the line's rows again.
void w_order_spmx::write_back() {
    narrow_entry_rows();
    for (long i = 1; i <= dw_2.row_count(); ++i) {
        const std::string c = rt::trim(dw_2.get_item(i, "color").string_or(""));
        long r = find_colour(*dw3, c);
        if (r < 1) {
            r = dw3->insert_row(0);
            dw3->set_item(r, "barcode", iw_barcode);
            dw3->set_item(r, "color", c);
        }
        for (int n = 1; n <= base::size_slot_count; ++n) dw3->set_item(r, slot(n), dw_2.get_item(i, slot(n)));
    }
    narrow_entry_rows();
    std::int64_t line_total = 0;
    for (long r = 1; r <= dw3->row_count(); ++r)
        for (int n = 1; n <= base::size_slot_count; ++n) line_total += dw3->get_item(r, slot(n)).long_or(0);
    dw3->set_filter(nullptr);
    dw3->filter();
    const long line = dw2->get_row();
    if (line > 0) dw2->set_item(line, "amount", value(line_total));
    if (dw2->row_count() > 0) dw1->set_item(dw1->get_row(), "amount", value(entry_->lines_total()));
    entry_->dw_2_rowfocuschanged();
}
