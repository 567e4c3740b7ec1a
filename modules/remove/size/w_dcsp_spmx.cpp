#include "modules/remove/size/w_dcsp_spmx.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "modules/remove/transfer_out/w_dcsp_add.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/row_view.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;
using base::slot;
using rt::value;

namespace {

long find_colour(const rt::dw::datastore& ds, const std::string& colour) {
    int c = ds.column_index("color");
    return ds.find([&](const rt::dw::row_view& v) { return !v.is_null(c) && rt::trim(v.text(c)) == colour; },
                   1, ds.row_count());
}

}  // namespace

w_dcsp_spmx::w_dcsp_spmx() : w_size_dialog("w_dcsp_spmx", "dw_dcsp_spmx") {}

void w_dcsp_spmx::open() {
    entry_ = attach_entry<w_dcsp_add>();
    if (!entry_) return;
    // "copy" is a new document as well: it takes the path of "add".
    if (entry_->new_document()) {
        iw_dcdh = entry_->iw_ckdm;
        iw_barcode = ui::message().string_parm;
    } else {
        iw_dcdh = dw1->get_item(dw1->get_row(), "dcdh").string_or("");
        const long line = dw2->get_row();
        iw_barcode = dw2->get_item(line, "barcode").string_or("");
        const std::string dcbh = dw1->get_item(dw1->get_row(), "dcbh").string_or("");
        const std::string mxbh = line > 0 ? dw2->get_item(line, "mxbh").string_or("") : "";
        if (!dcbh.empty() && !mxbh.empty()) {
            dw_2.retrieve({dcbh});
            int m = dw_2.column_index("mxbh");
            dw_2.set_filter([m, mxbh](const rt::dw::row_view& r) { return r.text(m) == mxbh; });
            dw_2.filter();
        }
        dw_2.set_read_only(dw1->read_only());
        if (iw_stat == "see") pb_ok.hide();
    }
    dw_1.retrieve({iw_dcdh, iw_barcode});
    dw_2.set_protect("color", true);
    focus_quantities();
}

// The stock is there: captions and hidden sizes, a row per colour for a new
// document, and the quantities the entry window holds already.
void w_dcsp_spmx::dw_1_retrieveend(long rows) {
    if (rows <= 0 || !dw3) return;
    size_captions(iw_dcdh);
    if (entry_->new_document()) rows_per_stock_colour();
    earlier_quantities();
}

// The entry window's size rows of this line: by store and barcode for a new
// document, the line's own rows for a saved one.
void w_dcsp_spmx::show_rows_of_line() {
    if (!entry_->new_document() && dw2->get_row() > 0) {
        entry_->filter_line_rows(dw2->get_row());
        return;
    }
    int c = dw3->column_index("ckdm"), b = dw3->column_index("barcode");
    const std::string store = rt::trim(iw_dcdh), barcode = rt::trim(iw_barcode);
    dw3->set_filter([=](const rt::dw::row_view& r) { return r.text(c) == store && r.text(b) == barcode; });
    dw3->filter();
}

void w_dcsp_spmx::earlier_quantities() {
    show_rows_of_line();
    for (long i = 1; i <= dw3->row_count(); ++i) {
        long r = find_colour(dw_2, rt::trim(dw3->get_item(i, "color").string_or("")));
        if (r < 1) continue;
        for (int n = 1; n <= base::size_slot_count; ++n) dw_2.set_item(r, slot(n), dw3->get_item(i, slot(n)));
    }
    dw3->set_filter(nullptr);
    dw3->filter();
}

void w_dcsp_spmx::pb_ok_clicked() {
    dw_2.accept_text();
    long total = 0;
    // The stock row of the same colour; a colour without one has no stock.
    const auto same_colour = [this](long i) {
        return find_colour(dw_1, rt::trim(dw_2.get_item(i, "color").string_or("")));
    };
    if (!stock_checked(total, same_colour)) return;
    if (total <= 0) {
        ui::message_box(box_title(), "调拔数量不能为零，请重新输入!!!");
        dw_2.set_focus();
        return;
    }
    write_back();
    ui::close(*this);
}

// The quantities into the line's size rows (a new row for a colour it has
// none of, belonging to the line at once), then the line's quantity and
// value from its size rows, and the header's totals.
void w_dcsp_spmx::write_back() {
    show_rows_of_line();
    const long line = dw2->get_row();
    for (long i = 1; i <= dw_2.row_count(); ++i) {
        const std::string c = rt::trim(dw_2.get_item(i, "color").string_or(""));
        long r = find_colour(*dw3, c);
        if (r < 1) {
            r = dw3->insert_row(0);
            dw3->set_item(r, "ckdm", iw_dcdh);
            dw3->set_item(r, "barcode", iw_barcode);
            dw3->set_item(r, "color", c);
            if (!entry_->new_document() && line > 0) dw3->set_item(r, "mxbh", dw2->get_item(line, "mxbh"));
        }
        for (int n = 1; n <= base::size_slot_count; ++n) dw3->set_item(r, slot(n), dw_2.get_item(i, slot(n)));
    }
    // The rows in view may have changed with the new ones: narrow again.
    show_rows_of_line();
    const value quantity = dw3->get_item(1, "compute_21");
    std::vector<value> row;
    value price(rt::decimal(0));
    if (sqlca.select_into("SELECT nsprice FROM kc_spxx WHERE ckdm = ? AND barcode = ? ORDER BY code LIMIT 1",
                          {iw_dcdh, iw_barcode}, row) == rt::db::sql_ok)
        price = row[0];
    if (line < 1) return;
    dw2->set_item(line, "amount", quantity);
    dw2->set_item(line, "money", value(rt::decimal(quantity.long_or(0))) * price);
    dw1->set_item(dw1->get_row(), "amount", dw2->get_item(1, "compute_1"));
    dw1->set_item(dw1->get_row(), "money", dw2->get_item(1, "compute_2"));
}
