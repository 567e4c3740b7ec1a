#include "modules/giftdesk/transfer/uo_giftdesk_zpdc.hpp"

#include "modules/base/pages/brow_page.hpp"
#include "modules/base/pages/transfer_lists.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/registry.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

uo_giftdesk_zpdc::uo_giftdesk_zpdc() : uo_transfer_brow("uo_giftdesk_zpdc") {
    iw_mk = "H2";
    set_size(3456, 1760);
    create_controls();

    base::brow_connect(*this, {.resize = [this] { of_resize(); },
                               .initialize = [this](const std::string& dw,
                                                    const std::string& where) { of_initialize(dw, where); },
                               .row_changed = [this] { dw_1_rowfocuschanged(); },
                               .keys = [this] { return of_shortcut_keys(); },
                               .file_menu = [this] { return of_files_menu(); },
                               .edit_menu = [this] { return of_edit_menu({"m_modify"}); }});
    base::brow_entry_events(*this, "w_giftdesk_zpdc");
    extend("ue_delete", [this] { ue_delete(); });

    cb_query.clicked = [this] { cb_query_clicked(); };
}

void uo_giftdesk_zpdc::create_controls() {
    dw_1.place(dw_1.x(), 340, dw_1.width(), 620);
    dw_1.set_tab_order(80);
    base::brow_panes(*this, "补 货 清 单", st_hs, dw_2, "dw_giftdesk_dcmxadd", "调 出 商 品 明 细", 984, 90);
    uo_5.place(5, 316, 3456, uo_5.height());

    using namespace base;
    bar_caption(st_5, "调出店号：", 37, 274);
    bar_caption(st_4, "接收店号：", 535, 288);
    bar_caption(st_3, "货号：", 1033, 165);
    bar_caption(st_1, "开始日期：", 1509, 274);
    bar_caption(st_2, "结束日期：", 2117, 274);
    bar_store_list(ddlb_2, 311, 10);
    bar_store_list(ddlb_1, 809, 20);
    for (ui::drop_down_list_box* d : {&ddlb_2, &ddlb_1}) d->place(d->x(), 224, 210, 952);
    bar_edit(sle_3, 1198, 297, 30);
    sle_3.set_height(84);
    bar_edit(sle_1, 1787, 311, 40);
    bar_edit(sle_2, 2395, 311, 50);
    bar_calendar_button(pb_1, 2016);
    bar_calendar_button(pb_2, 2624);
    bar_query_button(cb_query, 2752, 60);
    bar_calendar(ole_1, 1477);
    base::bar_edge(ln_1, ln_2, 216, 312);
}

void uo_giftdesk_zpdc::of_initialize(const std::string& ls_dwname, const std::string& ls_where) {
    wf_open(ls_dwname, ls_where);
    base::brow_opened(*this);
}

void uo_giftdesk_zpdc::of_resize() {
    base::brow_layout(*this, st_hs, dw_2);
    uo_5.set_width(width());
}

// The toolbar follows the rights and the current row; the lines pane shows
// the current document's gifts.
void uo_giftdesk_zpdc::dw_1_rowfocuschanged() {
    base::brow_follow_row(*this, dw_2, "dcbh");
}

// The selected headers leave kc_zpdc in one unit of work; their lines and
// the gift stock stay as they are. A refused delete or COMMIT is rolled back
// and the list read again, so that no delete stays pending for a later one.
void uo_giftdesk_zpdc::ue_delete() {
    if (!base::brow_may_delete(*this)) return;
    if (base::brow_delete_selected(*this, "赠品数据更新失败!!!")) return;
    dw_1.set_redraw(false);
    if (dw_1.retrieve() < 0) dw_1.reset();
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
    dw_1.set_redraw(true);
}

// Two steps in one statement: the numbers of the documents whose header and
// lines meet the filled fields (dw_giftdesk_zpdc_dcbh) become a sub-query of
// the list's SELECT as start-up saved it, every value bound, so that any
// number of documents is listed without a parameter each. The list keeps
// that SELECT: a refresh after a save runs the same conditions again. The
// goods number is a part (its wildcards keep their meaning); dates compare as
// text, as typed; an end date without a start date sets no date condition.
// A user who may not view the page has no saved SELECT: the list stays empty.
void uo_giftdesk_zpdc::cb_query_clicked() {
    if (iw_syntax1.empty()) {
        dw_1.reset();
    } else {
        base::bound_conditions where;
        if (base::store_chosen(ddlb_2)) where.add("kc_zpdc.dcck = ?", {ddlb_2.text()});
        if (base::store_chosen(ddlb_1)) where.add("kc_zpdc.drck = ?", {ddlb_1.text()});
        if (!sle_3.text().empty()) where.add("kc_zpdcmx.sphh LIKE ?", {"%" + sle_3.text() + "%"});
        if (!sle_1.text().empty()) {
            if (!sle_2.text().empty())
                where.add("kc_zpdc.riqi >= ? AND kc_zpdc.riqi <= ?", {sle_1.text(), sle_2.text()});
            else
                where.add("kc_zpdc.riqi = ?", {sle_1.text()});
        }
        rt::dw::datastore ds_dcbh("dw_giftdesk_zpdc_dcbh");
        if (!where.empty()) ds_dcbh.add_condition(where.text, where.params);
        dw_1.set_sql_select(iw_syntax1);
        dw_1.add_condition("dcbh IN (" + ds_dcbh.sql_select() + ")", where.params);
        if (dw_1.retrieve() < 0) dw_1.reset();
    }
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
}

void giftdesk::register_zpdc_page() {
    ui::register_user_object<uo_giftdesk_zpdc>("uo_giftdesk_zpdc");
}
