#include "modules/order/entry/w_order_add.hpp"

#include <cstdint>
#include <optional>

#include "modules/base/browse/uf_save_dw_as_excel.hpp"
#include "modules/base/entry/caller_list.hpp"
#include "modules/base/entry/close_question.hpp"
#include "modules/base/entry/entry_controls.hpp"
#include "modules/base/entry/lookups.hpp"
#include "modules/base/entry/size_pane.hpp"
#include "modules/base/functions/gf_log.hpp"
#include "modules/base/functions/gf_max_bh.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/order/entry/order_save.hpp"
#include "modules/order/order_rows.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/narrowing.hpp"
#include "runtime/dw/row_view.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;
using order_lib::order_save;
using rt::value;

namespace {

constexpr long button_face = ui::rgb(240, 240, 240);

using base::box_title;
using base::trimmed;

// A whole number as typed into a quantity cell; nothing for any other text.
std::optional<std::int64_t> whole_number(const std::string& text) {
    if (!rt::is_number(text) || text.find('.') != std::string::npos) return std::nullopt;
    return value(rt::trim(text)).as_long();
}

// The rows of a list whose text column is the text, compared as values.
rt::dw::row_predicate text_is(const rt::dw::datastore& ds, const char* column, std::string text) {
    const int c = ds.column_index(column);
    return
        [c, text = std::move(text)](const rt::dw::row_view& r) { return !r.is_null(c) && r.text(c) == text; };
}

}  // namespace

w_order_add::w_order_add() : window("w_order_add", ui::window_type::response) {
    place_controls();
    dw_1.set_dataobject("dw_order_add");
    dw_2.set_dataobject("dw_order_spmx");
    dw_3.set_dataobject("dw_order_cmmx");
    dw_3.set_read_only(true);

    on("ue_addrow", [this] { ue_addrow(); });
    on("ue_insertrow", [this] { ue_insertrow(); });
    on("ue_delrow", [this] {
        if (cb_delete.enabled()) cb_delete.clicked();
    });
    on("ue_delall", [this] {
        if (cb_clean.enabled()) cb_clean.clicked();
    });

    pb_ok.clicked = [this] { pb_ok_clicked(); };
    pb_cancel.clicked = [this] { base::cancel_entry(*this, lb_exit); };
    dw_1.itemfocuschanged = [this](long, const std::string& column) -> long {
        dw_1_itemfocuschanged(column);
        return 0;
    };
    dw_1.clicked = [this](long, const std::string&) -> long {
        ole_1.hide();
        return 0;
    };
    pb_1.clicked = [this] { open_calendar(168, "riqi"); };
    pb_2.clicked = [this] { open_calendar(288, "yqdhr"); };
    ole_1.date_clicked = [this](const std::string&) { base::take_calendar_date(ole_1, dw_1, iw_col); };

    dw_2.itemchanged = [this](long row, const std::string& column, const std::string& data) {
        return dw_2_itemchanged(row, column, data);
    };
    dw_2.editchanged = [this](long row, const std::string& column, const std::string& data) -> long {
        dw_2_editchanged(row, column, data);
        return 0;
    };
    dw_2.itemfocuschanged = [this](long, const std::string& column) -> long {
        dw_2_itemfocuschanged(column);
        return 0;
    };
    dw_2.rowfocuschanged = [this](long) -> long {
        dw_2_rowfocuschanged();
        return 0;
    };
    dw_2.key = [this](int k, int) -> long { return dw_2_key(k); };
    dw_2.rbuttondown = [this](long, const std::string&) -> long {
        dw_2_rbuttondown();
        return 0;
    };
    dw_2.doubleclicked = [this](long row, const std::string& column) -> long {
        dw_2_doubleclicked(row, column);
        return 0;
    };
    dw_2.clicked = [this](long, const std::string&) -> long {
        ole_1.hide();
        return 0;
    };
    // The save reports its own failures.
    for (ui::datawindow_control* dw : {&dw_1, &dw_2, &dw_3}) dw->dberror = base::silent_dberror;

    cb_add.clicked = [this] { ue_addrow(); };
    cb_insert.clicked = [this] { ue_insertrow(); };
    cb_modify.clicked = [this] { cb_modify_clicked(); };
    cb_delete.clicked = [this] { cb_delete_clicked(); };
    cb_clean.clicked = [this] { cb_clean_clicked(); };
    cb_excel.clicked = [this] { uf_save_dw_as_excel(dw_2); };
}

void w_order_add::place_controls() {
    set_title("采购单");
    place(0, 0, 2725, 2184);
    set_background_color(button_face);
    for (ui::picture_button* pb : {&pb_1, &pb_2}) pb->set_picture_name("down.gif");
    pb_1.place(1650, 80, 78, 64);
    pb_2.place(1650, 188, 78, 64);
    st_2.place(37, 1976, 224, 48);
    st_2.set_text("扫条码：");
    sle_1.place(265, 1960, 585, 84);
    sle_1.set_tab_order(90);
    uo_2.place(41, 1472, 2615, 8);
    dw_3.place(69, 1500, 2555, 376);
    dw_3.hscroll_bar = true;
    dw_3.vscroll_bar = true;
    uo_1.place(41, 508, 2615, 8);
    dw_1.place(55, 68, 2587, 428);
    dw_1.border = false;
    dw_1.set_tab_order(10);
    gb_1.place(32, 8, 2633, 1904);
    dw_2.place(69, 536, 2185, 912);
    dw_2.hscroll_bar = true;
    dw_2.vscroll_bar = true;
    dw_2.set_tab_order(20);
    ole_1.place(1221, 284, 1239, 592);
    ole_1.hide();
    place_buttons();
}

void w_order_add::place_buttons() {
    base::place_buttons({{&cb_add, "增加(&A)", 2290, 540, 329, 96, 30},
                         {&cb_insert, "插入(&I)", 2290, 648, 329, 96, 40},
                         {&cb_modify, "修改(&M)", 2290, 756, 329, 96, 50},
                         {&cb_delete, "删除(&D)", 2290, 864, 329, 96, 60},
                         {&cb_clean, "清除(&L)", 2290, 972, 329, 96, 70},
                         {&cb_excel, "导出EXCEL", 2290, 1080, 329, 96, 80},
                         {&pb_ok, "确定(&O)", 1934, 1952, 357, 100, 100},
                         {&pb_cancel, "取消(&C)", 2309, 1952, 357, 100, 110}});
    for (ui::command_button* b : {&cb_modify, &cb_excel, &cb_clean, &cb_delete}) b->set_enabled(false);
    pb_ok.set_tip("保存退出");
    pb_cancel.set_tip("不保存退出");
    pb_cancel.set_cancel(true);
}

void w_order_add::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    iw_stat = gs_parm;
    iw_dw = dynamic_cast<ui::datawindow_control*>(ui::message().power_object_parm);
    if (iw_dw) iw_dw_life_ = iw_dw->life();
    iw_ddbh = ui::message().string_parm;
    for (ui::datawindow_control* dw : {&dw_1, &dw_2, &dw_3}) dw->set_transaction(sqlca);
    load_lists();
    const auto caller_row_ddbh = [this] {
        return iw_dw && iw_dw->get_row() > 0 ? iw_dw->get_item(iw_dw->get_row(), "ddbh").string_or("")
                                             : std::string();
    };
    if (iw_stat == "add" || iw_stat == "copy") {
        set_title(title() + "\"添加\"");
        start_new_order();
        dw_1.set_column("ddmc");
    } else if (iw_stat == "modify") {
        set_title(title() + "\"修改\"");
        iw_ddbh = caller_row_ddbh();
        const long found = base::told_retrieve(dw_1, {iw_ddbh});
        if (found == 0)
            ui::message_box(box_title(), "数据已被其它用户改变，请刷新后再执行!!!", ui::icon::exclamation);
        if (found < 1 || !order_read()) return close_unread();
        dw_1.set_protect("ddbh", true);
        dw_1.set_background("ddbh", button_face);
        dw_2_rowfocuschanged();
    } else if (iw_stat == "see") {
        set_title(title() + "\"查看\"");
        if (iw_ddbh.empty()) iw_ddbh = caller_row_ddbh();
        if (base::told_retrieve(dw_1, {iw_ddbh}) < 0 || !order_read()) return close_unread();
        see_layout();
        dw_2_rowfocuschanged();
    }
    start_.take({&dw_1, &dw_2});
    dw_1.set_focus();
}

// The stored order's lines and size rows: a read that fails is told, and the
// window shows no order without them.
bool w_order_add::order_read() {
    for (ui::datawindow_control* dw : {&dw_2, &dw_3}) {
        base::read_failures_told told(*dw);
        if (order_lib::retrieve_order(sqlca, *dw, iw_ddbh) < 0) return false;
    }
    return true;
}

void w_order_add::close_unread() {
    lb_exit = true;
    ui::close(*this);
}

void w_order_add::start_new_order() {
    const long row = dw_1.insert_row(0);
    dw_1.set_item(row, "ckdm", gs_ckdm);
    dw_1.set_item(row, "ddbh", gf_max_bh("ddbh", "dd_dingdan", base::key_serial_width));
    dw_1.set_item(row, "riqi", rt::today().yyyymmdd());
    dw_1.set_item(row, "jsr", gs_truename);
    dw_1.set_item(row, "czy", gs_truename);
}

void w_order_add::see_layout() {
    for (ui::datawindow_control* dw : {&dw_1, &dw_2, &dw_3}) dw->set_read_only(true);
    dw_2.set_width(2551);
    dw_2.set_width("bz", 770);
    for (ui::control* c : std::initializer_list<ui::control*>{&cb_add, &cb_insert, &cb_modify, &cb_delete,
                                                              &cb_clean, &pb_1, &pb_2, &st_2, &sle_1})
        c->hide();
}

// The goods lists are there before a line is typed into, and the store and
// supplier fields show the names of the codes they hold from the start;
// entering a drop-down field of the header reads its list afresh.
void w_order_add::load_lists() {
    base::read_child_lists(dw_2, {"sphh", "barcode"});
    for (const char* column : {"ckdm", "cjdm", "jsr", "czy"}) dw_1_itemfocuschanged(column);
}

// The page that opened the window may have been closed meanwhile.
bool w_order_add::caller_list_alive() const {
    if (!iw_dw || iw_dw_life_.expired()) return false;
    const ui::window* page = iw_dw->parent_window();
    return !page || !page->is_closed();
}

// A window whose header or lines changed asks before it closes; Yes saves as
// OK does and keeps the window open when the save did not go through.
long w_order_add::closequery() {
    if (lb_exit) return 0;
    return base::close_after_answer(base::ask_to_save_changes({&dw_1, &dw_2}, start_), pb_ok);
}

void w_order_add::clicked() {
    ole_1.hide();
}

// --- OK --------------------------------------------------------------------------------------

void w_order_add::pb_ok_clicked() {
    dw_1.accept_text();
    dw_2.accept_text();
    dw_3.accept_text();
    if (iw_stat == "see") {
        lb_exit = true;
        ui::close(*this);
        return;
    }
    // Every failure, of a check or of the database, hands back 1, so that
    // Yes in the close question keeps the window open with the entries.
    header_total_from_lines();
    if (!header_checked()) {
        ui::message().return_value = 1;
        return;
    }
    order_save save(sqlca, dw_1, dw_2, dw_3);
    if (!base::save_went_through(save, order_save::message)) {
        dw_2_rowfocuschanged();
        if (save.failed() == order_save::step::number_taken) {
            dw_1.set_column("ddbh");
            dw_1.set_focus();
        }
        return;
    }
    after_commit();
}

// The order's quantity is what its lines add up to, a line without one
// counting nothing, whatever the header was left at while typing.
void w_order_add::header_total_from_lines() {
    set_header_amount(lines_total());
}

// The header's checks in order, the first failure stopping. The lines are
// saved as they stand.
bool w_order_add::header_checked() {
    const long h = dw_1.get_row();
    const auto refuse = [this](const char* text, const char* column) {
        ui::message_box(box_title(), text);
        dw_1.set_column(column);
        dw_1.set_focus();
        return false;
    };
    const struct {
        const char* column;
        const char* text;
    } filled[] = {
        {"ddbh", "采购编号不能为空，请重新输入!!!"},      {"riqi", "采购日期不能为空，请重新输入!!!"},
        {"jsr", "经手人不能为空，请重新输入!!!"},         {"ddmc", "采购单名称不能为空，请重新输入!!!"},
        {"yqdhr", "预期到货日期不能为空，请重新输入!!!"}, {"czy", "操作员不能为空，请重新输入!!!"}};
    for (const auto& f : filled)
        if (trimmed(dw_1.get_item(h, f.column)).empty()) return refuse(f.text, f.column);
    // Blanks count as a code.
    if (dw_1.get_item(h, "ckdm").string_or("").empty()) return refuse("店号不能为空，请重新输入!!!", "ckdm");
    if (dw_1.get_item(h, "cjdm").string_or("").empty())
        return refuse("供应商不能为空，请重新输入!!!", "cjdm");
    if (dw_1.get_item(h, "amount").long_or(0) == 0) return refuse("数量不能为空，请重新输入!!!", "amount");
    return true;
}

// The order is committed: the caller's list, the log; then a fresh order
// ("add") or the window closes.
void w_order_add::after_commit() {
    const std::string ddbh = trimmed(dw_1.get_item(dw_1.get_row(), "ddbh"));
    if (caller_list_alive())
        base::refresh_caller_list(iw_dw, iw_stat == "add" || iw_stat == "copy", "ddbh", ddbh);
    if (iw_stat == "add") {
        gf_log("采购管理", "添加了采购单号为:" + ddbh + " 的记录");
        dw_1.reset();
        dw_2.reset();
        dw_3.reset();
        start_new_order();
        dw_2_rowfocuschanged();
        // The size pane of no goods yet, as on opening, not the captions of
        // the goods shown last.
        base::plain_size_captions(dw_3);
        start_.take({&dw_1, &dw_2});
        // Typing starts where it did on opening: the order's name.
        dw_1.set_column("ddmc");
        dw_1.set_focus();
        return;
    }
    gf_log("采购管理", "修改了采购单号为:" + ddbh + " 的记录");
    lb_exit = true;
    ui::close(*this);
}

// --- the header form and its dates -----------------------------------------------------------

// A drop-down field's list is read afresh each time the field is entered;
// the handler's list holds every user's full name once.
void w_order_add::dw_1_itemfocuschanged(const std::string& column) {
    rt::dw::datastore* list = dw_1.get_child(column);
    if (!list) return;
    list->set_transaction(sqlca);
    if (column == "jsr") list->set_sql_select("SELECT DISTINCT truename FROM sys_user");
    list->retrieve();
}

// The calendar opens below the date field, on today.
void w_order_add::open_calendar(int y, const char* column) {
    ole_1.move(1230, y);
    iw_col = column;
    base::open_calendar(ole_1);
}

// --- the goods line grid ---------------------------------------------------------------------

// A goods number or barcode typed or picked into a line: refused when
// another line holds it; else the line takes the goods' other code and name,
// and goods kept by size open the size dialog at once.
long w_order_add::dw_2_itemchanged(long row, const std::string& column, const std::string& data) {
    if (data.empty() || (column != "sphh" && column != "barcode")) return 0;
    const bool by_barcode = column == "barcode";
    const std::string t = rt::trim(data);
    const int c = dw_2.column_index(column);
    long found = 0;
    for (long n = 1; n <= dw_2.row_count() && found == 0; ++n)
        if (n != row && !dw_2.get_item(n, c).is_null() && dw_2.get_item(n, c).string_or("") == t) found = n;
    if (found > 0) {
        dw_2.set_item(row, "sphh", "");
        dw_2.set_item(row, "barcode", "");
        ui::message_box(box_title(), "已有此商品,请修改数量!!!");
        dw_2.scroll_to_row(found);
        return 2;
    }
    // The goods as the header's store keeps it, else as the first store does.
    std::vector<value> goods(3);
    sqlca.select_into(std::string("SELECT ") + (by_barcode ? "sphh" : "barcode") +
                          ", name, xh01 FROM kc_spxx WHERE " + (by_barcode ? "barcode" : "sphh") +
                          " = ? ORDER BY CASE WHEN ckdm = ? THEN 0 ELSE 1 END, code LIMIT 1",
                      {data, dw_1.get_item(dw_1.get_row(), "ckdm")}, goods);
    if (goods.size() < 3) goods.assign(3, value());
    const std::string other = goods[0].string_or(""), name = goods[1].string_or("");
    dw_2.set_item(row, by_barcode ? "sphh" : "barcode", other);
    dw_2.set_item(row, "name", name);
    const std::string first_size = goods[2].string_or("");
    if (!first_size.empty() && first_size.rfind("尺码", 0) != 0) {
        const std::string barcode = by_barcode ? data : other;
        if (by_barcode) dw_2.set_item(row, "barcode", data);
        open_size_dialog(barcode);
    }
    dw_2_rowfocuschanged();
    return 0;
}

// The goods lists narrow to what begins with the text typed so far (taken
// literally); a typed quantity goes into the line and the order's total at
// each keystroke.
void w_order_add::dw_2_editchanged(long row, const std::string& column, const std::string& data) {
    if (column == "sphh" || column == "barcode") {
        if (rt::dw::datastore* list = dw_2.get_child(column))
            rt::dw::filter_begins_with(*list, column, rt::trim(data));
        return;
    }
    if (column != "amount") return;
    const auto q = whole_number(data);
    if (!q) {
        dw_2.set_item(row, "amount", value());
        return;
    }
    if (dw_2.get_row() < 1) return;
    dw_2.set_item(row, "amount", value(*q));
    dw_2.accept_text();
    set_header_amount(lines_total());
}

// Entering a goods column shows its whole list again.
void w_order_add::dw_2_itemfocuschanged(const std::string& column) {
    if (column != "sphh" && column != "barcode") return;
    if (rt::dw::datastore* list = dw_2.get_child(column)) {
        list->set_filter(nullptr);
        list->filter();
    }
}

// Enter moves on as Tab; Down on the last line opens a new one.
long w_order_add::dw_2_key(int key) {
    if (key == ui::key::enter) {
        ui::send_key(dw_2, ui::key::tab);
        return 1;
    }
    if (key == ui::key::down && ui::key_down(ui::key::down) && dw_2.get_row() == dw_2.row_count()) {
        trigger_event("ue_addrow");
        dw_2.set_column("sphh");
        return 1;
    }
    return 0;
}

void w_order_add::dw_2_rbuttondown() {
    if (iw_stat == "see") return;
    m_menu = std::make_unique<m_public_menu>();
    m_menu->of_target(*this);
    rt::ui::menu_item& column = m_menu->item("m_column");
    column.item("m_-5").visible = false;
    column.item("m_settxt").visible = false;
    if (dw_2.row_count() == 0) {
        column.item("m_delrow").enabled = false;
        column.item("m_delall").enabled = false;
    }
    column.popmenu(pointer_x(), pointer_y());
}

void w_order_add::dw_2_doubleclicked(long row, const std::string& column) {
    if (row < 1 || column != "amount" || iw_stat == "see") return;
    open_size_dialog(trimmed(dw_2.get_item(row, "barcode")));
}

void w_order_add::open_size_dialog(const value& barcode) {
    ui::open_with_parm("w_order_spmx", barcode.string_or(""), this);
}

long w_order_add::lines_total() const {
    std::int64_t sum = 0;
    for (long n = 1; n <= dw_2.row_count(); ++n) sum += dw_2.get_item(n, "amount").long_or(0);
    return long(sum);
}

void w_order_add::set_header_amount(long amount) {
    dw_1.set_item(dw_1.get_row(), "amount", value(amount));
}

// --- the size pane ---------------------------------------------------------------------------

// The line buttons follow the current line; the pane shows its size rows
// under the goods' size names at the order's store.
void w_order_add::dw_2_rowfocuschanged() {
    const long line = dw_2.get_row();
    for (ui::command_button* b : {&cb_modify, &cb_delete, &cb_clean, &cb_excel}) b->set_enabled(line > 0);
    if (line < 1) {
        discard_size_rows();
        return;
    }
    if (iw_stat == "see") base::highlight_current_row(dw_2);
    const std::string store = dw_1.get_item(dw_1.get_row(), "ckdm").string_or("");
    const std::string barcode = dw_2.get_item(line, "barcode").string_or("");
    size_captions(store, barcode);
    dw_3.set_filter(text_is(dw_3, "barcode", barcode));
    dw_3.filter();
}

// The captions are the leading run of the goods' size names; every size from
// the first one without a name is hidden. Without a row of names the
// captions stay as they were.
void w_order_add::size_captions(const std::string& store, const std::string& barcode) {
    rt::dw::datastore names("dw_storage_size");
    names.set_transaction(sqlca);
    if (names.retrieve({store, barcode}) >= 1) base::show_size_captions(dw_3, &names, 1);
}

// Without a current line the pane holds no size rows; rows deleted before
// stay deleted, so that the save removes them from the order.
void w_order_add::discard_size_rows() {
    rt::dw::datastore away("dw_order_cmmx");
    for (rt::dw::buffer b : {rt::dw::buffer::primary, rt::dw::buffer::filter}) {
        const long n = b == rt::dw::buffer::primary ? dw_3.row_count() : dw_3.filtered_count();
        if (n > 0) dw_3.rows_move(1, n, b, away, 0, rt::dw::buffer::primary);
    }
}

void w_order_add::cb_modify_clicked() {
    const long line = dw_2.get_row();
    if (line < 1) return;
    open_size_dialog(trimmed(dw_2.get_item(line, "barcode")));
    if (dw_2.get_row() > 0) set_header_amount(lines_total());
}

// --- the line buttons ------------------------------------------------------------------------

// A line just made is the current line; the pane follows it also when the
// current line number stayed the same.
void w_order_add::go_to_new_line(long row) {
    const long before = dw_2.get_row();
    dw_2.scroll_to_row(row);
    if (before == row) dw_2_rowfocuschanged();
    dw_2.set_focus();
}

void w_order_add::ue_addrow() {
    go_to_new_line(dw_2.insert_row(0));
}

void w_order_add::ue_insertrow() {
    go_to_new_line(dw_2.insert_row(std::max(dw_2.get_row(), 0L)));
}

// The current line goes with its size rows; stored ones stay recorded as
// deleted until the save removes them.
void w_order_add::cb_delete_clicked() {
    const long line = dw_2.get_row();
    if (line < 1) return;
    const value barcode = dw_2.get_item(line, "barcode");
    dw_3.set_filter([c = dw_3.column_index("barcode"), barcode](const rt::dw::row_view& r) {
        return order_save::belongs(r.get(c), barcode);
    });
    dw_3.filter();
    for (long i = dw_3.row_count(); i >= 1; --i) dw_3.delete_row(i);
    dw_3.set_filter(nullptr);
    dw_3.filter();
    dw_2.delete_row(line);
    dw_2_rowfocuschanged();
    set_header_amount(dw_2.get_row() > 0 ? lines_total() : 0);
    dw_2.set_focus();
}

// Every line and size row goes; a stored order's rows are recorded as
// deleted, so that the next save removes them instead of leaving them beside
// the new ones.
void w_order_add::cb_clean_clicked() {
    dw_3.set_filter(nullptr);
    dw_3.filter();
    for (long i = dw_2.row_count(); i >= 1; --i) dw_2.delete_row(i);
    for (long i = dw_3.row_count(); i >= 1; --i) dw_3.delete_row(i);
    set_header_amount(0);
    dw_2_rowfocuschanged();
}
