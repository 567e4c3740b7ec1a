#include "modules/remove/transfer_out/w_dcsp_add.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/entry/caller_list.hpp"
#include "modules/base/entry/close_question.hpp"
#include "modules/base/entry/entry_controls.hpp"
#include "modules/base/entry/lookups.hpp"
#include "modules/base/entry/size_pane.hpp"
#include "modules/base/functions/gf_check_spmx.hpp"
#include "modules/base/functions/gf_log.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/remove/transfer_out/dcdj_save.hpp"
#include "modules/remove/transfer_out/typed_code.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/row_view.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/pointer.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;
using base::find_text;
using base::slot;
using rt::value;

namespace {

constexpr long button_face = ui::rgb(240, 240, 240);

using base::box_title;

using base::trimmed;

}  // namespace

w_dcsp_add::w_dcsp_add() : window("w_dcsp_add", ui::window_type::response) {
    place_controls();
    dw_1.set_dataobject("dw_dcdj_add");
    dw_2.set_dataobject("dw_dcsp_add");
    dw_3.set_dataobject("dw_dcsp_spmx");
    dw_3.set_read_only(true);
    dw_4.set_dataobject("dw_dcdj_update");
    dw_5.set_dataobject("dw_dcsp_update");
    dw_6.set_dataobject("dw_dcmx_update");
    dw_7.set_dataobject("dw_storage_spxx_brow");
    dw_8.set_dataobject("dw_storage_spxx_brow");
    dw_9.set_dataobject("dw_storage_spmc_update");
    dw_10.set_dataobject("dw_storage_spmc_update");

    cb_cancel.clicked = [this] { base::cancel_entry(*this, lb_exit); };
    cb_yes.clicked = [this] { cb_yes_clicked(); };
    cb_1.clicked = [this] { cb_1_clicked(); };
    cb_print.clicked = [this] { cb_print_clicked(); };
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
    pb_1.clicked = [this] { pb_1_clicked(); };
    ole_1.date_clicked = [this](const std::string&) { base::take_calendar_date(ole_1, dw_1, "dcrq"); };
    dw_2.rowfocuschanged = [this](long) -> long {
        dw_2_rowfocuschanged();
        return 0;
    };
    // The save and the opening report their own failures.
    dw_2.dberror = base::silent_dberror;
    dw_3.rowfocuschanged = [this](long) -> long {
        dw_3_rowfocuschanged();
        return 0;
    };
    sle_1.keydown = [this](int, int) -> long { return sle_1_keydown(); };
    dw_2.editchanged = [this](long row, const std::string& column, const std::string& data) -> long {
        dw_2_editchanged(row, column, data);
        return 0;
    };
    dw_2.itemfocuschanged = [this](long, const std::string& column) -> long {
        dw_2_itemfocuschanged(column);
        return 0;
    };
    dw_2.itemchanged = [this](long row, const std::string& column, const std::string& data) {
        return dw_2_itemchanged(row, column, data);
    };
    dw_2.doubleclicked = [this](long row, const std::string&) -> long {
        if (row < 1) return 0;
        iw_ckdm = trimmed(dw_1.get_item(dw_1.get_row(), "dcdh"));
        const std::string barcode = trimmed(dw_2.get_item(row, "barcode"));
        if (barcode.empty()) return 0;
        open_size_dialog(barcode);
        dw_2_rowfocuschanged();
        dw_2.set_focus();
        return 0;
    };
    cb_add.clicked = [this] { cb_insert_clicked(true); };
    cb_insert.clicked = [this] { cb_insert_clicked(false); };
    cb_modify.clicked = [this] { cb_modify_clicked(); };
    cb_delete.clicked = [this] { cb_delete_clicked(); };
    cb_reset.clicked = [this] { cb_reset_clicked(); };
    base::enter_clicks_ok(cb_yes);
    sle_1.modified = [this] { sle_1_modified(); };
}

void w_dcsp_add::place_controls() {
    set_title("调出单据");
    place(0, 0, 2811, 1988);
    set_background_color(button_face);
    ddlb_1.place(2240, 4, 480, 300);
    ddlb_1.set_sorted(false);
    ddlb_1.add_item("POS58打印机");
    ddlb_1.add_item("针式打印机");
    ddlb_1.select_item(1);
    for (ui::datawindow_control* dw : {&dw_4, &dw_5, &dw_6, &dw_7, &dw_8, &dw_9, &dw_10}) dw->hide();
    // The printer's drop-down stands above the frame, which begins under the
    // drop-down's box as the desktop draws it (a line of the window's font
    // and its margins), not across it.
    gb_1.place(37, 120, 2715, 1612);
    dw_1.place(64, 152, 2661, 300);
    dw_1.border = false;
    dw_1.set_tab_order(10);
    pb_1.place(1690, 164, 78, 64);
    pb_1.set_picture_name("down.gif");
    pb_1.set_tab_order(20);
    uo_1.place(46, 464, 2697, 8);
    dw_2.place(78, 488, 2299, 780);
    dw_2.vscroll_bar = true;
    dw_2.set_tab_order(30);
    dw_3.place(78, 1284, 2299, 428);
    dw_3.hscroll_bar = true;
    dw_3.vscroll_bar = true;
    dw_3.set_tab_order(90);
    place_buttons();
    st_1.place(37, 1780, 224, 48);
    st_1.set_text("条形码：");
    sle_1.place(274, 1764, 635, 84);
    sle_1.set_tab_order(100);
    ole_1.place(567, 200, 1239, 592);
    ole_1.hide();
}

void w_dcsp_add::place_buttons() {
    base::place_buttons({{&cb_add, "添加(&A)", 2414, 488, 293, 96, 40},
                         {&cb_insert, "插入(&I)", 2414, 600, 293, 96, 50},
                         {&cb_modify, "修改(&M)", 2414, 712, 293, 96, 60},
                         {&cb_delete, "删除(&D)", 2414, 824, 293, 96, 70},
                         {&cb_reset, "清除(&L)", 2414, 936, 293, 96, 80},
                         {&cb_1, "生成文件", 2414, 1048, 293, 96, 85},
                         {&cb_print, "打印(&P)", 2414, 1160, 293, 96, 110},
                         {&cb_yes, "确定(&O)", 1979, 1760, 375, 100, 120},
                         {&cb_cancel, "取消(&C)", 2377, 1760, 375, 100, 130}});
    for (ui::command_button* b : {&cb_modify, &cb_delete, &cb_reset}) b->set_enabled(false);
    cb_print.hide();
    cb_cancel.set_cancel(true);
}

void w_dcsp_add::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    iw_stat = gs_parm;
    iw_dw = dynamic_cast<ui::datawindow_control*>(ui::message().power_object_parm);
    iw_dcbh = ui::message().string_parm;
    for (ui::datawindow_control* dw : {&dw_1, &dw_2, &dw_3}) dw->set_transaction(sqlca);
    load_store_lists();
    if (new_document()) {
        set_title(title() + "\"添加\"");
        start_new_document();
        if (iw_stat == "pos") {
            dw_1.set_protect("dcdh", true);
            dw_1.set_background("dcdh", button_face);
        }
        dw_1.set_column("jsdh");
    } else if (iw_stat == "modify") {
        set_title(title() + "\"修改\"");
        if (iw_dw && iw_dw->get_row() > 0) iw_dcbh = iw_dw->get_item(iw_dw->get_row(), "dcbh").string_or("");
        const long found = base::told_retrieve(dw_1, {iw_dcbh});
        if (found == 0)
            ui::message_box(box_title(), "数据已被其它用户改变，请刷新后再执行!!!", ui::icon::exclamation);
        if (found < 1 || !document_read()) return close_unread();
        if (dw_2.get_row() > 0) dw_2_rowfocuschanged();
    } else if (iw_stat == "see") {
        set_title(title() + "\"查看\"");
        if (iw_dcbh.empty() && iw_dw && iw_dw->get_row() > 0)
            iw_dcbh = iw_dw->get_item(iw_dw->get_row(), "dcbh").string_or("");
        if (base::told_retrieve(dw_1, {iw_dcbh}) < 0 || !document_read()) return close_unread();
        see_layout();
        if (dw_2.get_row() > 0) dw_2_rowfocuschanged();
    }
    sqlca1 = std::make_unique<rt::db::transaction>();
    start_.take({&dw_1, &dw_2, &dw_3});
    dw_1.set_focus();
}

// The stored document's lines and size rows: a read that fails is told, and
// the window shows no document without them.
bool w_dcsp_add::document_read() {
    return base::told_retrieve(dw_2, {iw_dcbh}) >= 0 && base::told_retrieve(dw_3, {iw_dcbh}) >= 0;
}

void w_dcsp_add::close_unread() {
    lb_exit = true;
    ui::close(*this);
}

void w_dcsp_add::start_new_document() {
    long row = dw_1.insert_row(0);
    dw_1.set_item(row, "dcdh", gs_ckdm);
    dw_1.set_item(row, "dcrq", rt::today().yyyymmdd());
    dw_1.set_item(row, "jsr", gs_truename);
}

void w_dcsp_add::see_layout() {
    dw_1.set_read_only(true);
    dw_2.set_read_only(true);
    dw_2.set_width("bz", 560);
    dw_2.set_width(2633);
    dw_3.set_width(2633);
    for (ui::control* c : std::initializer_list<ui::control*>{&cb_add, &cb_insert, &cb_modify, &cb_delete,
                                                              &cb_reset, &pb_1, &st_1, &sle_1})
        c->hide();
    cb_print.place(37, 1760, 375, 100);
    cb_print.show();
    cb_1.place(440, 1760, 375, 100);
}

// The lists of the header and the goods lists of the lines, loaded when the
// window is set up.
void w_dcsp_add::load_store_lists() {
    base::read_child_lists(dw_2, {"barcode", "sphh"});
    base::read_child_lists(dw_1, {"dcdh", "jsdh"});
    // The people lists as entering their fields fills them, so that the
    // names held show from the start.
    for (const char* column : {"jsr", "shy"}) dw_1_itemfocuschanged(column);
}

long w_dcsp_add::closequery() {
    // The transfer file's tools let the user interface go on; the window and
    // its exchange connection stay until the file is done.
    if (out_running()) {
        ui::message_box(box_title(), "调出文件正在生成，请稍候再关闭!!!", ui::icon::exclamation);
        return 1;
    }
    if (lb_exit) return 0;
    return base::close_after_answer(base::ask_to_save_changes(dw_1, dw_2, dw_3, start_), cb_yes);
}

void w_dcsp_add::close() {
    sqlca1.reset();
}

void w_dcsp_add::clicked() {
    ole_1.hide();
}

// --- OK --------------------------------------------------------------------------------------

void w_dcsp_add::cb_yes_clicked() {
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
    cb_yes.set_enabled(false);
    if (!document_checked() || !sizes_checked()) {
        cb_yes.set_enabled(true);
        ui::message().return_value = 1;
        return;
    }
    // The hourglass from the stock load to the end of the save, failures included.
    ui::busy_pointer busy;
    remove_lib::dcdj_save save(sqlca, dw_1, dw_2, dw_3, iw_stat == "modify");
    if (!base::save_went_through(save, remove_lib::dcdj_save::message)) {
        dw_2_rowfocuschanged();
        cb_yes.set_enabled(true);
        return;
    }
    after_commit(save.document_key());
}

// Lines and size rows that disagree would move goods and colour stock apart.
bool w_dcsp_add::sizes_checked() {
    const remove_lib::dcdj_save::refusal r = remove_lib::dcdj_save::check_sizes(dw_1, dw_2, dw_3);
    if (r.text.empty()) return true;
    if (r.line > 0) {
        dw_2.scroll_to_row(r.line);
        dw_2.set_column("amount");
    }
    base::tell(r.text);
    dw_2.set_focus();
    return false;
}

// The document is committed: its file, the slip on request, the caller's
// list, the log; then a fresh document ("add") or the window closes. The
// receiver's goods travel only in the file, so a file that could not be
// written is told, with the way to write it later.
void w_dcsp_add::after_commit(const std::string& dcbh) {
    if (!wf_out()) base::tell("调出单据已保存，但调拔文件没有生成，请稍后用\"生成文件\"重新生成!!!");
    const int print =
        ui::message_box(box_title(), "是否打印调拔单据???", ui::icon::question, ui::button_set::yes_no);
    if (print == 1) {
        wf_print();
        wf_print();
    }
    for (ui::datawindow_control* dw : {&dw_1, &dw_2, &dw_3}) dw->reset_update();
    // A document in "pos" is new all the same, but the list stays on its row.
    base::refresh_caller_list(iw_dw, iw_stat == "add" || iw_stat == "copy", "dcbh", dcbh);
    cb_yes.set_enabled(true);
    if (iw_stat == "add") {
        gf_log("调出商品", "添加明细编号为:" + dcbh + " 的记录");
        dw_1.reset();
        dw_2.reset();
        dw_3.reset();
        start_new_document();
        dw_2_rowfocuschanged();
        start_.take({&dw_1, &dw_2, &dw_3});
        // Typing starts where it did on opening: the receiving store.
        dw_1.set_column("jsdh");
        dw_1.set_focus();
        return;
    }
    gf_log("调出商品", "修改明细编号为:" + dcbh + " 的记录");
    lb_exit = true;
    ui::close(*this);
}

// The header's checks in order, the first failure stopping; then every line's.
bool w_dcsp_add::document_checked() {
    long h = dw_1.get_row();
    auto refuse = [this](const char* text, const char* column) {
        ui::message_box(box_title(), text, ui::icon::exclamation);
        dw_1.set_column(column);
        dw_1.set_focus();
        return false;
    };
    const std::string s = trimmed(dw_1.get_item(h, "dcdh")), r = trimmed(dw_1.get_item(h, "jsdh"));
    if (s.empty()) return refuse("调出店号不能为空，请重新输入!!!", "dcdh");
    if (r.empty()) return refuse("接收店号不能为空，请重新输入!!!", "jsdh");
    if (s == r) return refuse("调出店号与接收店号相同，请重新输入!!!", "dcdh");
    if (trimmed(dw_1.get_item(h, "dcrq")).empty()) return refuse("调出日期不能为空，请重新输入!!!", "dcrq");
    if (trimmed(dw_1.get_item(h, "jsr")).empty()) return refuse("经手人不能为空，请重新输入!!!", "jsr");
    // Every line is looked at; the last failure found is the one shown, with its row and
    // column current, so the user lands on the lowest problem of the list.
    std::string pending;
    for (long n = 1; n <= dw_2.row_count(); ++n) {
        const auto fail = [&](const char* text, const char* column) {
            pending = "第 " + std::to_string(n) + text;
            dw_2.scroll_to_row(n);
            dw_2.set_column(column);
        };
        if (dw_2.get_item(n, "barcode").string_or("").empty()) fail(" 行条形码为空,请重新输入!!!", "barcode");
        if (dw_2.get_item(n, "amount").long_or(0) == 0) fail(" 行调出数量为零,请重新输入!!!", "amount");
    }
    if (pending.empty()) return true;
    base::tell(pending);
    dw_2.set_focus();
    return false;
}

// --- the header form -------------------------------------------------------------------------

long w_dcsp_add::dw_1_keyenter() {
    return base::header_enter(dw_1, cb_yes);
}

// The people lists are read afresh at each entry; the receiving stores are
// those other than the sending store.
void w_dcsp_add::dw_1_itemfocuschanged(const std::string& column) {
    rt::dw::datastore* list = dw_1.get_child(column);
    if (!list) return;
    list->set_transaction(sqlca);
    const std::string name = rt::lower(column);
    if (name == "jsr" || name == "shy") {
        list->set_sql_select(name == "jsr" ? "SELECT DISTINCT truename FROM sys_user"
                                           : "SELECT DISTINCT name FROM yg_ygxx");
        list->retrieve();
    } else if (name == "jsdh") {
        base::hide_sending_store(list, dw_1.get_item(dw_1.get_row(), "dcdh").string_or(""));
    }
}

// A store typed or picked must be a code or a name of the field's own list;
// it is kept as the list's code, so that everything reading the header
// (postings, the file name, the upload marker) finds the store by its code.
long w_dcsp_add::dw_1_itemchanged(long row, const std::string& column, const std::string& data) {
    const std::string name = rt::trim(column), typed = rt::trim(data);
    if ((name != "dcdh" && name != "jsdh") || typed.empty()) return 0;
    rt::dw::datastore* list = dw_1.get_child(name);
    if (!list) return 0;
    list->set_transaction(sqlca);
    const long found = base::find_store(*list, typed);
    if (found == 0) {
        dw_1.set_item(row, name, "");
        base::tell("对不起，没有找到此店号，请重新输入或选择!!!");
        return 2;
    }
    const std::string code = list->get_item(found, "ckdm").string_or("");
    dw_1.set_item(row, name, code);
    if (name == "jsdh" &&
        rt::file_exists(gs_path + "\\Upload\\OUT" + rt::trim(code) + rt::today().yyyymmdd() + ".ini"))
        base::tell("调拔文件还没上传完，请稍候再调拔!!!");
    return 2;
}

void w_dcsp_add::pb_1_clicked() {
    base::open_calendar(ole_1);
}

// --- the size pane -------------------------------------------------------------------------

// The line buttons follow the current line; the pane shows its size rows
// under the goods' size names.
void w_dcsp_add::dw_2_rowfocuschanged() {
    long line = dw_2.get_row();
    // The quantity cell's lock follows the line when the cursor stays in it.
    if (dw_2.get_column_name() == "amount") dw_2_itemfocuschanged("amount");
    for (ui::command_button* b : {&cb_modify, &cb_delete, &cb_reset}) b->set_enabled(line > 0);
    if (line < 1) {
        base::plain_size_captions(dw_3);
        return;
    }
    value barcode = dw_2.get_item(line, "barcode");
    if (barcode.is_null()) return;
    if (!new_document()) {
        dw_2.select_row(0, false);
        dw_2.select_row(line, true);
    }
    filter_line_rows(line);
    size_captions(trimmed(dw_1.get_item(dw_1.get_row(), "dcdh")), rt::trim(barcode.string_or("")));
    dw_3_rowfocuschanged();
}

// A line's size rows: by store and barcode while the document was never
// saved, by line number after. A line added to a saved document has no
// number until the save; its rows are those of its store and barcode that
// have none either, so that it shows and deletes the rows it was given.
void w_dcsp_add::filter_line_rows(long line) {
    const std::string store = trimmed(dw_1.get_item(dw_1.get_row(), "dcdh"));
    const std::string barcode = trimmed(dw_2.get_item(line, "barcode"));
    const std::string mxbh = trimmed(dw_2.get_item(line, "mxbh"));
    int c = dw_3.column_index("ckdm"), b = dw_3.column_index("barcode"), m = dw_3.column_index("mxbh");
    if (new_document() || mxbh.empty()) {
        const bool unnumbered = !new_document();
        dw_3.set_filter([=](const rt::dw::row_view& r) {
            return r.text(c) == store && r.text(b) == barcode && (!unnumbered || r.text(m).empty());
        });
    } else {
        dw_3.set_filter([=](const rt::dw::row_view& r) { return rt::trim(r.text(m)) == mxbh; });
    }
    dw_3.filter();
}

// The captions are the goods' size names up to the first slot without one.
void w_dcsp_add::size_captions(const std::string& store, const std::string& barcode) {
    rt::dw::datastore names("dw_storage_size_list");
    names.set_transaction(sqlca);
    base::show_size_captions(dw_3, &names, names.retrieve({store, barcode}));
}

void w_dcsp_add::dw_3_rowfocuschanged() {
    base::highlight_current_row(dw_3);
}

// --- the scan box ----------------------------------------------------------------------------

long w_dcsp_add::sle_1_keydown() {
    return base::scan_box_key(iw_key, cb_yes);
}

void w_dcsp_add::sle_1_modified() {
    iw_key = 1;
    const std::string text = sle_1.text();
    if (text.empty()) return;
    const std::string store = trimmed(dw_1.get_item(dw_1.get_row(), "dcdh"));
    if (store.empty()) {
        base::tell("请先选择调出店号!!!");
        dw_1.set_column("dcdh");
        dw_1.set_focus();
        return;
    }
    scan(store, text);
    scan_closing();
}

// One piece of the scanned goods, colour and size, against the store's stock.
void w_dcsp_add::scan(const std::string& store, const std::string& text) {
    base::scanned_label label = base::read_label(store, text);
    std::string& barcode = label.barcode;
    const std::string& colour = label.colour;
    const std::string& size = label.size;
    dw_3.set_filter(nullptr);
    dw_3.filter();

    rt::dw::datastore goods("dw_spxx_list");
    goods.set_transaction(sqlca);
    goods.add_condition("ckdm = ? AND barcode = ? AND kcsl > 0", {store, barcode});
    long g = goods.retrieve();
    if (g < 1) {
        goods.restore_sql_select();
        goods.add_condition("ckdm = ? AND sphh = ? AND kcsl > 0", {store, barcode});
        g = goods.retrieve();
        if (g > 0) barcode = goods.get_item(g, "barcode").string_or("");
    }
    if (g < 1) return base::tell("对不起，库存中已经没有此商品!!!");

    long line = find_text(dw_2, "barcode", barcode);
    const bool new_line = line < 1;
    if (new_line) {
        line = dw_2.insert_row(0);
        dw_2.set_item(line, "barcode", barcode);
        for (const char* c : {"sphh", "name", "unit", "brand"}) dw_2.set_item(line, c, goods.get_item(g, c));
    }
    if (!base::has_size_names(goods.get_item(g, "xh01"))) return;
    const std::string column = base::named_size_column(goods, g, size);
    if (column.empty()) return;
    rt::dw::datastore colours("dw_storage_size_update");
    colours.set_transaction(sqlca);
    colours.add_condition("ckdm = ? AND barcode = ? AND color = ?", {store, barcode, colour});
    long c = colours.retrieve();
    if (c < 1) return;
    const std::int64_t on_hand = colours.get_item(c, column).long_or(0);

    int bc = dw_3.column_index("barcode"), cc = dw_3.column_index("color");
    long size_row = dw_3.find(
        [&](const rt::dw::row_view& r) {
            return !r.is_null(bc) && !r.is_null(cc) && r.text(bc) == barcode && r.text(cc) == colour;
        },
        1, dw_3.row_count());
    const std::int64_t taken = size_row > 0 ? dw_3.get_item(size_row, column).long_or(0) : 0;
    if (on_hand < taken + 1) {
        if (new_line) {
            dw_2.delete_row(line);
            return base::tell("对不起，库存中没有此商品!!!");
        }
        return base::tell("对不起，库存中已经没有此商品!!!");
    }
    if (size_row < 1) {
        size_row = dw_3.insert_row(0);
        dw_3.set_item(size_row, "ckdm", store);
        dw_3.set_item(size_row, "barcode", barcode);
        dw_3.set_item(size_row, "color", colours.get_item(c, "color"));
        // A row added to a saved line belongs to it at once.
        if (!new_document()) dw_3.set_item(size_row, "mxbh", dw_2.get_item(line, "mxbh"));
    }
    dw_3.set_item(size_row, column, value(taken + 1));
    value amount(dw_2.get_item(line, "amount").long_or(0) + 1);
    dw_2.set_item(line, "amount", amount);
    dw_2.set_item(line, "money", amount * goods.get_item(g, "nsprice"));
}

void w_dcsp_add::scan_closing() {
    if (dw_2.get_row() > 0) header_totals();
    dw_2_rowfocuschanged();
    sle_1.set_text("");
}

// --- line quantities and the goods lists -----------------------------------------------------

void w_dcsp_add::header_totals() {
    long h = dw_1.get_row();
    dw_1.set_item(h, "amount", dw_2.get_item(1, "compute_1"));
    dw_1.set_item(h, "money", dw_2.get_item(1, "compute_2"));
}

// A typed quantity is held to the store's stock of the barcode and prices
// the line. Quantities are whole pieces: a fraction is no quantity.
void w_dcsp_add::dw_2_editchanged(long row, const std::string& column, const std::string& data) {
    if (column == "sphh" || column == "barcode") {
        rt::dw::datastore* list = dw_2.get_child(column);
        if (!list) return;
        const std::string typed = rt::trim(data);
        int c = list->column_index(column);
        list->set_filter(
            [c, typed](const rt::dw::row_view& r) { return r.text(c).substr(0, typed.size()) == typed; });
        list->filter();
        return;
    }
    if (column != "amount") return;
    if (!rt::is_number(data) || data.find('.') != std::string::npos) {
        dw_2.set_item(row, "amount", value());
        dw_2.set_item(row, "money", value());
        return;
    }
    rt::dw::datastore stock("dw_storage_spxx_add");
    stock.set_transaction(sqlca);
    long n = stock.retrieve(
        {trimmed(dw_1.get_item(dw_1.get_row(), "dcdh")), trimmed(dw_2.get_item(row, "barcode"))});
    const std::int64_t on_hand = n > 0 ? stock.get_item(n, "kcsl").long_or(0) : 0;
    const rt::decimal price = n > 0 ? stock.get_item(n, "nsprice").decimal_or(0) : rt::decimal(0);
    std::int64_t q = rt::to_long_or_zero(data);
    if (q > on_hand) {
        base::tell("对不起，库存中只有 " + std::to_string(on_hand) + " 件!!!");
        q = on_hand;
        dw_2.set_text(std::to_string(q));
    }
    dw_2.set_item(row, "amount", value(q));
    dw_2.set_item(row, "money", rt::decimal(q) * price);
    dw_2.accept_text();
    header_totals();
    if (n > 0) {
        filter_line_rows(row);
        base::unsized_quantity_typed(dw_3, trimmed(dw_1.get_item(dw_1.get_row(), "dcdh")),
                                     trimmed(dw_2.get_item(row, "barcode")), stock.get_item(n, "xh01"),
                                     value(q), dw_2.get_item(row, "mxbh"));
    }
}

// Goods with sizes take their quantity from the size rows alone.
void w_dcsp_add::dw_2_itemfocuschanged(const std::string& column) {
    if (column != "amount") return;
    long row = dw_2.get_row();
    dw_2.set_protect("amount", gf_check_spmx(trimmed(dw_1.get_item(dw_1.get_row(), "dcdh")),
                                             row > 0 ? trimmed(dw_2.get_item(row, "barcode")) : ""));
}

// --- the line buttons ------------------------------------------------------------------------

void w_dcsp_add::cb_insert_clicked(bool append) {
    if (!base::header_filled_first(dw_1, "dcdh", "请先选择调出店号!!!")) return;
    long row = dw_2.insert_row(append ? 0 : std::max(dw_2.get_row(), 0L));
    dw_2.scroll_to_row(row);
    dw_2.set_column("barcode");
    dw_2.set_focus();
}

void w_dcsp_add::cb_modify_clicked() {
    long line = dw_2.get_row();
    if (line < 1) return;
    iw_ckdm = trimmed(dw_1.get_item(dw_1.get_row(), "dcdh"));
    const std::string barcode = trimmed(dw_2.get_item(line, "barcode"));
    if (barcode.empty()) return;
    open_size_dialog(barcode);
    dw_2_rowfocuschanged();
    dw_2.set_focus();
}

void w_dcsp_add::cb_delete_clicked() {
    dw_2.accept_text();
    long line = dw_2.get_row();
    if (line < 1) return;
    filter_line_rows(line);
    for (long i = dw_3.row_count(); i >= 1; --i) dw_3.delete_row(i);
    dw_2.delete_row(line);
    if (dw_2.row_count() > 0) {
        header_totals();
    } else {
        dw_1.set_item(dw_1.get_row(), "amount", value(0));
        dw_1.set_item(dw_1.get_row(), "money", value(rt::decimal(0)));
    }
    dw_2_rowfocuschanged();
    dw_2.set_focus();
}

// A stored document's lines and size rows are deleted, not just dropped:
// the next save then removes them from the database instead of leaving them
// beside the new ones.
void w_dcsp_add::cb_reset_clicked() {
    if (new_document()) {
        dw_2.reset();
        dw_3.reset();
    } else {
        dw_3.set_filter(nullptr);
        dw_3.filter();
        for (long i = dw_2.row_count(); i >= 1; --i) dw_2.delete_row(i);
        for (long i = dw_3.row_count(); i >= 1; --i) dw_3.delete_row(i);
    }
    dw_1.set_item(dw_1.get_row(), "amount", value(0));
    dw_1.set_item(dw_1.get_row(), "money", value(rt::decimal(0)));
    dw_2_rowfocuschanged();
    dw_2.set_focus();
}

// --- goods entered into a line ---------------------------------------------------------------

// A goods number or a code typed or picked into a line: the line takes the
// goods of the sending store's stock; a code naming one of the goods' sizes
// enters one piece of it at once.
long w_dcsp_add::dw_2_itemchanged(long row, const std::string& column, const std::string& data) {
    if (data.empty() || (column != "sphh" && column != "barcode")) return 0;
    iw_ckdm = trimmed(dw_1.get_item(dw_1.get_row(), "dcdh"));
    const bool by_barcode = column == "barcode";
    const remove_lib::decoded_code code = by_barcode ? remove_lib::decode_typed_code(iw_ckdm, data)
                                                     : remove_lib::decoded_code{rt::trim(data), "", ""};
    // Another line holding the goods; the edited line is no duplicate of itself.
    const std::string key = rt::upper(code.barcode);
    for (long n = 1; n <= dw_2.row_count(); ++n) {
        const std::string held = dw_2.get_item(n, column).string_or("");
        if (n == row || held.empty() || rt::upper(held) != key) continue;
        dw_2.set_item(row, "sphh", "");
        dw_2.set_item(row, "barcode", "");
        base::tell("已有此商品,请修改数量!!!");
        dw_2.scroll_to_row(n);
        cb_modify.clicked();
        return 2;
    }
    rt::dw::datastore goods("dw_spxx_list");
    goods.set_transaction(sqlca);
    goods.add_condition(by_barcode ? "ckdm = ? AND barcode = ?" : "ckdm = ? AND sphh = ?",
                        {iw_ckdm, code.barcode});
    const long g = goods.retrieve();
    if (g < 1) {
        for (const char* c : {"sphh", "barcode", "name", "brand", "unit"}) dw_2.set_item(row, c, "");
        base::tell("对不起,没有找到此货号的商品,请重新输入!!!");
        return 2;
    }
    const std::string barcode = by_barcode ? code.barcode : goods.get_item(g, "barcode").string_or("");
    for (const char* c : {"sphh", "name", "unit", "brand"}) dw_2.set_item(row, c, goods.get_item(g, c));
    dw_2.set_item(row, "barcode", barcode);
    const std::string slot_column = base::named_size_column(goods, g, code.size_name);
    const bool entered = !slot_column.empty() && enter_one_piece(row, barcode, slot_column, code.colour_name,
                                                                 goods.get_item(g, "nsprice"));
    dw_2_rowfocuschanged();
    if (!entered && gf_check_spmx(iw_ckdm, barcode)) open_size_dialog(barcode);
    return 2;
}

// One piece of a size goes into one colour: the code's colour, or the only
// colour the store keeps. Without either the size dialog asks, so that the
// line's quantity always agrees with its size rows.
bool w_dcsp_add::enter_one_piece(long row, const std::string& barcode, const std::string& column,
                                 const std::string& colour, const value& price) {
    rt::dw::datastore colours("dw_storage_spxx_size");
    colours.set_transaction(sqlca);
    const long n = colours.retrieve({iw_ckdm, barcode});
    long pick = 0;
    if (!colour.empty())
        pick = find_text(colours, "color", colour);
    else if (n == 1)
        pick = 1;
    if (pick < 1) return false;
    long r = dw_3.insert_row(0);
    dw_3.set_item(r, "ckdm", iw_ckdm);
    dw_3.set_item(r, "barcode", barcode);
    dw_3.set_item(r, "color", colours.get_item(pick, "color"));
    dw_3.set_item(r, column, value(1));
    if (!new_document()) dw_3.set_item(r, "mxbh", dw_2.get_item(row, "mxbh"));
    dw_2.set_item(row, "amount", value(1));
    dw_2.set_item(row, "money", value(price.decimal_or(0)));
    header_totals();
    cb_add.clicked();
    return true;
}

void w_dcsp_add::open_size_dialog(const std::string& barcode) {
    ui::open_with_parm("w_dcsp_spmx", barcode, this);
}
