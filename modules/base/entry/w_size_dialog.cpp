/*
 * Shared base of the dialogs that spread a line's quantity over colours and sizes, checked against
 * stock. The constructor lays out the controls and wires their events; a derived dialog then ties
 * itself to its entry window with attach_entry, and reading the stock into dw_1 ends in its
 * dw_1_retrieveend. The helpers below caption both panes, add the quantity rows and compare them
 * with the stock. OK leads to the derived pb_ok_clicked, which does the storing, while Cancel just
 * closes.
 */
#include "modules/base/entry/w_size_dialog.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/functions/gf_check_spmx.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;
using base::slot;
using rt::value;

// The pure virtual handlers are called only from inside lambdas, so they run once the derived
// dialog exists; a direct call from this constructor would not reach its overrides. `quantities`
// has to name an object with the same size slots as the stock pane, since both are addressed
// through slot(n).
w_size_dialog::w_size_dialog(std::string class_name, const char* quantities)
    : window(std::move(class_name), ui::window_type::response) {
    place_controls();
    dw_1.set_dataobject("dw_storage_spxx_size");
    dw_2.set_dataobject(quantities);
    dw_1.set_read_only(true);
    dw_1.retrieveend = [this](long rows) { dw_1_retrieveend(rows); };
    // A size cell that holds no number is empty at once.
    dw_2.editchanged = [this](long, const std::string& column, const std::string& data) -> long {
        if (rt::lower(column).rfind("xh", 0) != 0) return 0;
        // Typing "12a" sets the cell to null at once, while "12" is left for the pane to accept as
        // usual.
        if (rt::trim(data).empty() || !rt::is_number(data)) dw_2.set_item(dw_2.get_row(), column, value());
        return 0;
    };
    dw_2.itemerror = [](long, const std::string& column, const std::string&) -> long {
        // In the DataWindow's itemerror codes, 3 rejects the value but lets the focus move on,
        // without a message; other columns keep the default handling.
        return rt::lower(column).rfind("xh", 0) == 0 ? 3 : 0;
    };
    dw_2.key = [this](int k, int) -> long {
        if (k != ui::key::enter) return 0;
        ui::send_key(dw_2, ui::key::tab);
        // 1 marks the Enter as dealt with, so that only the Tab sent in its place acts.
        return 1;
    };
    // The Enter that pressed it is taken: the button does not press it again.
    pb_ok.keydown = [this](int k, int) -> long {
        if (k != ui::key::enter || !pb_ok.enabled()) return 0;
        pb_ok.clicked();
        return 1;
    };
    pb_ok.clicked = [this] { pb_ok_clicked(); };
    pb_cancel.clicked = [this] { ui::close(*this); };
}

void w_size_dialog::place_controls() {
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
    // The tab numbers, not the order of this list, set the path: stock 1, quantities 2, OK 3,
    // Cancel 4, Help 5.
    for (const button& b :
         {button{&pb_help, "帮助(&H)", "帮助", 30, 5}, button{&pb_ok, "确定(&O)", "保存退出", 1660, 3},
          button{&pb_cancel, "取消(&C)", "退出", 2010, 4}}) {
        b.b->place(b.x, 1140, 330, 100);
        b.b->set_text(b.text);
        b.b->set_tip(b.tip);
        b.b->set_tab_order(b.tab);
    }
    // Makes Esc press Cancel.
    pb_cancel.set_cancel(true);
}

bool w_size_dialog::size_captions(const std::string& store) {
    // Sized in advance so that goods without a stock row leave null names, not an empty vector:
    // names[0] below stays valid, and such goods count as having no sizes.
    std::vector<value> names(base::size_slot_count);
    const std::vector<value> params = {store, iw_barcode};
    // The first row in key order, as every stock lookup takes it.
    if (auto cur = sqlca.open_cursor("SELECT " + base::slot_list().substr(2) +
                                         " FROM kc_spxx WHERE ckdm = ? AND barcode = ? ORDER BY code",
                                     params);
        cur && cur->fetch())
        names = cur->row();
    // Each slot is judged by itself, unlike in show_size_captions: with names S, empty, L only
    // slot 2 is hidden and L stays. The totals are hidden in the quantities pane alone.
    for (int n = 1; n <= base::size_slot_count; ++n) {
        std::string name = names[std::size_t(n - 1)].string_or("");
        for (ui::datawindow_control* dw : {&dw_1, &dw_2}) {
            if (!name.empty())
                dw->set_header_text(slot(n) + "_t", name);
            else
                dw->set_visible(slot(n), false);
        }
        if (name.empty()) dw_2.set_visible("compute_" + std::to_string(n), false);
    }
    if (base::has_size_names(names[0])) return true;
    // Goods without sizes keep their pieces in the first size of each
    // colour: that size takes the quantities, under the object's caption.
    for (ui::datawindow_control* dw : {&dw_1, &dw_2}) dw->set_visible(slot(1), true);
    dw_2.set_visible("compute_1", true);
    return false;
}

// Needs the stock already retrieved. Rows are appended, so row i here matches stock row i only if
// the quantities pane was empty before; a second call would add every colour again.
void w_size_dialog::rows_per_stock_colour() {
    for (long i = 1; i <= dw_1.row_count(); ++i) {
        long r = dw_2.insert_row(0);
        dw_2.set_item(r, "color", dw_1.get_item(i, "color"));
    }
}

void w_size_dialog::focus_quantities() {
    dw_2.go_to_first_open_cell();
    dw_2.set_focus();
}

// `total` is added to, never reset, so the caller sets its starting value. After a failure it
// covers only the cells up to and including the refused one: with quantities 3 and 5 against stock
// 3 and 4, it has grown by 8 when the check stops.
bool w_size_dialog::stock_checked(long& total, const std::function<long(long)>& stock_row) {
    for (long i = 1; i <= dw_2.row_count(); ++i) {
        const long s = stock_row(i);
        for (int n = 1; n <= base::size_slot_count; ++n) {
            std::int64_t q = dw_2.get_item(i, slot(n)).long_or(0);
            total += q;
            // Without a stock row the stock is 0, so any quantity above 0 is refused; an empty
            // cell counts as 0 on either side.
            std::int64_t stock = s > 0 ? dw_1.get_item(s, slot(n)).long_or(0) : 0;
            if (q <= stock) continue;
            ui::message_box(box_title(), "错误：" + dw_2.get_item(i, "color").string_or("") +
                                             dw_2.header_text(slot(n) + "_t") + "库存只有" +
                                             std::to_string(stock) + "件，请重新输入!!!");
            dw_2.set_focus();
            return false;
        }
    }
    return true;
}
