#include "modules/remove/size/w_cktb_spmx.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "modules/remove/warehouse/w_cktb_add.hpp"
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

w_cktb_spmx::w_cktb_spmx() : w_size_dialog("w_cktb_spmx", "dw_tbdj_spmx") {}

void w_cktb_spmx::open() {
    auto* entry = attach_entry<w_cktb_add>();
    if (!entry) return;
    if (entry->new_document()) {
        // A new transfer's lines have no numbers yet: the sending store's
        // stock, the rows built from its colours.
        iw_ckdm = entry->iw_ckdm;
        iw_barcode = ui::message().string_parm;
        dw_1.retrieve({iw_ckdm, iw_barcode});
    } else {
        iw_ckdm = dw1->get_item(dw1->get_row(), "rkc").string_or("");
        iw_barcode = dw2->get_item(dw2->get_row(), "barcode").string_or("");
        dw_2.add_condition("mxbh = ?", {dw2->get_item(dw2->get_row(), "mxbh")});
        dw_2.retrieve();
        dw_2.set_read_only(dw1->read_only());
        dw_1.retrieve({iw_ckdm, iw_barcode});
    }
    dw_2.set_protect("color", true);
    focus_quantities();
}

// The stock is there: captions and hidden sizes, a row per colour for a new
// transfer, and the quantities the entry window holds already.
void w_cktb_spmx::dw_1_retrieveend(long rows) {
    if (rows <= 0 || !dw3) return;
    size_captions(iw_ckdm);
    if (iw_stat == "add" || iw_stat == "copy") {
        rows_per_stock_colour();
        dw_2.set_protect("color", true);
    }
    earlier_quantities();
}

void w_cktb_spmx::show_rows_of_line(ui::datawindow_control& dw) {
    int c = dw.column_index("ckdm"), b = dw.column_index("barcode");
    std::string store = iw_ckdm, barcode = iw_barcode;
    dw.set_filter([=](const rt::dw::row_view& r) {
        return !r.is_null(c) && !r.is_null(b) && r.text(c) == store && r.text(b) == barcode;
    });
    dw.filter();
}

void w_cktb_spmx::earlier_quantities() {
    show_rows_of_line(*dw3);
    int colour = dw_2.column_index("color");
    for (long i = 1; i <= dw3->row_count(); ++i) {
        std::string c = rt::trim(dw3->get_item(i, "color").string_or(""));
        long r =
            dw_2.find([&](const rt::dw::row_view& v) { return !v.is_null(colour) && v.text(colour) == c; }, 1,
                      dw_2.row_count());
        if (r < 1) continue;
        for (int n = 1; n <= base::size_slot_count; ++n) dw_2.set_item(r, slot(n), dw3->get_item(i, slot(n)));
    }
    dw3->set_filter(nullptr);
    dw3->filter();
}

void w_cktb_spmx::pb_ok_clicked() {
    dw_2.accept_text();
    long total = 0;
    // A quantities row without a stock row at its place has no stock.
    if (!stock_checked(total, [this](long i) { return i <= dw_1.row_count() ? i : 0L; })) return;
    if (total < 1) {
        ui::message_box(box_title(), "调拔数量不能为零，请重新输入!!!");
        dw_2.set_focus();
        return;
    }
    write_back(total);
    ui::close(*this);
}

// The quantities into the entry window's size rows of this store and barcode
// (a new row for a colour it has none of), then the line's quantity and amount.
void w_cktb_spmx::write_back(long total) {
    show_rows_of_line(*dw3);
    int colour = dw3->column_index("color");
    for (long i = 1; i <= dw_2.row_count(); ++i) {
        std::string c = rt::trim(dw_2.get_item(i, "color").string_or(""));
        long r =
            dw3->find([&](const rt::dw::row_view& v) { return !v.is_null(colour) && v.text(colour) == c; }, 1,
                      dw3->row_count());
        if (r < 1) {
            r = dw3->insert_row(0);
            dw3->set_item(r, "ckdm", iw_ckdm);
            dw3->set_item(r, "barcode", iw_barcode);
            dw3->set_item(r, "color", c);
        }
        for (int n = 1; n <= base::size_slot_count; ++n) dw3->set_item(r, slot(n), dw_2.get_item(i, slot(n)));
    }
    // The price of the goods as the lines' goods list holds it; none is 0.
    rt::decimal price;
    if (rt::dw::datastore* list = dw2->get_child("barcode")) {
        int b = list->column_index("barcode");
        long g =
            list->find([&](const rt::dw::row_view& v) { return !v.is_null(b) && v.text(b) == iw_barcode; }, 1,
                       list->row_count());
        if (g > 0) price = list->get_item(g, "nsprice").decimal_or(0);
    }
    long line = dw2->get_row();
    dw2->set_item(line, "tbsl", value(total));
    dw2->set_item(line, "price", price);
    dw2->set_item(line, "tbje", rt::decimal(total) * price);
}
