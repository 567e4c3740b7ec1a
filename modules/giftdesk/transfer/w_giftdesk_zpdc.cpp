#include "modules/giftdesk/transfer/w_giftdesk_zpdc.hpp"

#include <algorithm>

#include "modules/base/entry/caller_list.hpp"
#include "modules/base/entry/close_question.hpp"
#include "modules/base/entry/entry_controls.hpp"
#include "modules/base/entry/lookups.hpp"
#include "modules/base/functions/gf_max_bh.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/giftdesk/items/gift_stock.hpp"
#include "modules/giftdesk/transfer/zpdc_save.hpp"
#include "modules/giftdesk/transfer/zpdc_slip.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/pointer.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;
using rt::value;

namespace {

constexpr long button_face = ui::rgb(240, 240, 240);

}  // namespace

w_giftdesk_zpdc::w_giftdesk_zpdc() : window("w_giftdesk_zpdc", ui::window_type::response) {
    place_controls();
    dw_1.set_dataobject("dw_giftdesk_dcadd");
    dw_2.set_dataobject("dw_giftdesk_dcmxadd");
    dw_4.set_dataobject("dw_giftdesk_dcadd");
    dw_5.set_dataobject("dw_giftdesk_dcmxadd");
    dw_7.set_dataobject("dw_giftdesk_brow");
    dw_8.set_dataobject("dw_giftdesk_brow");

    cb_cancel.clicked = [this] { base::cancel_entry(*this, lb_exit); };
    cb_yes.clicked = [this] { cb_yes_clicked(); };
    base::enter_clicks_ok(cb_yes);
    cb_1.clicked = [this] { cb_1_clicked(); };
    cb_print.clicked = [this] {
        wf_print();
        wf_print();
    };
    pb_1.clicked = [this] { base::open_calendar(ole_1); };
    ole_1.date_clicked = [this](const std::string&) { base::take_calendar_date(ole_1, dw_1, "riqi"); };

    dw_1.key = [this](int k, int) -> long {
        return k == ui::key::enter ? base::header_enter(dw_1, cb_yes) : 0;
    };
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
    // A changed value passes the store check before the focus goes on.
    dw_1.losefocus = [this]() -> long {
        dw_1.accept_text();
        return 0;
    };

    dw_2.rowfocuschanged = [this](long) -> long {
        dw_2_rowfocuschanged();
        return 0;
    };
    dw_2.editchanged = [this](long row, const std::string& column, const std::string& data) -> long {
        dw_2_editchanged(row, column, data);
        return 0;
    };
    dw_2.itemchanged = [this](long row, const std::string& column, const std::string& data) {
        return dw_2_itemchanged(row, column, data);
    };
    dw_2.losefocus = [this]() -> long {
        dw_1.accept_text();
        if (dw_2.row_count() > 0) header_total();
        return 0;
    };
    // Letters in a quantity leave it empty, without a word.
    dw_2.itemerror = [](long, const std::string& column, const std::string&) -> long {
        return column == "amount" ? 3 : 0;
    };
    // The save and the opening report their own failures.
    dw_1.dberror = base::silent_dberror;
    dw_2.dberror = base::silent_dberror;

    cb_add.clicked = [this] { cb_insert_clicked(true); };
    cb_insert.clicked = [this] { cb_insert_clicked(false); };
    cb_delete.clicked = [this] { cb_delete_clicked(); };
    cb_reset.clicked = [this] { cb_reset_clicked(); };
    sle_1.keydown = [this](int, int) -> long { return sle_1_keydown(); };
    sle_1.modified = [this] { sle_1_modified(); };
}

void w_giftdesk_zpdc::place_controls() {
    set_title("赠品调出单据");
    place(0, 0, 2811, 1508);
    set_background_color(button_face);
    for (ui::datawindow_control* dw : {&dw_4, &dw_5, &dw_7, &dw_8}) dw->hide();
    dw_8.place(1426, 1296, 96, 72);
    dw_7.place(1294, 1296, 96, 72);
    dw_5.place(960, 1296, 96, 72);
    dw_4.place(850, 1296, 96, 72);
    sle_1.place(274, 1292, 553, 84);
    sle_1.set_tab_order(100);
    st_1.place(37, 1308, 224, 48);
    st_1.set_text("条形码：");
    base::place_buttons({{&cb_add, "添加(&A)", 2414, 420, 293, 96, 40},
                         {&cb_insert, "插入(&I)", 2414, 532, 293, 96, 50},
                         {&cb_delete, "删除(&D)", 2414, 644, 293, 96, 70},
                         {&cb_reset, "清除(&L)", 2414, 756, 293, 96, 80},
                         {&cb_1, "生成文件", 2418, 868, 293, 96, 120},
                         {&cb_print, "打印(&P)", 2418, 980, 293, 96, 110},
                         {&cb_yes, "确定(&O)", 1979, 1284, 375, 100, 90},
                         {&cb_cancel, "取消(&C)", 2377, 1284, 375, 100, 100}});
    for (ui::command_button* b : {&cb_delete, &cb_reset}) b->set_enabled(false);
    cb_print.hide();
    cb_cancel.set_cancel(true);
    uo_1.place(46, 388, 2697, 8);
    pb_1.place(1705, 68, 78, 64);
    pb_1.set_picture_name("down.gif");
    pb_1.set_tab_order(20);
    dw_1.place(64, 56, 2661, 316);
    dw_1.border = false;
    dw_1.set_tab_order(10);
    gb_1.place(37, 4, 2715, 1236);
    dw_2.place(78, 420, 2299, 784);
    dw_2.vscroll_bar = true;
    dw_2.set_tab_order(30);
    ole_1.place(567, 156, 1221, 616);
    ole_1.hide();
}

void w_giftdesk_zpdc::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    iw_stat = gs_parm;
    iw_dw = dynamic_cast<ui::datawindow_control*>(ui::message().power_object_parm);
    iw_dcbh = ui::message().string_parm;
    dw_1.set_transaction(sqlca);
    dw_2.set_transaction(sqlca);
    load_lists();
    if (new_document()) {
        set_title("\"添加\"" + title());
        start_new_document();
        const long h = dw_1.get_row();
        if (iw_stat == "pos") {
            dw_1.set_protect("dcck", true);
            dw_1.set_background("dcck", button_face);
        } else {
            dw_1.set_item(h, "dcbh", gf_max_bh("dcbh", "kc_zpdc", base::key_serial_width));
        }
        dw_1.set_column("drck");
    } else if (iw_stat == "modify") {
        set_title("\"修改\"" + title());
        if (iw_dw && iw_dw->get_row() > 0) iw_dcbh = iw_dw->get_item(iw_dw->get_row(), "dcbh").string_or("");
        // A read that fails is told, and the window shows no document
        // without what it could not read.
        const long found = base::told_retrieve(dw_1, {iw_dcbh});
        if (found == 0)
            ui::message_box(base::box_title(), "数据已被其它用户改变，请刷新后再执行!!!",
                            ui::icon::exclamation);
        if (found < 1 || base::told_retrieve(dw_2, {iw_dcbh}) < 0) {
            lb_exit = true;
            ui::close(*this);
            return;
        }
    } else if (iw_stat == "see") {
        set_title("\"查看\"" + title());
        if (iw_dcbh.empty() && iw_dw && iw_dw->get_row() > 0)
            iw_dcbh = iw_dw->get_item(iw_dw->get_row(), "dcbh").string_or("");
        if (base::told_retrieve(dw_1, {iw_dcbh}) < 0 || base::told_retrieve(dw_2, {iw_dcbh}) < 0) {
            lb_exit = true;
            ui::close(*this);
            return;
        }
        see_layout();
    }
    dw_2_rowfocuschanged();
    sqlca1 = std::make_unique<rt::db::transaction>();
    start_.take({&dw_1, &dw_2});
    dw_1.set_focus();
}

// A fresh document: this store sends, today, by the user; no number yet.
void w_giftdesk_zpdc::start_new_document() {
    const long row = dw_1.insert_row(0);
    dw_1.set_item(row, "dcck", gs_ckdm);
    dw_1.set_item(row, "riqi", rt::today().yyyymmdd());
    dw_1.set_item(row, "jsr", gs_truename);
}

void w_giftdesk_zpdc::see_layout() {
    dw_1.set_read_only(true);
    dw_2.set_read_only(true);
    dw_2.set_width(2633);
    for (ui::control* c : std::initializer_list<ui::control*>{&cb_add, &cb_insert, &cb_delete, &cb_reset,
                                                              &pb_1, &st_1, &sle_1})
        c->hide();
    cb_print.place(37, 1284, 375, 100);
    cb_print.show();
    cb_1.place(440, 1284, 375, 100);
}

// The store lists read in full; the people lists as entering their fields
// reads them, so that the names held show from the start.
void w_giftdesk_zpdc::load_lists() {
    base::read_child_lists(dw_1, {"dcck", "drck", "jsr", "shy"});
}

long w_giftdesk_zpdc::closequery() {
    // The file's tools and dialog let the user interface go on; the window,
    // its panes and its exchange connection stay until the save is done.
    if (out_running() || save_running()) {
        ui::message_box(base::box_title(), "调出文件正在生成，请稍候再关闭!!!", ui::icon::exclamation);
        return 1;
    }
    if (lb_exit) return 0;
    return base::close_after_answer(base::ask_to_save_changes({&dw_1, &dw_2}, start_), cb_yes);
}

void w_giftdesk_zpdc::close() {
    sqlca1.reset();
}

void w_giftdesk_zpdc::clicked() {
    ole_1.hide();
}

// --- OK --------------------------------------------------------------------------------------

void w_giftdesk_zpdc::cb_yes_clicked() {
    // Enter in the remark or Yes to the close question while the file of a
    // save is being written would save the committed document again.
    if (save_running() || out_running()) {
        ui::message().return_value = 1;
        return;
    }
    dw_1.accept_text();
    dw_2.accept_text();
    if (iw_stat == "see") {
        lb_exit = true;
        ui::close(*this);
        return;
    }
    if (dw_2.row_count() > 0) header_total();
    cb_yes.set_enabled(false);
    // Until the commit, every way out leaves 1: Yes in the close question
    // then keeps the window open with the entries.
    ui::message().return_value = 1;
    if (dw_1.get_row() < 1 || !header_checked()) return;
    bool close_now = false;
    {
        struct running {
            bool& flag;
            ~running() { flag = false; }
        } guard{iw_saving};
        iw_saving = true;
        ui::busy_pointer busy;
        giftdesk::zpdc_save save(sqlca, dw_1, dw_2, iw_stat == "modify");
        if (!base::save_went_through(save, giftdesk::zpdc_save::message)) {
            dw_2_rowfocuschanged();
            return;
        }
        ui::message().return_value = 0;
        close_now = after_commit(save.document_key());
    }
    if (close_now) {
        lb_exit = true;
        ui::close(*this);
    }
}

// The header's checks in order, the first failure told with the cursor in
// its field. Stores count without blanks around them; a date or handler of
// blanks passes.
bool w_giftdesk_zpdc::header_checked() {
    const long h = dw_1.get_row();
    auto refuse = [this](const char* text, const char* column) {
        base::tell(text);
        dw_1.set_column(column);
        dw_1.set_focus();
        return false;
    };
    const std::string s = base::trimmed(dw_1.get_item(h, "dcck")),
                      r = base::trimmed(dw_1.get_item(h, "drck"));
    if (s.empty()) return refuse("调出店号不能为空，请重新输入!!!", "dcck");
    if (r.empty()) return refuse("接收店号不能为空，请重新输入!!!", "drck");
    if (s == r) return refuse("调出店号与接收店号相同，请重新输入!!!", "dcck");
    if (dw_1.get_item(h, "riqi").string_or("").empty())
        return refuse("调出日期不能为空，请重新输入!!!", "riqi");
    if (dw_1.get_item(h, "jsr").string_or("").empty()) return refuse("经手人不能为空，请重新输入!!!", "jsr");
    return true;
}

// The document is committed: its file, the slips on request, the caller's
// list; then a fresh document ("add", true) or the window is to close
// (false). The receiver's gifts travel only in the file, so a file that could
// not be written is told, with the way to write it later.
bool w_giftdesk_zpdc::after_commit(const std::string& dcbh) {
    const long h = dw_1.get_row();
    const std::string name = base::trimmed(dw_1.get_item(h, "dcck")) + "ZP" +
                             base::trimmed(dw_1.get_item(h, "drck")) + dcbh + ".db";
    if (!wf_out(name)) base::tell("调出单据已保存，但调拔文件没有生成，请稍后用\"生成文件\"重新生成!!!");
    if (ui::message_box(base::box_title(), "是否打印调拔单据???", ui::icon::question,
                        ui::button_set::yes_no) == 1) {
        wf_print();
        wf_print();
    }
    dw_1.reset_update();
    dw_2.reset_update();
    base::refresh_caller_list(iw_dw, iw_stat == "add" || iw_stat == "copy", "dcbh", dcbh);
    if (iw_stat != "add") return true;
    dw_1.reset();
    dw_2.reset();
    start_new_document();
    dw_2_rowfocuschanged();
    start_.take({&dw_1, &dw_2});
    dw_1.set_column("drck");
    dw_1.set_focus();
    return false;
}

// --- the header form -------------------------------------------------------------------------

// The people lists are read afresh at each entry; the receiving stores are
// those other than the sending store.
void w_giftdesk_zpdc::dw_1_itemfocuschanged(const std::string& column) {
    rt::dw::datastore* list = dw_1.get_child(column);
    if (!list) return;
    list->set_transaction(sqlca);
    const std::string name = rt::lower(rt::trim(column));
    if (name == "drck") {
        const value sender = dw_1.get_item(dw_1.get_row(), "dcck");
        if (!sender.string_or("").empty()) base::hide_sending_store(list, sender.string_or(""));
    } else if (name == "jsr" || name == "shy") {
        list->retrieve();
    }
}

// A store typed or picked must be a code or a name of the field's own list;
// it is kept as the list's code, so that everything after (the checks, the
// stock, the file name, the receiver) finds the store by its code.
long w_giftdesk_zpdc::dw_1_itemchanged(long row, const std::string& column, const std::string& data) {
    const std::string name = rt::trim(column), typed = rt::trim(data);
    if ((name != "dcck" && name != "drck") || typed.empty()) return 0;
    rt::dw::datastore* list = dw_1.get_child(name);
    if (!list) return 0;
    const long found = base::find_store(*list, typed);
    if (found == 0) {
        dw_1.set_item(row, name, "");
        base::tell("对不起，没有找到此店号，请重新输入或选择!!!");
        return 2;
    }
    dw_1.set_item(row, name, list->get_item(found, "ckdm"));
    return 2;
}

// --- the line grid ---------------------------------------------------------------------------

void w_giftdesk_zpdc::header_total() {
    dw_1.set_item(dw_1.get_row(), "amount", dw_2.get_item(1, "sum_amount"));
}

void w_giftdesk_zpdc::dw_2_rowfocuschanged() {
    const bool line = dw_2.get_row() > 0;
    cb_delete.set_enabled(line);
    cb_reset.set_enabled(line);
}

// A quantity being typed is held to the sending store's stock of the line's
// gift: above it, the stock (with its decimals) replaces the typing, so that
// the cap is what is stored. Letters leave no quantity.
void w_giftdesk_zpdc::dw_2_editchanged(long row, const std::string& column, const std::string& data) {
    if (column != "amount") return;
    if (!rt::is_number(data)) {
        dw_2.set_item(row, "amount", value());
        return;
    }
    rt::dw::datastore stock;
    const long n = giftdesk::read_gift_stock(stock, base::trimmed(dw_1.get_item(dw_1.get_row(), "dcck")),
                                             base::trimmed(dw_2.get_item(row, "barcode")));
    const rt::decimal on_hand = n > 0 ? stock.get_item(n, "kcsl").decimal_or(0) : rt::decimal(0);
    const rt::decimal typed = value(rt::trim(data)).converted_to(rt::value_type::decimal).decimal_or(0);
    if (typed <= on_hand) return;
    base::tell("对不起，库存中只有 " + std::to_string(on_hand.truncate()) + " 件!!!");
    dw_2.set_item(row, "amount", value(on_hand));
    dw_2.set_text(value(on_hand).string_or("0"));
}

// A barcode or goods number typed into a line: the line takes the sending
// store's gift of that code (with or without stock), quantity 0. A code that
// another line holds already sends the user to that line.
long w_giftdesk_zpdc::dw_2_itemchanged(long row, const std::string& column, const std::string& data) {
    if (data.empty() || (column != "barcode" && column != "sphh")) return 0;
    iw_ckdm = base::trimmed(dw_1.get_item(dw_1.get_row(), "dcck"));
    const std::string code = rt::trim(data);
    const std::string key = rt::upper(code);
    for (long n = 1; n <= dw_2.row_count(); ++n) {
        const std::string held = dw_2.get_item(n, column).string_or("");
        if (n == row || held.empty() || rt::upper(held) != key) continue;
        dw_2.set_item(row, "sphh", "");
        dw_2.set_item(row, "barcode", "");
        base::tell("已有此商品,请修改数量!!!");
        dw_2.scroll_to_row(n);
        return 2;
    }
    rt::dw::datastore gifts;
    gifts.set_dataobject("dw_giftdesk_brow");
    gifts.set_transaction(sqlca);
    gifts.dberror = base::silent_dberror;
    gifts.add_condition(column == "barcode" ? "ckdm = ? AND barcode = ?" : "ckdm = ? AND sphh = ?",
                        {iw_ckdm, code});
    const long g = gifts.retrieve();
    if (g < 1) {
        for (const char* c : {"sphh", "barcode", "name", "size", "unit"}) dw_2.set_item(row, c, "");
        base::tell("对不起,没有找到此货号的商品,请重新输入!!!");
        return 2;
    }
    dw_2.set_item(row, "sphh", gifts.get_item(g, "sphh"));
    dw_2.set_item(row, "barcode", column == "barcode" ? value(code) : gifts.get_item(g, "barcode"));
    for (const char* c : {"name", "unit", "size"}) dw_2.set_item(row, c, gifts.get_item(g, c));
    dw_2.set_item(row, "amount", value(rt::decimal(0)));
    if (dw_2.get_row() > 0) header_total();
    return 2;
}

// --- the line buttons ------------------------------------------------------------------------

void w_giftdesk_zpdc::cb_insert_clicked(bool append) {
    if (!base::header_filled_first(dw_1, "dcck", "请先选择调出店号!!!")) return;
    const long row = dw_2.insert_row(append ? 0 : std::max(dw_2.get_row(), 0L));
    dw_2.scroll_to_row(row);
    dw_2.set_column("barcode");
    dw_2.set_focus();
}

// Lines are deleted, not dropped: the save of a stored document then removes
// them from the table and gives back what they took.
void w_giftdesk_zpdc::cb_delete_clicked() {
    dw_2.accept_text();
    const long line = dw_2.get_row();
    if (line >= 1) dw_2.delete_row(line);
    if (dw_2.row_count() > 0)
        header_total();
    else
        dw_1.set_item(dw_1.get_row(), "amount", value(rt::decimal(0)));
    dw_2_rowfocuschanged();
    dw_2.set_focus();
}

void w_giftdesk_zpdc::cb_reset_clicked() {
    for (long n = dw_2.row_count(); n >= 1; --n) dw_2.delete_row(n);
    dw_1.set_item(dw_1.get_row(), "amount", value(rt::decimal(0)));
    dw_2_rowfocuschanged();
    dw_2.set_focus();
}

// --- the scan box ----------------------------------------------------------------------------

long w_giftdesk_zpdc::sle_1_keydown() {
    return base::scan_box_key(iw_key, cb_yes);
}

// A scanned barcode or goods number of a gift the sending store has in stock
// adds one to its line (a new line when none holds it).
void w_giftdesk_zpdc::sle_1_modified() {
    iw_key = 1;
    std::string text = sle_1.text();
    if (text.empty()) return;
    const std::string store = base::trimmed(dw_1.get_item(dw_1.get_row(), "dcck"));
    text = rt::trim(text);
    rt::dw::datastore gifts;
    const long g = giftdesk::find_scanned_gift(gifts, store, text);
    if (g < 1)
        base::tell("对不起，库存中已经没有此商品!!!");
    else
        giftdesk::add_scanned_gift(dw_2, gifts, g, text, false);
    if (dw_2.get_row() > 0) header_total();
    dw_2_rowfocuschanged();
    sle_1.set_text("");
}

// The gift transfer slip of the document the panes show.
void w_giftdesk_zpdc::wf_print() {
    giftdesk::print_zpdc_slip(sqlca, dw_1, std::max(1L, dw_1.get_row()), dw_2);
}
