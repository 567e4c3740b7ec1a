#include "modules/giftdesk/giving/uo_giftdesk_sale.hpp"

#include <algorithm>

#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/pages/brow_page.hpp"
#include "modules/base/pages/transfer_lists.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

uo_giftdesk_sale::uo_giftdesk_sale() : uo_brows("uo_giftdesk_sale") {
    iw_mk = "H1";
    set_size(3456, 1760);
    dw_1.place(0, 452, 3401, 944);
    dw_1.hscroll_bar = true;
    dw_1.vscroll_bar = true;
    dw_1.hsplit_scroll = true;
    dw_1.set_title("赠品赠送记录");
    // A refused delete tells its own text; a query that fails leaves the list empty.
    dw_1.dberror = base::silent_dberror;
    wf_place_strip();

    base::brow_connect(*this, {.resize = [this] { of_resize(); },
                               .initialize = [this](const std::string& dw,
                                                    const std::string& where) { of_initialize(dw, where); },
                               .row_changed = [this] { dw_1_rowfocuschanged(); },
                               .keys = [this] { return of_shortcut_keys(); },
                               .file_menu = [this] { return p_files_clicked(); },
                               .edit_menu = [this] { return dw_1_rbuttondown(); },
                               .no_double_click = true});
    extend("ue_delete", [this] { ue_delete(); });

    cb_query.clicked = [this] { cb_query_clicked(); };
    pb_1.clicked = [this] { base::open_calendar(ole_1, is_obj, "1"); };
    pb_2.clicked = [this] { base::open_calendar(ole_1, is_obj, "2"); };
    ole_1.date_clicked = [this](const std::string&) {
        base::take_calendar_date(ole_1, is_obj, sle_1, sle_2);
    };
}

// Two rows between the title bar and the list: store, start and end date;
// card number, customer name and goods number; the query button spans both.
// The captions of the first column stand between the groove at the bar's
// left edge and their boxes, which begin where "会员卡号：" ends, so that
// they cover neither the groove nor what is typed.
void uo_giftdesk_sale::wf_place_strip() {
    uo_5.place(5, 424, 3456, 8);
    base::bar_edge(ln_1, ln_2, 216, 420);
    struct caption {
        ui::static_text& st;
        const char* text;
        int x, y, w;
    };
    for (const caption& c :
         {caption{st_1, "开始日期：", 581, 240, 274}, caption{st_2, "结束日期：", 1211, 240, 274},
          caption{st_3, "客户姓名：", 581, 340, 279}, caption{st_4, "货    号：", 1211, 340, 274},
          caption{st_6, "会员卡号：", 29, 336, 243}, caption{st_5, "店  号：", 29, 240, 243}}) {
        base::bar_caption(c.st, c.text, c.x, c.w);
        c.st.set_y(c.y);
    }
    base::bar_calendar_button(pb_2, 1833);
    pb_2.set_tab_order(30);
    base::bar_calendar_button(pb_1, 1097);
    pb_1.set_tab_order(40);
    base::bar_query_button(cb_query, 1966, 60);
    cb_query.place(1966, 224, 274, 180);
    // The stores in the order read, behind "全部"; the user only picks.
    base::bar_store_list(ddlb_1, 272, 30);
    ddlb_1.place(272, 224, 281, 952);
    struct box {
        ui::single_line_edit& sle;
        int x, y, w, h, tab;
    };
    for (const box& b : {box{sle_2, 1490, 224, 430, 80, 50}, box{sle_1, 859, 224, 320, 80, 60},
                         box{sle_3, 859, 320, 320, 84, 40}, box{sle_4, 272, 320, 281, 84, 50}}) {
        base::bar_edit(b.sle, b.x, b.w, b.tab);
        b.sle.place(b.x, b.y, b.w, b.h);
    }
    // The goods numbers sorted; the user picks one or types any text.
    ddlb_2.place(1490, 320, 430, 952);
    ddlb_2.set_tab_order(40);
    ddlb_2.set_sorted(true);
    ddlb_2.set_allow_edit(true);
    ddlb_2.vscroll_bar = true;
    ole_1.place(677, 320, 1239, 592);
    ole_1.set_tab_order(40);
    ole_1.hide();
    for (ui::control* c : controls()) {
        if (c == &dw_1 || c == &dw_bar) continue;
        c->set_font({.face = "宋体", .size = 9, .charset = 134});
    }
}

void uo_giftdesk_sale::of_initialize(const std::string& ls_dwname, const std::string& ls_where) {
    // The page has no entry window: adding and changing stay greyed.
    of_picture(p_add, false);
    of_picture(p_modify, false);
    dw_1.set_dataobject(ls_dwname);
    dw_1.set_read_only(true);
    // The drop-downs are filled whatever the user may see; a read that
    // fails leaves them as they were.
    base::brow_list_items(ddlb_1, "dw_cku_list", "ckdm");
    base::brow_list_items(ddlb_2, "dw_zpxx_sphh", "sphh");
    base::brow_open_list(*this, iw_syntax, ls_where);
    dw_1.trigger_event("rowfocuschanged");
    dw_1.set_focus();
}

void uo_giftdesk_sale::of_resize() {
    base::brow_fit_list(*this, uo_5, 10, 0, 8);
}

// The strip's conditions as they stand (blanks are not removed), each value
// bound: the store when one is picked, the day of the start date or the
// range from it to the end date (the end date alone is none), and any part
// of the customer name, the card number and the goods number (typed "%" and
// "_" keep their LIKE meaning). The first query leaves the opener's extra
// condition out; the SELECT is iw_syntax again after the read.
void uo_giftdesk_sale::cb_query_clicked() {
    base::bound_conditions where;
    if (base::store_chosen(ddlb_1)) where.add("(ckdm = ?)", {ddlb_1.text()});
    if (!sle_1.text().empty()) {
        if (!sle_2.text().empty())
            where.add("(zsrq >= ? AND zsrq <= ?)", {sle_1.text(), sle_2.text()});
        else
            where.add("(zsrq = ?)", {sle_1.text()});
    }
    auto part = [](const std::string& text) { return rt::value("%" + text + "%"); };
    if (!sle_3.text().empty()) where.add("(khxm LIKE ?)", {part(sle_3.text())});
    if (!sle_4.text().empty()) where.add("(cardno LIKE ?)", {part(sle_4.text())});
    if (!ddlb_2.text().empty()) where.add("(sphh LIKE ?)", {part(ddlb_2.text())});
    is_where = where.text;
    il_params = std::move(where.params);
    wf_retrieve();
}

// The list read under the last query's conditions, the delete picture
// following the result. Without the view right there is no saved SELECT and
// the list stays empty.
void uo_giftdesk_sale::wf_retrieve() {
    base::retrieve_with(dw_1, iw_syntax, {is_where, il_params});
    dw_1.trigger_event("rowfocuschanged");
}

void uo_giftdesk_sale::dw_1_rowfocuschanged() {
    of_picture(p_delete, dw_1.get_row() > 0 && of_right("-"));
}

// The file menu without its import, export and transfer items. Its transfer
// out item also looks for "H1-" in the rights string alone, which the super
// user without it does not pass.
long uo_giftdesk_sale::p_files_clicked() {
    m_public_menu& m = of_new_popmenu();
    for (const char* hidden : {"m_import", "m_output", "m_drsp", "m_dcsp"}) m.item(hidden).visible = false;
    if (!of_right("+")) m.item("m_drsp").enabled = false;
    if (dw_1.row_count() < 1 || rt::pos(gs_module, iw_mk + "-") == 0) m.item("m_dcsp").enabled = false;
    m.item("m_files").popmenu(x() + p_files.x(), y() + p_files.y() + p_files.height() + 16);
    return ui::message().return_value;
}

// Only the delete item (by the delete right) of the record items; the row
// under the pointer is not made current.
long uo_giftdesk_sale::dw_1_rbuttondown() {
    m_poput_menu& m = of_new_poput();
    for (const char* hidden : {"m_add", "m_copy", "m_modify", "m_replace", "m_see"})
        m.item(hidden).visible = false;
    if (!of_right("-")) m.item("m_delete").enabled = false;
    m.item("m_modify").enabled = false;
    m.item("m_edit").popmenu(x() + pointer_x(), y() + pointer_y());
    return ui::message().return_value;
}

// The selected records leave kc_zpzs in one unit of work; the gift stock and
// the members' points stay as they are. A refused delete or COMMIT is rolled
// back and the list read again with the last query, so no delete stays
// pending for a later one.
void uo_giftdesk_sale::ue_delete() {
    if (!base::brow_may_delete(*this)) return;
    if (base::brow_delete_selected(*this, "赠品数据更新失败!!!")) return;
    dw_1.set_redraw(false);
    wf_retrieve();
    dw_1.set_redraw(true);
}
