#include "modules/remove/warehouse/w_cktb_add.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/entry/caller_list.hpp"
#include "modules/base/entry/close_question.hpp"
#include "modules/base/entry/entry_controls.hpp"
#include "modules/base/entry/lookups.hpp"
#include "modules/base/entry/size_pane.hpp"
#include "modules/base/functions/gf_check_spmx.hpp"
#include "modules/base/functions/gf_max_bh.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/remove/warehouse/tbdj_save.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/row_view.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;
using base::find_text;
using base::size_column;
using base::slot;
using rt::value;

namespace {

using base::box_title;

using base::trimmed;

struct decoded {
    std::string barcode;
    std::string size;
};

// A typed code read under the site's barcode rule: only rule "4" (a goods
// barcode of a characters, optionally followed by a size code of b) cuts it.
decoded decode_barcode(const std::string& typed) {
    std::string rule, parm;
    std::vector<value> row;
    if (sqlca.select_into("SELECT xm01, xm02 FROM sys_option WHERE name = ?", {"条形码编码规则"}, row) ==
        rt::db::sql_ok) {
        rule = row[0].is_null() ? "1" : row[0].string_or("");
        parm = row[1].string_or("");
    }
    const std::string s = rt::trim(typed);
    if (rule != "4") return {s, ""};
    std::int64_t plus = rt::pos(parm, "+");
    std::int64_t a = rt::to_long_or_zero(plus > 0 ? rt::left(parm, plus - 1) : parm);
    std::int64_t b = plus > 0 ? rt::to_long_or_zero(rt::mid(parm, plus + 1)) : 0;
    std::int64_t l = rt::len(s);
    if (l == a) return {s, ""};
    if (l == a + b) return {rt::left(s, a), rt::right(s, b)};
    if (l == a + 1) return {s, ""};
    if (l == a + b + 1) return {rt::left(s, rt::pos(s, "-") + 1), rt::right(s, b)};
    return {};
}

// A quantity typed as a whole number of pieces; "2.7" or "0.5" is none.
bool whole_quantity(const std::string& typed) {
    return rt::is_number(typed) && typed.find('.') == std::string::npos;
}

// The size column a scanned piece goes to: the column of its size name, or
// the first for goods without sizes, which keep their pieces there.
std::string piece_column(const rt::dw::datastore& goods, long row, const std::string& size) {
    if (!base::has_size_names(goods.get_item(row, "xh01"))) return slot(1);
    return size_column(goods, row, size);
}

std::string shown_date(const std::string& d) {
    if (d.empty()) return {};
    return rt::dashed_day(d);
}

}  // namespace

// --- the window ------------------------------------------------------------------------

w_cktb_add::w_cktb_add() : window("w_cktb_add", ui::window_type::response) {
    place_controls();
    dw_1.set_dataobject("dw_tbdj_add");
    dw_2.set_dataobject("dw_tbdj_spxx");
    dw_3.set_dataobject("dw_tbdj_spmx");
    dw_3.set_read_only(true);

    cb_cancel.clicked = [this] { base::cancel_entry(*this, lb_exit); };
    cb_yes.clicked = [this] { cb_yes_clicked(); };
    dw_1.key = [this](int k, int) -> long { return k == ui::key::enter ? dw_1_keyenter() : 0; };
    dw_1.itemfocuschanged = [this](long, const std::string& column) -> long {
        dw_1_itemfocuschanged(column);
        return 0;
    };
    dw_1.itemchanged = [this](long row, const std::string& column, const std::string& data) {
        return dw_1_itemchanged(row, column, data);
    };
    dw_1.clicked = [this](long, const std::string&) -> long {
        ole_1.hide();
        return 0;
    };
    pb_1.clicked = [this] { pb_date_clicked("tbrq", 172); };
    pb_2.clicked = [this] { pb_date_clicked("jsrq", 288); };
    ole_1.date_clicked = [this](const std::string&) { base::take_calendar_date(ole_1, dw_1, iw_column); };
    cb_insert.clicked = [this] { cb_insert_clicked(false); };
    cb_add.clicked = [this] { cb_insert_clicked(true); };

    dw_2.itemchanged = [this](long row, const std::string& column, const std::string& data) {
        return dw_2_itemchanged(row, column, data);
    };
    dw_2.editchanged = [this](long row, const std::string& column, const std::string& data) -> long {
        dw_2_editchanged(row, column, data);
        return 0;
    };
    // A quantity that is no number leaves the line without quantity (the
    // save then names the line) instead of holding the cursor in the cell.
    dw_2.itemerror = [this](long row, const std::string& column, const std::string&) -> long {
        if (column != "tbsl") return 0;
        dw_2.set_item(row, "tbsl", value());
        dw_2.set_item(row, "tbje", value());
        unsized_rows(row, value());
        return 3;
    };
    dw_2.rowfocuschanged = [this](long) -> long {
        dw_2_rowfocuschanged();
        return 0;
    };
    dw_2.itemfocuschanged = [this](long, const std::string& column) -> long {
        dw_2_itemfocuschanged(column);
        return 0;
    };
    dw_2.clicked = [this](long, const std::string&) -> long {
        ole_1.hide();
        return 0;
    };
    dw_2.doubleclicked = [this](long row, const std::string&) -> long {
        open_size_dialog(row);
        return 0;
    };
    // The save and the opening report their own failures.
    dw_2.dberror = base::silent_dberror;
    cb_modify.clicked = [this] { open_size_dialog(dw_2.get_row()); };
    dw_3.rowfocuschanged = [this](long) -> long {
        dw_3_rowfocuschanged();
        return 0;
    };
    sle_1.modified = [this] { sle_1_modified(); };
    cb_delete.clicked = [this] { cb_delete_clicked(); };
    cb_reset.clicked = [this] { cb_reset_clicked(); };
    cb_print.clicked = [this] { cb_print_clicked(); };
}

void w_cktb_add::place_controls() {
    set_title("调拔单据");
    place(0, 0, 2811, 1904);
    const ui::font_spec song{.face = "宋体", .size = 9};
    gb_1.place(37, 8, 2715, 1616);
    dw_1.place(64, 64, 2661, 316);
    dw_1.border = false;
    dw_1.set_tab_order(10);
    pb_1.place(1723, 80, 78, 64);
    pb_2.place(1723, 188, 78, 64);
    for (ui::picture_button* pb : {&pb_1, &pb_2}) {
        pb->set_picture_name("down.gif");
        pb->set_tab_order(20);
    }
    uo_1.place(46, 400, 2697, 8);
    dw_2.place(78, 436, 2299, 768);
    dw_2.set_tab_order(30);
    dw_3.place(78, 1224, 2299, 368);
    dw_3.hscroll_bar = true;
    dw_3.set_tab_order(90);
    base::place_buttons({{&cb_add, "添加(&A)", 2414, 432, 293, 96, 40},
                         {&cb_insert, "插入(&I)", 2414, 544, 293, 96, 50},
                         {&cb_modify, "修改(&M)", 2414, 656, 293, 96, 60},
                         {&cb_delete, "删除(&D)", 2414, 768, 293, 96, 70},
                         {&cb_reset, "清除(&L)", 2414, 880, 293, 96, 80},
                         {&cb_print, "打印(&P)", 2418, 992, 293, 96, 110},
                         {&cb_yes, "确定(&O)", 1979, 1664, 375, 100, 90},
                         {&cb_cancel, "取消(&C)", 2377, 1664, 375, 100, 100}});
    for (ui::command_button* b :
         {&cb_add, &cb_insert, &cb_modify, &cb_delete, &cb_reset, &cb_print, &cb_yes, &cb_cancel})
        b->set_font(song);
    for (ui::command_button* b : {&cb_modify, &cb_delete, &cb_reset}) b->set_enabled(false);
    cb_cancel.set_cancel(true);
    st_1.place(37, 1688, 224, 48);
    st_1.set_text("条形码：");
    st_1.set_font(song);
    sle_1.place(274, 1672, 635, 84);
    sle_1.set_tab_order(100);
    sle_1.set_font(song);
    ole_1.place(567, 288, 1239, 592);
    ole_1.set_tab_order(30);
    ole_1.hide();
}

void w_cktb_add::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    iw_stat = gs_parm;
    iw_dw = dynamic_cast<ui::datawindow_control*>(ui::message().power_object_parm);
    iw_tbbh = ui::message().string_parm;
    for (ui::datawindow_control* dw : {&dw_1, &dw_2, &dw_3}) dw->set_transaction(sqlca);
    if (new_document()) {
        set_title(title() + "\"添加\"");
        load_header_lists();
        start_new_document();
        // The scan and the first goods typed find the sending store's goods.
        load_goods_list("sphh", gs_ckdm);
        load_goods_list("barcode", gs_ckdm);
    } else if (iw_stat == "see") {
        set_title(title() + "\"查看\"");
        if (!show_saved_document()) return close_unread();
    }
    start_.take({&dw_1, &dw_2, &dw_3});
    dw_1.set_focus();
}

void w_cktb_add::start_new_document() {
    long row = dw_1.insert_row(0);
    dw_1.set_item(row, "ckc", gs_ckdm);
    dw_1.set_item(row, "tbrq", rt::today().yyyymmdd());
    dw_1.set_item(row, "dcr", gs_truename);
}

bool w_cktb_add::show_saved_document() {
    if (iw_tbbh.empty() && iw_dw && iw_dw->get_row() > 0)
        iw_tbbh = iw_dw->get_item(iw_dw->get_row(), "tbbh").string_or("");
    load_header_lists();
    // A read that fails is told, and the window shows no transfer without
    // what it could not read.
    if (base::told_retrieve(dw_1, {iw_tbbh}) < 0) return false;
    load_goods_list("sphh", sending_store());
    load_goods_list("barcode", sending_store());
    if (base::told_retrieve(dw_2, {iw_tbbh}) < 0) return false;
    // The size rows of this transfer's lines only: the pane never shows
    // another line's rows, and opening costs the same however many transfers
    // were saved before.
    std::vector<value> lines;
    for (long n = 1; n <= dw_2.row_count(); ++n) lines.push_back(dw_2.get_item(n, "mxbh"));
    dw_3.add_in_condition("mxbh", lines);
    const long sizes = base::told_retrieve(dw_3);
    dw_3.restore_sql_select();
    if (sizes < 0) return false;
    dw_1.set_read_only(true);
    dw_2.set_read_only(true);
    dw_2.set_width(2633);
    dw_3.set_width(2633);
    for (ui::control* c : std::initializer_list<ui::control*>{&cb_add, &cb_insert, &cb_modify, &cb_delete,
                                                              &cb_reset, &pb_1, &pb_2, &st_1, &sle_1})
        c->hide();
    cb_print.place(37, 1664, 375, 100);
    cb_print.show();
    if (dw_2.get_row() > 0) dw_2_rowfocuschanged();
    return true;
}

void w_cktb_add::close_unread() {
    lb_exit = true;
    ui::close(*this);
}

// The store and staff lists of the header, filled when the header gets its row.
void w_cktb_add::load_header_lists() {
    base::read_child_lists(dw_1, {"ckc", "rkc", "dcr", "jsr"});
}

// A goods cell's list, of the store when one is given (a bound value), else
// of every store; the list's own SELECT stays as it is.
void w_cktb_add::load_goods_list(const std::string& column, const std::string& store) {
    rt::dw::datastore* list = dw_2.get_child(column);
    if (!list) return;
    list->set_transaction(sqlca);
    list->restore_sql_select();
    if (!store.empty()) list->add_condition("ckdm = ?", {store});
    list->retrieve();
    list->restore_sql_select();
}

std::string w_cktb_add::sending_store() const {
    return trimmed(dw_1.get_item(dw_1.get_row(), "ckc"));
}

long w_cktb_add::closequery() {
    if (lb_exit) return 0;
    const int answer = base::ask_to_save_changes(dw_1, dw_2, dw_3, start_);
    if (answer == 2) return 0;
    if (answer != 1) return 1;
    ui::message().return_value = 0;
    cb_yes.clicked();
    // A save refused by the database keeps the window and the entries, so
    // that the user can save again.
    if (save_failed_) return 1;
    return ui::message().return_value;
}

void w_cktb_add::clicked() {
    ole_1.hide();
}

// --- the save ------------------------------------------------------------------------------

void w_cktb_add::cb_yes_clicked() {
    dw_1.accept_text();
    dw_2.accept_text();
    dw_3.accept_text();
    if (iw_stat == "see") {
        lb_exit = true;
        ui::close(*this);
        return;
    }
    if (!header_checked() || !lines_checked()) {
        ui::message().return_value = 1;
        return;
    }
    save_failed_ = false;
    remove_lib::tbdj_save save(sqlca, dw_1, dw_2, dw_3);
    if (!base::save_went_through(save, remove_lib::tbdj_save::message)) {
        save_failed_ = true;
        dw_2_rowfocuschanged();
        return;
    }
    for (ui::datawindow_control* dw : {&dw_1, &dw_2, &dw_3}) dw->reset_update();
    after_commit();
}

// Header checks in order; the first failure stops.
bool w_cktb_add::header_checked() {
    long h = dw_1.get_row();
    auto refuse = [this](const char* text, const char* column) {
        ui::message_box(box_title(), text, ui::icon::exclamation);
        dw_1.set_column(column);
        dw_1.set_focus();
        return false;
    };
    const std::string s = trimmed(dw_1.get_item(h, "ckc")), r = trimmed(dw_1.get_item(h, "rkc"));
    if (s.empty()) return refuse("调出店铺不能为空，请重新输入!!!", "ckc");
    if (r.empty()) return refuse("接收店铺不能为空，请重新输入!!!", "rkc");
    if (s == r) return refuse("调出店铺与接收店铺相同，请重新输入!!!", "ckc");
    if (dw_1.get_item(h, "dcr").string_or("").empty()) return refuse("调出人不能为空，请重新输入!!!", "dcr");
    return true;
}

// Every line is examined; the last failure is the one reported. A quantity
// below 1 is refused with the zero message: a negative transfer would move
// goods back against the receiving store's stock.
bool w_cktb_add::lines_checked() {
    std::string text, column;
    long line = 0;
    for (long n = 1; n <= dw_2.row_count(); ++n) {
        if (dw_2.get_item(n, "barcode").string_or("").empty()) {
            text = "第 " + std::to_string(n) + " 行条形码为空,请重新输入!!!";
            line = n;
            column = "barcode";
        }
        value q = dw_2.get_item(n, "tbsl");
        if (q.is_null() || q.long_or(0) < 1) {
            text = "第 " + std::to_string(n) + " 行调拔数量为零,请重新输入!!!";
            line = n;
            column = "tbsl";
        }
    }
    if (line == 0) return true;
    dw_2.scroll_to_row(line);
    dw_2.set_column(column);
    base::tell(text);
    dw_2.set_focus();
    return false;
}

void w_cktb_add::after_commit() {
    base::refresh_caller_list(iw_dw, new_document(), "tbbh",
                              dw_1.get_item(dw_1.get_row(), "tbbh").string_or(""));
    if (iw_stat != "add") {
        lb_exit = true;
        ui::close(*this);
        return;
    }
    dw_1.reset();
    dw_2.reset();
    dw_3.reset();
    start_new_document();
    dw_2_rowfocuschanged();
    start_.take({&dw_1, &dw_2, &dw_3});
    // Typing starts where it did on opening: the first field.
    dw_1.go_to_first_open_cell();
    dw_1.set_focus();
}

// --- header fields, the calendar and the line buttons --------------------------------------

long w_cktb_add::dw_1_keyenter() {
    return base::header_enter(dw_1, cb_yes);
}

void w_cktb_add::dw_1_itemfocuschanged(const std::string& column) {
    if (rt::dw::datastore* list = dw_1.get_child(column)) list->set_transaction(sqlca);
    if (rt::lower(column) != "rkc") return;
    base::hide_sending_store(dw_1.get_child("rkc"), dw_1.get_item(dw_1.get_row(), "ckc").string_or(""));
}

// A store typed or picked must be a code or a name of the field's own list.
long w_cktb_add::dw_1_itemchanged(long row, const std::string& column, const std::string& data) {
    const std::string name = rt::trim(column), typed = rt::trim(data);
    if ((name != "ckc" && name != "rkc") || typed.empty()) return 0;
    rt::dw::datastore* list = dw_1.get_child(name);
    if (!list) return 0;
    list->set_transaction(sqlca);
    if (base::find_store(*list, typed) > 0) return 0;
    dw_1.set_item(row, name, "");
    base::tell("对不起，没有找到此店号，请重新输入或选择!!!");
    return 2;
}

void w_cktb_add::pb_date_clicked(const char* column, int top) {
    iw_column = column;
    ole_1.set_y(top);
    base::open_calendar(ole_1);
}

void w_cktb_add::cb_insert_clicked(bool append) {
    if (!base::header_filled_first(dw_1, "ckc", append ? "请先选择调出店铺!!!" : "请先选择出库仓!!!")) return;
    long before = dw_2.get_row();
    long row = dw_2.insert_row(append ? 0 : before);
    dw_2.scroll_to_row(row);
    // A line inserted before the current one takes its number: the current
    // line changed all the same.
    if (row == before) dw_2_rowfocuschanged();
    dw_2.set_column("barcode");
    dw_2.set_focus();
}

// --- goods lines ---------------------------------------------------------------------------

long w_cktb_add::dw_2_itemchanged(long row, const std::string& column, const std::string& data) {
    // A fraction taken in would be cut to whole pieces while the amount was
    // priced on the fraction: the line is left without quantity instead.
    if (column == "tbsl" && !data.empty() && !whole_quantity(data)) {
        dw_2.set_item(row, "tbsl", value());
        dw_2.set_item(row, "tbje", value());
        unsized_rows(row, value());
        return 2;
    }
    if (data.empty() || (column != "sphh" && column != "barcode")) return 0;
    iw_ckdm = sending_store();
    decoded code = column == "barcode" ? decode_barcode(data) : decoded{rt::trim(data), ""};
    if (long found = find_text(dw_2, column, code.barcode); found > 0) {
        dw_2.set_item(row, "sphh", "");
        dw_2.set_item(row, "barcode", "");
        base::tell("已有此商品,请修改数量!!!");
        dw_2.scroll_to_row(found);
        cb_modify.clicked();
        return 2;
    }
    rt::dw::datastore* list = dw_2.get_child(column);
    long goods = 0;
    if (list) {
        list->set_transaction(sqlca);
        goods = find_text(*list, column, code.barcode);
    }
    if (goods < 1) {
        for (const char* c : {"sphh", "barcode", "name", "brand", "unit"}) dw_2.set_item(row, c, "");
        base::tell("对不起,没有找到此货号的商品,请重新输入!!!");
        return 2;
    }
    const std::string barcode =
        column == "barcode" ? code.barcode : list->get_item(goods, "barcode").string_or("");
    dw_2.set_item(row, "sphh", list->get_item(goods, "sphh"));
    dw_2.set_item(row, "barcode", barcode);
    for (const char* c : {"name", "unit", "brand"}) dw_2.set_item(row, c, list->get_item(goods, c));
    const value price = list->get_item(goods, "nsprice");
    dw_2.set_item(row, "price", price);
    const std::string size = base::named_size_column(*list, goods, code.size);
    const bool entered = !size.empty() && enter_one_piece(row, barcode, size, price);
    dw_2_rowfocuschanged();
    if (!entered && gf_check_spmx(iw_ckdm, barcode)) ui::open_with_parm("w_cktb_spmx", barcode, this);
    return 2;
}

// One piece of a recognised size goes into one colour: the only colour the
// sending store keeps of the goods. With several (or none) the size dialog
// asks, so that the line's quantity always agrees with its size rows and the
// save moves the goods and colour stock alike.
bool w_cktb_add::enter_one_piece(long row, const std::string& barcode, const std::string& size,
                                 const value& price) {
    rt::dw::datastore ds_size("dw_storage_spxx_size");
    ds_size.set_transaction(sqlca);
    if (ds_size.retrieve({iw_ckdm, barcode}) != 1) return false;
    long r = dw_3.insert_row(0);
    dw_3.set_item(r, "ckdm", iw_ckdm);
    dw_3.set_item(r, "barcode", barcode);
    dw_3.set_item(r, "color", ds_size.get_item(1, "color"));
    dw_3.set_item(r, size, value(1));
    dw_2.set_item(row, "tbsl", value(1));
    dw_2.set_item(row, "tbje", price);
    cb_add.clicked();
    return true;
}

// One size row per colour the store keeps of the goods; the size column
// holds one piece in the row of `colour`. Without a size column the rows get
// no quantity.
void w_cktb_add::fill_size_rows(const std::string& store, const std::string& barcode, const std::string& size,
                                const std::string& colour) {
    rt::dw::datastore ds_size("dw_storage_spxx_size");
    ds_size.set_transaction(sqlca);
    ds_size.retrieve({store, barcode});
    for (long i = 1; i <= ds_size.row_count(); ++i) {
        long r = dw_3.insert_row(0);
        dw_3.set_item(r, "ckdm", store);
        dw_3.set_item(r, "barcode", barcode);
        dw_3.set_item(r, "color", ds_size.get_item(i, "color"));
        if (!size.empty() && ds_size.get_item(i, "color").string_or("") == colour)
            dw_3.set_item(r, size, value(1));
    }
}

// A typed quantity is held to the stock on hand and prices the line.
void w_cktb_add::dw_2_editchanged(long row, const std::string& column, const std::string& data) {
    if (column != "tbsl") return;
    // Quantities are whole pieces: a fraction is no quantity.
    std::optional<rt::decimal> typed =
        whole_quantity(data) ? rt::decimal::parse(rt::trim(data)) : std::nullopt;
    if (!typed) {
        dw_2.set_item(row, "tbsl", value());
        dw_2.set_item(row, "tbje", value());
        unsized_rows(row, value());
        return;
    }
    rt::decimal q = *typed, stock, price;
    if (rt::dw::datastore* list = dw_2.get_child("barcode")) {
        long goods = find_text(*list, "barcode", trimmed(dw_2.get_item(row, "barcode")));
        if (goods > 0) {
            stock = list->get_item(goods, "kcsl").decimal_or(0);
            price = list->get_item(goods, "nsprice").decimal_or(0);
        }
    }
    if (q > stock) {
        q = stock;
        dw_2.set_item(row, "tbsl", value(stock.truncate()));
        // The cell holds the stock when it is taken in, not the text typed.
        dw_2.set_text(std::to_string(stock.truncate()));
    }
    dw_2.set_item(row, "price", price);
    dw_2.set_item(row, "tbje", q * price);
    unsized_rows(row, value(q.truncate()));
}

// Goods without sizes keep their pieces in the first size of a colour, in
// the colour stock as on a document. A quantity `q` typed for such goods of
// one colour is that colour's size row of the line, so that the line, its size
// rows, both stock tables and the print agree; goods without sizes in
// several colours take their quantities from the size dialog instead.
void w_cktb_add::unsized_rows(long line, const value& q) {
    if (!new_document() || line < 1) return;
    const std::string b = trimmed(dw_2.get_item(line, "barcode"));
    rt::dw::datastore* list = dw_2.get_child("barcode");
    const long goods = list && !b.empty() ? find_text(*list, "barcode", b) : 0;
    if (goods < 1) return;
    filter_line_rows(line);
    base::unsized_quantity_typed(dw_3, sending_store(), b, list->get_item(goods, "xh01"), q);
}

// --- the size pane and the size dialog ------------------------------------------------------

void w_cktb_add::dw_2_rowfocuschanged() {
    long row = dw_2.get_row();
    for (ui::command_button* b : {&cb_modify, &cb_delete, &cb_reset}) b->set_enabled(row > 0);
    if (row < 1) {
        base::plain_size_captions(dw_3);
        return;
    }
    value barcode = dw_2.get_item(row, "barcode");
    if (barcode.is_null()) return;
    if (!new_document()) {
        dw_2.select_row(0, false);
        dw_2.select_row(row, true);
    }
    filter_line_rows(row);
    size_captions(rt::trim(barcode.string_or("")));
    dw_3_rowfocuschanged();
    // The quantity of the line now current is typed or not by its own goods.
    if (dw_2.get_column_name() == "tbsl") dw_2_itemfocuschanged("tbsl");
}

// The size rows of a line: by store and barcode while the transfer is new,
// by the line's number once it is saved.
void w_cktb_add::filter_line_rows(long line) {
    if (new_document()) {
        const std::string store = sending_store(), b = trimmed(dw_2.get_item(line, "barcode"));
        int c = dw_3.column_index("ckdm"), bc = dw_3.column_index("barcode");
        dw_3.set_filter([=](const rt::dw::row_view& r) {
            return !r.is_null(c) && !r.is_null(bc) && r.text(c) == store && r.text(bc) == b;
        });
    } else {
        const std::string m = trimmed(dw_2.get_item(line, "mxbh"));
        int c = dw_3.column_index("mxbh");
        dw_3.set_filter([=](const rt::dw::row_view& r) { return !r.is_null(c) && r.text(c) == m; });
    }
    dw_3.filter();
}

// The goods' size names as the captions of the size columns, up to the first
// size without a name; the sizes from there on are hidden.
void w_cktb_add::size_captions(const std::string& barcode) {
    rt::dw::datastore* list = dw_2.get_child("barcode");
    base::show_size_captions(dw_3, list, list ? find_text(*list, "barcode", barcode) : 0);
}

void w_cktb_add::dw_2_itemfocuschanged(const std::string& column) {
    const std::string store = sending_store();
    if (column == "sphh" || column == "barcode") {
        load_goods_list(column, store);
        return;
    }
    if (column != "tbsl") return;
    const std::string b = trimmed(dw_2.get_item(dw_2.get_row(), "barcode"));
    if (b.empty()) return;
    dw_2.set_protect("tbsl", gf_check_spmx(store, b));
}

void w_cktb_add::open_size_dialog(long row) {
    if (row < 1) return;
    iw_ckdm = sending_store();
    const std::string b = trimmed(dw_2.get_item(row, "barcode"));
    if (b.empty()) return;
    // The dialog works on the current line.
    if (dw_2.get_row() != row) dw_2.scroll_to_row(row);
    ui::open_with_parm("w_cktb_spmx", b, this);
}

void w_cktb_add::dw_3_rowfocuschanged() {
    base::highlight_current_row(dw_3);
}

// --- the scan box ----------------------------------------------------------------------------

void w_cktb_add::sle_1_modified() {
    const std::string text = sle_1.text();
    if (text.empty()) return;
    const std::string store = sending_store();
    const scanned code = base::read_label(store, text);
    // Every size row of the transfer takes part in the searches.
    dw_3.set_filter(nullptr);
    dw_3.filter();
    rt::dw::datastore* list = dw_2.get_child("barcode");
    long goods = list ? find_text(*list, "barcode", code.barcode) : 0;
    long line = find_text(dw_2, "barcode", code.barcode);
    if (line < 1) {
        line = dw_2.insert_row(0);
        dw_2.set_item(line, "barcode", code.barcode);
        if (goods > 0) {
            for (const char* c : {"sphh", "name", "unit", "brand"})
                dw_2.set_item(line, c, list->get_item(goods, c));
            dw_2.set_item(line, "tbsl", value(1));
            dw_2.set_item(line, "tbje", list->get_item(goods, "nsprice"));
            dw_2.set_item(line, "price", list->get_item(goods, "nsprice"));
            fill_size_rows(store, code.barcode, piece_column(*list, goods, code.size), code.colour);
        }
    } else if (goods > 0) {
        scan_one_more(line, code, *list, goods);
    }
    dw_2_rowfocuschanged();
    sle_1.set_text("");
}

// A piece more of goods already on a line: in its size row of the colour,
// and in the line's quantity and amount.
void w_cktb_add::scan_one_more(long line, const scanned& code, rt::dw::datastore& list, long goods) {
    const std::string column = piece_column(list, goods, code.size);
    if (column.empty()) return;
    int bc = dw_3.column_index("barcode"), cc = dw_3.column_index("color");
    long r = dw_3.find(
        [&](const rt::dw::row_view& v) {
            return !v.is_null(bc) && !v.is_null(cc) && v.text(bc) == code.barcode &&
                   v.text(cc) == code.colour;
        },
        1, dw_3.row_count());
    if (r > 0) dw_3.set_item(r, column, value(dw_3.get_item(r, column).long_or(0) + 1));
    value q(dw_2.get_item(line, "tbsl").long_or(0) + 1);
    dw_2.set_item(line, "tbsl", q);
    dw_2.set_item(line, "tbje", q * list.get_item(goods, "nsprice"));
    dw_2.set_item(line, "price", list.get_item(goods, "nsprice"));
}

// --- line deletion and reset --------------------------------------------------------------

void w_cktb_add::cb_delete_clicked() {
    dw_2.accept_text();
    long row = dw_2.get_row();
    if (row < 1) return;
    filter_line_rows(row);
    for (long i = dw_3.row_count(); i >= 1; --i) dw_3.delete_row(i);
    dw_2.delete_row(row);
    dw_2.set_focus();
}

void w_cktb_add::cb_reset_clicked() {
    dw_2.reset();
    dw_3.reset();
    dw_2.set_focus();
}

// --- printing ------------------------------------------------------------------------------

void w_cktb_add::cb_print_clicked() {
    rt::dw::datastore ds_print("dw_report_tbd");
    ds_print.set_transaction(sqlca);
    long h = dw_1.get_row();
    const std::string store = sending_store();
    rt::dw::datastore* list = dw_2.get_child("barcode");
    for (long line = 1; line <= dw_2.row_count(); ++line) {
        const std::string b = trimmed(dw_2.get_item(line, "barcode"));
        filter_line_rows(line);
        long goods = 0;
        if (list) {
            int c = list->column_index("ckdm"), bc = list->column_index("barcode");
            goods =
                list->find([&](const rt::dw::row_view& r) { return r.text(c) == store && r.text(bc) == b; },
                           1, list->row_count());
        }
        for (long i = 1; i <= dw_3.row_count(); ++i) {
            for (int n = 1; n <= base::size_slot_count; ++n) {
                std::int64_t amount = dw_3.get_item(i, slot(n)).long_or(0);
                if (amount <= 0) continue;
                long p = ds_print.insert_row(0);
                ds_print.set_item(p, "sphh", dw_2.get_item(line, "barcode"));
                ds_print.set_item(p, "name", dw_2.get_item(line, "name"));
                ds_print.set_item(p, "color", dw_3.get_item(i, "color"));
                ds_print.set_item(p, "size", goods > 0 ? list->get_item(goods, slot(n)).string_or("") : "");
                ds_print.set_item(p, "price", dw_2.get_item(line, "price"));
                ds_print.set_item(p, "amount", value(amount));
            }
        }
        dw_2.scroll_to_row(line);
    }
    std::string tbbh = dw_1.get_item(h, "tbbh").string_or("");
    if (tbbh.empty()) tbbh = gf_max_bh("tbbh", "kc_tbdj", base::key_serial_width);
    ds_print.set_header_text("fbt", "调拔：" + dw_1.get_item(h, "ckc").string_or("") + "店 至 " +
                                        dw_1.get_item(h, "rkc").string_or("") + "店");
    ds_print.set_header_text("tbdh", tbbh);
    ds_print.set_header_text("tbrq", shown_date(dw_1.get_item(h, "tbrq").string_or("")));
    ds_print.set_header_text("dcr", dw_1.get_item(h, "dcr").string_or(""));
    ds_print.set_header_text("jsr", dw_1.get_item(h, "jsr").string_or(""));
    if (ui::print(ds_print, "调拔单据") == -1)
        ui::message_box(box_title(), "打印失败：没有可用的打印机!!!", ui::icon::exclamation);
}
