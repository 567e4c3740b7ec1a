#include "modules/giftdesk/receipts/uo_giftdesk_zpjh.hpp"

#include <algorithm>

#include "modules/base/entry/entry_controls.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/pages/brow_page.hpp"
#include "modules/base/pages/transfer_lists.hpp"
#include "modules/giftdesk/items/gift_stock.hpp"
#include "modules/giftdesk/receipts/w_giftdesk_jhadd.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/registry.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

uo_giftdesk_zpjh::uo_giftdesk_zpjh() : uo_brows("uo_giftdesk_zpjh") {
    iw_mk = "H4";
    set_size(3456, 1796);
    dw_1.place(0, 340, 3401, 1308);
    dw_1.hscroll_bar = true;
    dw_1.vscroll_bar = true;
    dw_1.hsplit_scroll = true;
    dw_1.set_title("补 货 清 单");
    // A failed delete tells itself; a query that fails leaves the list empty.
    dw_1.dberror = base::silent_dberror;
    wf_place_bar();

    base::brow_connect(*this, {.resize = [this] { of_resize(); },
                               .initialize = [this](const std::string& dw,
                                                    const std::string& where) { of_initialize(dw, where); },
                               .row_changed = [this] { dw_1_rowfocuschanged(); },
                               .keys = [this] { return of_shortcut_keys(); },
                               .file_menu = [this] { return of_files_menu(); },
                               .edit_menu = [this] { return dw_1_rbuttondown(); },
                               .double_click = [this](long row) -> long {
                                   if (row < 1) return 0;
                                   gs_parm = "query";
                                   ui::open_with_parm("w_giftdesk_query", "query", parent_window());
                                   return 0;
                               }});
    base::brow_entry_events(*this, "w_giftdesk_jhadd");
    extend("ue_delete", [this] { ue_delete(); });

    cb_query.clicked = [this] { cb_query_clicked(); };
    pb_1.clicked = [this] { base::open_calendar(ole_1, is_obj, "1"); };
    pb_2.clicked = [this] { base::open_calendar(ole_1, is_obj, "2"); };
    ole_1.date_clicked = [this](const std::string&) {
        base::take_calendar_date(ole_1, is_obj, sle_3, sle_4);
    };
}

void uo_giftdesk_zpjh::wf_place_bar() {
    uo_5.place(5, 316, 3456, 8);
    uo_5.set_tab_order(30);
    base::bar_edge(ln_1, ln_2, 216, 312);
    base::bar_store_list(ddlb_1, 210, 70);
    ddlb_1.place(210, 224, 224, 952);
    base::bar_caption(st_4, "店号：", 41, 169);
    base::bar_caption(st_1, "货号：", 453, 169);
    base::bar_caption(st_2, "名称：", 978, 169);
    base::bar_caption(st_5, "开始日期：", 1513, 274);
    base::bar_caption(st_3, "结束日期：", 2139, 274);
    for (ui::static_text* st : {&st_4, &st_1, &st_2, &st_5, &st_3}) st->set_y(236);
    base::bar_query_button(cb_query, 2775, 80);
    base::bar_edit(sle_3, 1792, 329, 90);
    base::bar_edit(sle_4, 2423, 329, 90);
    base::bar_calendar_button(pb_1, 2039);
    pb_1.set_tab_order(140);
    base::bar_calendar_button(pb_2, 2670);
    pb_2.set_tab_order(130);
    base::bar_calendar(ole_1, 1509);
    ole_1.set_tab_order(40);
    struct box {
        ui::drop_down_list_box& ddlb;
        int x, tab;
    };
    for (const box& b : {box{ddlb_2, 622, 140}, box{ddlb_3, 1152, 150}}) {
        b.ddlb.place(b.x, 224, 338, 984);
        b.ddlb.set_tab_order(b.tab);
        b.ddlb.set_allow_edit(true);
        b.ddlb.set_sorted(true);
        b.ddlb.vscroll_bar = true;
    }
    for (ui::control* c : controls()) {
        if (c == &dw_1 || c == &dw_bar) continue;
        c->set_font({.face = "宋体", .size = 9, .charset = 134});
    }
}

void uo_giftdesk_zpjh::of_initialize(const std::string& ls_dwname, const std::string& ls_where) {
    dw_1.set_dataobject(ls_dwname);
    dw_1.set_read_only(true);
    wf_fill_boxes();
    base::brow_open_list(*this, iw_syntax, ls_where);
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
    dw_1.set_focus();
}

// The stores after "全部", the gift items' goods numbers and names, each in
// the order read.
void uo_giftdesk_zpjh::wf_fill_boxes() {
    base::brow_list_items(ddlb_1, "dw_cku_list", "ckdm");
    base::brow_list_items(ddlb_2, "dw_zpxx_sphh", "sphh");
    base::brow_list_items(ddlb_3, "dw_zpxx_name", "name");
}

void uo_giftdesk_zpjh::of_resize() {
    base::brow_fit_list(*this, uo_5, 10, 4, 10);
}

// The bar's conditions, each value bound, texts without blanks around them:
// the store when one is chosen, goods number and name as parts (typed
// wildcards keep their meaning), and the receipt date from the start to the
// end date, or on the start date alone when there is no end date.
void uo_giftdesk_zpjh::cb_query_clicked() {
    base::bound_conditions where;
    const std::string store = rt::trim(ddlb_1.text());
    if (!store.empty() && store != "全部") where.add("ckdm = ?", {store});
    if (const std::string sphh = rt::trim(ddlb_2.text()); !sphh.empty())
        where.add("sphh LIKE ?", {"%" + sphh + "%"});
    if (const std::string name = rt::trim(ddlb_3.text()); !name.empty())
        where.add("name LIKE ?", {"%" + name + "%"});
    const std::string start = rt::trim(sle_3.text()), end = rt::trim(sle_4.text());
    if (!start.empty()) {
        if (!end.empty())
            where.add("riqi >= ? AND riqi <= ?", {start, end});
        else
            where.add("riqi = ?", {start});
    }
    is_where = where.text;
    il_params = std::move(where.params);
    wf_retrieve();
}

// The list read with the last query's conditions; its SELECT is the saved one
// again afterwards. A user who may not view the page has no saved SELECT: the
// list stays empty.
void uo_giftdesk_zpjh::wf_retrieve() {
    base::retrieve_with(dw_1, iw_syntax, {is_where, il_params});
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
}

void uo_giftdesk_zpjh::dw_1_rowfocuschanged() {
    of_picture(p_add, of_right("+"));
    if (dw_1.get_row() > 0) {
        base::highlight_current_row(dw_1);
        of_picture(p_modify, of_right("*"));
        of_picture(p_delete, of_right("-"));
    } else {
        of_picture(p_modify, false);
        of_picture(p_delete, false);
    }
}

long uo_giftdesk_zpjh::dw_1_rbuttondown() {
    return of_edit_menu({});
}

// The current receipt leaves kc_zpjh and its whole quantity leaves the gift
// stock of its store and barcode, in one unit of work; a receipt without a
// quantity takes nothing back, and a store without the gift changes no stock.
// The receipt is deleted only as the list shows it: one changed elsewhere
// since (its quantity, or its barcode renamed) is not found, and the delete
// fails rather than take back what the receipt no longer holds. Any failure
// rolls both back, and the list is read again so that nothing stays pending
// for a later delete and the receipt shows as it now stands.
void uo_giftdesk_zpjh::ue_delete() {
    if (!base::brow_may_delete(*this)) return;
    const long row = dw_1.get_row();
    const std::string ckdm = dw_1.get_item(row, "ckdm").string_or("");
    const std::string barcode = dw_1.get_item(row, "barcode").string_or("");
    const rt::value amount = dw_1.get_item(row, "amount");
    dw_1.set_redraw(false);
    rt::dw::datastore ds_zpxx;
    const long found = giftdesk::read_gift_stock(ds_zpxx, ckdm, barcode);
    const char* failed = nullptr;
    if (found < 0) {
        failed = "赠品数据更新失败!!!";
    } else {
        if (found >= 1 && !amount.is_null()) {
            const rt::value kcsl = ds_zpxx.get_item(found, "kcsl");
            if (!kcsl.is_null())
                ds_zpxx.set_item(found, "kcsl", rt::value(kcsl.decimal_or(0) - amount.decimal_or(0)));
        }
        giftdesk::hold_stock_columns(dw_1, row);
        dw_1.delete_row(row);
        if (dw_1.update(true, false) != 1)
            failed = "赠品进货数据更新失败!!!";
        else if (ds_zpxx.update(true, false) != 1 || sqlca.commit() != rt::db::sql_ok)
            failed = "赠品数据更新失败!!!";
    }
    if (failed) {
        sqlca.rollback();
        ui::message_box(base::box_title(), failed);
        wf_retrieve();
    } else {
        dw_1.reset_update();
        if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
    }
    dw_1.set_redraw(true);
}

void giftdesk::register_zpjh() {
    register_jhadd();
    ui::register_user_object<uo_giftdesk_zpjh>("uo_giftdesk_zpjh");
}
