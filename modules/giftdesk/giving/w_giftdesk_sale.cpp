#include "modules/giftdesk/giving/w_giftdesk_sale.hpp"

#include <algorithm>
#include <vector>

#include "modules/base/entry/close_question.hpp"
#include "modules/base/entry/entry_controls.hpp"
#include "modules/base/entry/lookups.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/giftdesk/giving/zpzs_save.hpp"
#include "modules/giftdesk/giving/zpzs_slip.hpp"
#include "modules/giftdesk/items/gift_stock.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/narrowing.hpp"
#include "runtime/dw/row_view.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/pointer.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;
using rt::value;

namespace {

constexpr long button_face = ui::rgb(240, 240, 240);

// This store's gift stock rows of a code, in a data store over
// dw_giftdesk_brow; `extra` narrows further. The count, -1 when the read
// failed.
long read_gifts(rt::dw::datastore& gifts, const char* column, const std::string& code,
                const char* extra = "") {
    gifts.set_dataobject("dw_giftdesk_brow");
    gifts.set_transaction(sqlca);
    gifts.dberror = base::silent_dberror;
    gifts.add_condition(std::string("ckdm = ? AND ") + column + " = ?" + extra, {gs_ckdm, code});
    return gifts.retrieve();
}

}  // namespace

w_giftdesk_sale::w_giftdesk_sale() : window("w_giftdesk_sale", ui::window_type::response) {
    place_controls();
    dw_2.set_dataobject("dw_zpzs_add");
    dw_1.set_dataobject("dw_zpzs_add_spxx");

    cb_cancel.clicked = [this] { base::cancel_entry(*this, lb_exit); };
    cb_yes.clicked = [this] { cb_yes_clicked(); };
    base::enter_clicks_ok(cb_yes);

    dw_2.itemchanged = [this](long row, const std::string& column, const std::string& data) {
        return dw_2_itemchanged(row, column, data);
    };
    dw_2.itemfocuschanged = [this](long, const std::string& column) -> long {
        dw_2_itemfocuschanged(column);
        return 0;
    };

    dw_1.rowfocuschanged = [this](long) -> long {
        dw_1_rowfocuschanged();
        return 0;
    };
    dw_1.editchanged = [this](long row, const std::string& column, const std::string& data) -> long {
        dw_1_editchanged(row, column, data);
        return 0;
    };
    dw_1.itemchanged = [this](long row, const std::string& column, const std::string& data) {
        return dw_1_itemchanged(row, column, data);
    };
    // Letters in a quantity leave it empty, without a word.
    dw_1.itemerror = [](long, const std::string& column, const std::string&) -> long {
        return column == "amount" ? 3 : 0;
    };
    // The save tells a refused write itself.
    dw_1.dberror = base::silent_dberror;

    cb_add.clicked = [this] { cb_insert_clicked(true); };
    cb_insert.clicked = [this] { cb_insert_clicked(false); };
    cb_delete.clicked = [this] { cb_delete_clicked(); };
    cb_reset.clicked = [this] { cb_reset_clicked(); };
    sle_1.keydown = [this](int, int) -> long { return sle_1_keydown(); };
    sle_1.modified = [this] { sle_1_modified(); };
}

void w_giftdesk_sale::place_controls() {
    set_title("送赠品");
    place(0, 0, 2843, 1588);
    set_background_color(button_face);
    gb_1.place(37, 8, 2752, 1304);
    dw_2.place(73, 64, 2697, 200);
    dw_2.border = false;
    dw_2.set_tab_order(10);
    uo_1.place(46, 280, 2734, 8);
    dw_1.place(78, 316, 2336, 960);
    dw_1.vscroll_bar = true;
    dw_1.set_tab_order(20);
    base::place_buttons({{&cb_add, "添加(&A)", 2450, 316, 293, 96, 30},
                         {&cb_insert, "插入(&I)", 2450, 428, 293, 96, 40},
                         {&cb_delete, "删除(&D)", 2450, 540, 293, 96, 50},
                         {&cb_reset, "清除(&L)", 2450, 652, 293, 96, 60},
                         {&cb_yes, "确定(&O)", 2016, 1364, 375, 100, 70},
                         {&cb_cancel, "取消(&C)", 2414, 1364, 375, 100, 80}});
    for (ui::command_button* b : {&cb_delete, &cb_reset}) b->set_enabled(false);
    cb_cancel.set_cancel(true);
    st_1.place(37, 1388, 224, 48);
    st_1.set_text("条形码：");
    sle_1.place(274, 1372, 553, 88);
    sle_1.set_tab_order(90);
}

void w_giftdesk_sale::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    dw_1.set_transaction(sqlca);
    dw_2.set_transaction(sqlca);
    const long h = dw_2.insert_row(0);
    // The staff and the gift codes are read once; entering a field only
    // narrows its list.
    base::read_child_lists(dw_2, {"dgy"});
    base::read_child_lists(dw_1, {"barcode", "sphh"});
    // The list shows this store's staff from the first click on.
    filter_guides();
    dw_2.set_item(h, "zsrq", rt::today().yyyymmdd());
    start_.take({&dw_2, &dw_1});
    dw_2.set_focus();
}

// The member, guide or remark typed count as the gift lines do: closing with
// either changed asks first (取消 alone closes without the question).
long w_giftdesk_sale::closequery() {
    if (lb_exit) return 0;
    return base::close_after_answer(base::ask_to_save_changes({&dw_2, &dw_1}, start_), cb_yes);
}

// --- the header ------------------------------------------------------------------------------

// A member number typed: the member's name and phone; a number of no member
// is refused and the card emptied. A guide typed or picked must be one of
// this store's staff.
long w_giftdesk_sale::dw_2_itemchanged(long row, const std::string& column, const std::string& data) {
    if (data.empty()) return 0;
    if (column == "cardno") {
        std::vector<value> member;
        const bool found = sqlca.select_into("SELECT no, name, mobile1 FROM hy_member WHERE no = ?", {data},
                                             member) == rt::db::sql_ok &&
                           !member[0].string_or("").empty();
        if (!found) {
            dw_2.set_item(row, "cardno", "");
            base::tell("对不起，没有找到此会员!!!");
            return 2;
        }
        dw_2.set_item(row, "khxm", member[1].string_or(""));
        dw_2.set_item(row, "lxdh", member[2].string_or(""));
        return 0;
    }
    if (column == "dgy") {
        rt::dw::datastore* staff = dw_2.get_child("dgy");
        const std::string name = rt::trim(data);
        const long found = staff ? base::find_text(*staff, "name", name) : 0;
        if (found > 0) return 0;
        base::tell("导购员输入错误，请重新输入!!!");
        dw_2.set_item(row, "dgy", "");
        return 2;
    }
    return 0;
}

// The guide's list holds this store's staff alone, set again at each entry.
void w_giftdesk_sale::dw_2_itemfocuschanged(const std::string& column) {
    rt::dw::datastore* list = dw_2.get_child(column);
    if (!list) return;
    list->set_transaction(sqlca);
    if (column == "dgy") filter_guides();
}

void w_giftdesk_sale::filter_guides() {
    rt::dw::datastore* list = dw_2.get_child("dgy");
    if (!list) return;
    const int c = list->column_index("ckdm");
    const std::string store = gs_ckdm;
    list->set_filter([c, store](const rt::dw::row_view& r) { return !r.is_null(c) && r.text(c) == store; });
    list->filter();
}

// --- the scan box and the line buttons --------------------------------------------------------

long w_giftdesk_sale::sle_1_keydown() {
    return base::scan_box_key(iw_key, cb_yes);
}

// A barcode or goods number of a gift in stock at this store adds one to the
// line that holds its barcode, or a line of one.
void w_giftdesk_sale::sle_1_modified() {
    iw_key = 1;
    std::string code = sle_1.text();
    if (code.empty()) return;
    code = rt::trim(code);
    rt::dw::datastore gifts;
    const long n = giftdesk::find_scanned_gift(gifts, gs_ckdm, code);
    if (n < 1)
        base::tell("对不起，库存中已经没有此商品!!!");
    else  // an empty quantity stays empty
        giftdesk::add_scanned_gift(dw_1, gifts, n, code, true);
    dw_1_rowfocuschanged();
    sle_1.set_text("");
}

void w_giftdesk_sale::dw_1_rowfocuschanged() {
    const bool line = dw_1.get_row() > 0;
    cb_delete.set_enabled(line);
    cb_reset.set_enabled(line);
}

void w_giftdesk_sale::cb_insert_clicked(bool append) {
    const long row = dw_1.insert_row(append ? 0 : std::max(dw_1.get_row(), 0L));
    dw_1.scroll_to_row(row);
    // The first line of an empty grid is current without a change of row.
    dw_1_rowfocuschanged();
    dw_1.set_column("barcode");
    dw_1.set_focus();
}

void w_giftdesk_sale::cb_delete_clicked() {
    const long line = dw_1.get_row();
    if (line >= 1) dw_1.delete_row(line);
    dw_1_rowfocuschanged();
    dw_1.set_focus();
}

void w_giftdesk_sale::cb_reset_clicked() {
    dw_1.reset();
    dw_1.set_focus();
}

// --- the lines typed -------------------------------------------------------------------------

// A quantity being typed is held to this store's stock of the line's gift,
// and the line's points follow it; the capped quantity replaces the typing,
// so that what is stored is the stock. A goods number or barcode being typed
// narrows its drop-down to the codes that begin with it, taken literally.
void w_giftdesk_sale::dw_1_editchanged(long row, const std::string& column, const std::string& data) {
    if (column == "sphh" || column == "barcode") {
        if (rt::dw::datastore* list = dw_1.get_child(column))
            rt::dw::filter_begins_with(*list, column, rt::trim(data));
        return;
    }
    if (column != "amount") return;
    if (!rt::is_number(data)) {
        dw_1.set_item(row, "amount", value());
        return;
    }
    std::vector<value> stock;
    rt::decimal on_hand, points;
    if (sqlca.select_into("SELECT kcsl, jfed FROM kc_zpxx WHERE ckdm = ? AND barcode = ?",
                          {gs_ckdm, base::trimmed(dw_1.get_item(row, "barcode"))}, stock) == rt::db::sql_ok) {
        on_hand = stock[0].decimal_or(0);
        points = stock[1].decimal_or(0);
    }
    rt::decimal kept = value(rt::trim(data)).converted_to(rt::value_type::decimal).decimal_or(0);
    if (kept > on_hand) {
        base::tell("对不起，库存中只有 " + std::to_string(on_hand.truncate()) + " 件!!!");
        kept = on_hand;
        dw_1.set_item(row, "amount", value(kept));
        dw_1.set_text(value(kept).string_or("0"));
    }
    dw_1.set_item(row, "jfed", value((kept * points).round(2)));
}

// A goods number or barcode typed into a line: a gift another line holds sends
// the user there; else the line takes this store's gift of that code (the
// last row read), one piece when it is in stock, or is emptied when the store
// has no such gift.
long w_giftdesk_sale::dw_1_itemchanged(long row, const std::string& column, const std::string& data) {
    if (data.empty() || (column != "sphh" && column != "barcode")) return 0;
    const std::string code = rt::trim(data);
    const std::string key = rt::upper(code);
    for (long n = 1; n <= dw_1.row_count(); ++n) {
        if (n == row || rt::upper(dw_1.get_item(n, column).string_or("")) != key) continue;
        dw_1.set_item(row, "sphh", "");
        dw_1.set_item(row, "barcode", "");
        base::tell("已有此商品,请修改数量!!!");
        dw_1.scroll_to_row(n);
        return 2;
    }
    rt::dw::datastore gifts;
    const long g = read_gifts(gifts, column == "barcode" ? "barcode" : "sphh", code);
    if (g < 1) {
        for (const char* c : {"sphh", "barcode", "name", "size", "unit"}) dw_1.set_item(row, c, "");
        dw_1.set_item(row, "jfed", value(rt::decimal(0)));
        base::tell("对不起,没有找到此货号的商品,请重新输入!!!");
        return 2;
    }
    dw_1.set_item(row, "sphh", gifts.get_item(g, "sphh"));
    dw_1.set_item(row, "barcode", column == "barcode" ? value(code) : gifts.get_item(g, "barcode"));
    for (const char* c : {"name", "unit", "size", "jfed"}) dw_1.set_item(row, c, gifts.get_item(g, c));
    if (gifts.get_item(g, "kcsl").decimal_or(0) > rt::decimal(0))
        dw_1.set_item(row, "amount", value(rt::decimal(1)));
    return 2;
}

// --- OK --------------------------------------------------------------------------------------

// Every check first (the header, then the lines against the stock read for
// this save), the member points window last, then the writes. Until the
// commit every way out leaves 1 in the message object, so that Yes to the
// close question keeps the window open with the entries.
void w_giftdesk_sale::cb_yes_clicked() {
    dw_1.accept_text();
    dw_2.accept_text();
    ui::message().return_value = 1;
    if (!header_checked()) return;
    const long h = std::max(1L, dw_2.get_row());
    ui::busy_pointer busy;
    giftdesk::zpzs_save save(sqlca, dw_2, h, dw_1, [this] { return member_agrees(); });
    if (!base::save_went_through(save, giftdesk::zpzs_save::message)) return;
    ui::message().return_value = 0;
    if (ui::message_box(base::box_title(), "是否打印小票???", ui::icon::question, ui::button_set::yes_no) ==
        1)
        wf_print();
    dw_1.reset_update();
    dw_2.reset_update();
    lb_exit = true;
    ui::close(*this);
}

// The member number without blanks around it, the day and the guide as they
// stand; the first missing one is told with the cursor in its field.
bool w_giftdesk_sale::header_checked() {
    const long h = std::max(1L, dw_2.get_row());
    auto refuse = [this](const char* text, const char* column) {
        ui::message_box(base::box_title(), text, ui::icon::exclamation);
        dw_2.set_column(column);
        dw_2.set_focus();
        return false;
    };
    if (base::trimmed(dw_2.get_item(h, "cardno")).empty())
        return refuse("会员编号不能为空，请重新输入!!!", "cardno");
    if (dw_2.get_item(h, "zsrq").string_or("").empty()) return refuse("日期不能为空，请重新输入!!!", "zsrq");
    if (dw_2.get_item(h, "dgy").string_or("").empty()) return refuse("导购员不能为空，请重新输入!!!", "dgy");
    return true;
}

// The points window sees the member's stored card (empty for a number of no
// member) and may call the giving off.
bool w_giftdesk_sale::member_agrees() {
    ui::message().string_parm.clear();
    ui::message().power_object_parm = nullptr;
    std::vector<value> member;
    std::string card;
    if (sqlca.select_into("SELECT cardno FROM hy_member WHERE no = ?",
                          {base::trimmed(dw_2.get_item(std::max(1L, dw_2.get_row()), "cardno"))},
                          member) == rt::db::sql_ok)
        card = member[0].string_or("");
    ui::open_with_parm("w_member_jfen", card, this);
    return ui::message().string_parm != "cancel";
}

// The gift slip of the giving the panes show.
void w_giftdesk_sale::wf_print() {
    giftdesk::print_zpzs_slip(sqlca, dw_2, std::max(1L, dw_2.get_row()), dw_1);
}
