/*
 * Edits one transfer line's quantities per colour and size beside the stock of store iw_ckdm.
 * Opening borrows the panes of the open w_cktb_add, and retrieving the stock runs
 * dw_1_retrieveend, which sets the captions and fills dw_2 with what the entry window already
 * holds. OK checks dw_2 against dw_1 and copies it back into those panes; this code writes nothing
 * to the database. The panes belong to the entry window, so it must stay open as long as the
 * dialog does.
 */
#include "modules/remove/w_cktb_spmx.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "modules/remove/w_cktb_add.hpp"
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

w_cktb_spmx::w_cktb_spmx() : window("w_cktb_spmx", ui::window_type::response) {
    place_controls();
    dw_1.set_dataobject("dw_storage_spxx_size");
    dw_2.set_dataobject("dw_tbdj_spmx");
    dw_1.set_read_only(true);
    dw_1.retrieveend = [this](long rows) { dw_1_retrieveend(rows); };
    // A size cell that holds no number is empty at once.
    dw_2.editchanged = [this](long, const std::string& column, const std::string& data) -> long {
        if (rt::lower(column).rfind("xh", 0) != 0) return 0;
        // The null reads as 0 in stock_checked, so a cell cleared this way counts as no pieces.
        if (rt::trim(data).empty() || !rt::is_number(data)) dw_2.set_item(dw_2.get_row(), column, value());
        return 0;
    };
    // Code 3 for a size cell lets the cursor leave it after a refused entry; other columns keep
    // the default handling of 0.
    dw_2.itemerror = [](long, const std::string& column, const std::string&) -> long {
        return rt::lower(column).rfind("xh", 0) == 0 ? 3 : 0;
    };
    dw_2.key = [this](int k, int) -> long {
        if (k != ui::key::enter) return 0;
        ui::send_key(dw_2, ui::key::tab);
        return 1;
    };
    // The handler is called directly, not through the button, so it has to test enabled() itself.
    pb_ok.keydown = [this](int k, int) -> long {
        if (k == ui::key::enter && pb_ok.enabled()) pb_ok.clicked();
        return 0;
    };
    pb_ok.clicked = [this] { pb_ok_clicked(); };
    pb_cancel.clicked = [this] { ui::close(*this); };
}

void w_cktb_spmx::place_controls() {
    set_title("商品尺码");
    place(0, 0, 2400, 1300);
    gb_1.place(30, 10, 2330, 1080);
    gb_1.set_text("库存数量：");
    dw_1.place(60, 80, 2270, 420);
    dw_1.hscroll_bar = true;
    dw_1.live_scroll = true;
    dw_1.set_tab_order(1);
    uo_1.place(260, 556, 2070, 8);
    st_1.place(60, 530, 200, 60);
    st_1.set_text("调拔数量：");
    dw_2.place(60, 600, 2270, 460);
    dw_2.hscroll_bar = true;
    dw_2.live_scroll = true;
    dw_2.set_tab_order(2);
    struct button {
        ui::picture_button* b;
        const char* text;
        const char* tip;
        int x, tab;
    };
    // The buttons stand as help, OK, cancel from left to right, but Tab goes from the quantities
    // (2) to OK (3), cancel (4) and help (5).
    for (const button& b :
         {button{&pb_help, "帮助(&H)", "帮助", 30, 5}, button{&pb_ok, "确定(&O)", "保存退出", 1660, 3},
          button{&pb_cancel, "取消(&C)", "退出", 2010, 4}}) {
        b.b->place(b.x, 1140, 330, 100);
        b.b->set_text(b.text);
        b.b->set_tip(b.tip);
        b.b->set_tab_order(b.tab);
    }
    pb_cancel.set_cancel(true);
}

void w_cktb_spmx::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    // Without an entry window there are no panes to work on, so the dialog closes before any
    // pointer is set.
    auto* entry = ui::find_window<w_cktb_add>();
    if (!entry) {
        ui::close(*this);
        return;
    }
    dw1 = &entry->dw_1;
    dw2 = &entry->dw_2;
    dw3 = &entry->dw_3;
    iw_stat = entry->iw_stat;
    dw_1.set_transaction(sqlca);
    dw_2.set_transaction(sqlca);
    if (entry->new_document()) {
        // A new transfer's lines have no numbers yet: the sending store's
        // stock, the rows built from its colours.
        iw_ckdm = entry->iw_ckdm;
        iw_barcode = ui::message().string_parm;
        dw_1.retrieve({iw_ckdm, iw_barcode});
    } else {
        iw_ckdm = dw1->get_item(dw1->get_row(), "rkc").string_or("");
        iw_barcode = dw2->get_item(dw2->get_row(), "barcode").string_or("");
        // The saved rows must be in dw_2 before the stock is retrieved, because that retrieve runs
        // dw_1_retrieveend, which looks up dw_2's rows by colour.
        dw_2.add_condition("mxbh = ?", {dw2->get_item(dw2->get_row(), "mxbh")});
        dw_2.retrieve();
        dw_2.set_read_only(dw1->read_only());
        dw_1.retrieve({iw_ckdm, iw_barcode});
    }
    // Rows are matched by colour in earlier_quantities and write_back, so the user may not change
    // it.
    dw_2.set_protect("color", true);
    dw_2.set_focus();
}

// The stock is there: captions and hidden sizes, a row per colour for a new
// transfer, and the quantities the entry window holds already.
void w_cktb_spmx::dw_1_retrieveend(long rows) {
    // Goods without stock rows get no captions and, in a new transfer, no quantity rows; OK then
    // finds a total of 0 and refuses.
    if (rows <= 0 || !dw3) return;
    size_captions();
    if (iw_stat == "add" || iw_stat == "copy") {
        // The rows are added in the order of the stock rows, which stock_checked relies on when it
        // compares row i with row i.
        for (long i = 1; i <= dw_1.row_count(); ++i) {
            long r = dw_2.insert_row(0);
            dw_2.set_item(r, "color", dw_1.get_item(i, "color"));
        }
        dw_2.set_protect("color", true);
    }
    earlier_quantities();
}

void w_cktb_spmx::size_captions() {
    // Starts as twenty nulls: if no goods row can be read, every name is empty and all sizes are
    // hidden.
    std::vector<value> names(20);
    const std::vector<value> params = {iw_ckdm, iw_barcode};
    // The first row in key order, as every stock lookup takes it.
    if (auto cur = sqlca.open_cursor("SELECT " + base::slot_list().substr(2) +
                                         " FROM kc_spxx WHERE ckdm = ? AND barcode = ? ORDER BY code",
                                     params);
        cur && cur->fetch())
        names = cur->row();
    // An unnamed size is hidden without ending the loop, so with names in sizes 1 and 3 only, size
    // 3 still shows its caption.
    for (int n = 1; n <= 20; ++n) {
        std::string name = names[std::size_t(n - 1)].string_or("");
        for (ui::datawindow_control* dw : {&dw_1, &dw_2}) {
            if (!name.empty())
                dw->set_header_text(slot(n) + "_t", name);
            else
                dw->set_visible(slot(n), false);
        }
        // The total of a hidden size goes with it.
        if (name.empty()) dw_2.set_visible("compute_" + std::to_string(n), false);
    }
}

// Narrows a pane to the rows of iw_ckdm and iw_barcode, so that row_count() and find() see only
// this line. The filter holds its own copies of both texts because the pane keeps it after this
// method returns.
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
        // A colour that has no row in dw_2 is passed over, and its quantities are not shown.
        if (r < 1) continue;
        // Nulls are copied too, so the entry window's state replaces whatever dw_2 had retrieved.
        for (int n = 1; n <= 20; ++n) dw_2.set_item(r, slot(n), dw3->get_item(i, slot(n)));
    }
    // The filter served only this lookup; taking it off brings the transfer's other size rows back
    // into view.
    dw3->set_filter(nullptr);
    dw3->filter();
}

void w_cktb_spmx::pb_ok_clicked() {
    // Takes in the cell still being edited, so that the check and the write-back see the last
    // quantity typed.
    dw_2.accept_text();
    long total = 0;
    // On false the user has already been told which size is short, and the dialog stays open.
    if (!stock_checked(total)) return;
    if (total < 1) {
        ui::message_box(gs_inc + "软件", "调拔数量不能为零，请重新输入!!!");
        dw_2.set_focus();
        return;
    }
    write_back(total);
    ui::close(*this);
}

// Every quantity against the stock of the same row and size; the first one
// above it is reported. A quantities row without a stock row at its place
// has no stock.
bool w_cktb_spmx::stock_checked(long& total) {
    for (long i = 1; i <= dw_2.row_count(); ++i) {
        for (int n = 1; n <= 20; ++n) {
            std::int64_t q = dw_2.get_item(i, slot(n)).long_or(0);
            // The sum grows before the test, so it is complete only when the method returns true.
            total += q;
            std::int64_t stock = i <= dw_1.row_count() ? dw_1.get_item(i, slot(n)).long_or(0) : 0;
            // Taking the whole stock is allowed: 4 of 4 passes, while 5 of 4 stops here and
            // reports a stock of 4. An empty stock cell counts as 0.
            if (q <= stock) continue;
            ui::message_box(gs_inc + "软件", "错误：" + dw_2.get_item(i, "color").string_or("") +
                                                 dw_2.header_text(slot(n) + "_t") + "库存只有" +
                                                 std::to_string(stock) + "件，请重新输入!!!");
            dw_2.set_focus();
            return false;
        }
    }
    return true;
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
            // Store and barcode must be set, since show_rows_of_line finds the row by them when
            // the dialog opens again.
            r = dw3->insert_row(0);
            dw3->set_item(r, "ckdm", iw_ckdm);
            dw3->set_item(r, "barcode", iw_barcode);
            dw3->set_item(r, "color", c);
        }
        // Empty cells are written as well, so a quantity the user removed also disappears from the
        // entry window.
        for (int n = 1; n <= 20; ++n) dw3->set_item(r, slot(n), dw_2.get_item(i, slot(n)));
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
    // The result goes to the entry window's current line: 3 pieces at a price of 25 give tbsl 3
    // and tbje 75.
    long line = dw2->get_row();
    dw2->set_item(line, "tbsl", value(total));
    dw2->set_item(line, "tbje", rt::decimal(total) * price);
}
