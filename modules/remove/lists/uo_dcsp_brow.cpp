#include "modules/remove/lists/uo_dcsp_brow.hpp"

#include "modules/base/functions/gf_add_where.hpp"
#include "modules/base/functions/gf_log.hpp"
#include "modules/base/functions/gf_showcolumn.hpp"
#include "modules/base/pages/brow_page.hpp"
#include "modules/base/pages/transfer_lists.hpp"
#include "modules/remove/dw/dcsp_brow_objects.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/registry.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

uo_dcsp_brow::uo_dcsp_brow() : uo_transfer_brow("uo_dcsp_brow") {
    iw_mk = "G2";
    set_size(3600, 1864);
    create_controls();

    base::brow_connect(*this, {.resize = [this] { of_resize(); },
                               .initialize = [this](const std::string& dw,
                                                    const std::string& where) { of_initialize(dw, where); },
                               .row_changed = [this] { dw_1_rowfocuschanged(); }});
    base::brow_entry_events(*this, "w_dcsp_add");
    extend("ue_delete", [this] { ue_delete(); });

    cb_query.clicked = [this] { cb_query_clicked(); };
}

void uo_dcsp_brow::create_controls() {
    dw_1.place(dw_1.x(), 344, dw_1.width(), dw_1.height());
    dw_1.set_tab_order(70);
    base::brow_panes(*this, "调出单据", st_hs, dw_2, "dw_dcsp_brow", "调 出 商 品 明 细", 1040, 90);
    uo_5.place(5, 320, 3584, uo_5.height());

    using namespace base;
    bar_caption(st_1, "开始日期：", 1435, 274);
    bar_caption(st_2, "结束日期：", 2066, 274);
    bar_caption(st_4, "接收店：", 485, 219);
    bar_caption(st_3, "货号：", 923, 165);
    bar_caption(st_5, "调出店：", 37, 219);
    bar_store_list(ddlb_1, 699, 10);
    bar_store_list(ddlb_2, 261, 20);
    bar_edit(sle_3, 1088, 334, 20);
    bar_edit(sle_1, 1714, 329, 30);
    bar_edit(sle_2, 2345, 329, 40);
    bar_calendar_button(pb_2, 2592);
    bar_calendar_button(pb_1, 1961);
    bar_query_button(cb_query, 2688, 50);
    bar_calendar(ole_1, 1431);
    ln_1.set_ends(14, 212, 14, 316);
    ln_1.set_thickness(4);
    ln_2.set_ends(23, 212, 23, 316);
    ln_2.set_thickness(4);
    ln_2.set_line_color(ui::rgb(128, 128, 128));
}

void uo_dcsp_brow::of_initialize(const std::string& ls_dwname, const std::string& ls_where) {
    wf_open(ls_dwname, ls_where);
    base::brow_opened(*this);
}

void uo_dcsp_brow::of_resize() {
    uo_5.set_width(width());
    base::brow_layout(*this, st_hs, dw_2);
}

// The toolbar follows the rights and the current row; the lines pane shows
// the current document's lines, read by its number without blanks.
void uo_dcsp_brow::dw_1_rowfocuschanged() {
    base::brow_follow_row(*this, dw_2, "dcbh");
}

// --- the delete ------------------------------------------------------------------------------

void uo_dcsp_brow::ue_delete() {
    if (base::brow_may_delete(*this)) wf_delete_selected();
}

namespace {

// Adds to `ds` (whose object reads a whole table with its dcbh column) the
// rows of one document: the number as the header holds it and, when that
// differs, without blanks, as the lines pane looks it up. -1 when a read fails.
long load_document(rt::dw::datastore& ds, const rt::value& dcbh) {
    if (dcbh.is_null()) return 0;
    std::vector<std::string> numbers = {dcbh.string_or("")};
    if (rt::trim(numbers[0]) != numbers[0]) numbers.push_back(rt::trim(numbers[0]));
    for (const std::string& n : numbers) {
        ds.restore_sql_select();
        ds.add_condition("dcbh = ?", {rt::value(n)});
        if (ds.retrieve() < 0) return -1;
    }
    return 1;
}

}  // namespace

// The selected documents, their lines and their size rows go in one unit of
// work. Only the rows of those documents are read, each document by its
// number. A failure anywhere (the commit included) rolls all of it back and
// the list is read again, so that it shows what the database holds and keeps
// no pending deletes that a later delete would send without their lines.
void uo_dcsp_brow::wf_delete_selected() {
    rt::dw::datastore ds_dcsp("dw_dcsp_update");
    rt::dw::datastore ds_dcmx("dw_dcmx_update");
    for (rt::dw::datastore* ds : {&ds_dcsp, &ds_dcmx}) {
        ds->set_transaction(sqlca);
        ds->retrievestart = [] { return 2L; };  // each document's rows join the others
    }
    dw_1.set_redraw(false);
    // Every document in view again, as the list is left afterwards.
    dw_1.set_filter({});
    dw_1.filter();
    std::vector<long> selected;
    for (long ii = dw_1.row_count(); ii >= 1; --ii)
        if (dw_1.is_selected(ii)) selected.push_back(ii);
    for (long ii : selected) {
        rt::value dcbh = dw_1.get_item(ii, "dcbh");
        // Without every line and size row in hand the headers would go alone.
        if (load_document(ds_dcsp, dcbh) < 0 || load_document(ds_dcmx, dcbh) < 0) {
            dw_1.set_redraw(true);
            return;
        }
    }
    std::string ls_str;
    for (long ii : selected) {
        ls_str += dw_1.get_item(ii, "dcbh").string_or("") + ",";
        dw_1.delete_row(ii);
    }
    for (rt::dw::datastore* ds : {&ds_dcsp, &ds_dcmx})
        for (long r = ds->row_count(); r >= 1; --r) ds->delete_row(r);
    dw_1.sort();

    if (!base::brow_write_delete(*this, ds_dcsp, ds_dcmx,
                                 {.documents = "调出单据数据更新失败!!!",
                                  .lines = "调出明细数据更新失败!!!",
                                  .sizes = "调出尺码数据更新失败!!!"})) {
        wf_reread_list();
    } else {
        dw_1.reset_update();
        gf_log("调出商品", "删除明细编号为:" + ls_str + " 的记录");
        if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
    }
    dw_1.set_redraw(true);
}

void uo_dcsp_brow::wf_reread_list() {
    if (dw_1.retrieve() < 0) dw_1.reset();
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
}

// --- the query bar ---------------------------------------------------------------------------

// The conditions of the fields that are filled, each value bound: the texts
// as they stand, dates compared as text, the goods number's wildcards kept.
base::bound_conditions uo_dcsp_brow::wf_conditions() const {
    base::bound_conditions where;
    if (base::store_chosen(ddlb_2)) where.add("kc_dcdj.dcdh = ?", {ddlb_2.text()});
    if (base::store_chosen(ddlb_1)) where.add("kc_dcdj.jsdh = ?", {ddlb_1.text()});
    if (!sle_3.text().empty()) where.add("kc_dcsp.sphh LIKE ?", {"%" + sle_3.text() + "%"});
    if (!sle_1.text().empty()) {
        if (!sle_2.text().empty())
            where.add("kc_dcdj.dcrq >= ? AND kc_dcdj.dcrq <= ?", {sle_1.text(), sle_2.text()});
        else
            where.add("kc_dcdj.dcrq = ?", {sle_1.text()});
    }
    return where;
}

// Two steps in one statement: the numbers of the documents whose header and
// lines meet the conditions (dw_dcdj_dcbh) become a sub-query of the list's
// SELECT as start-up saved it, so that any number of documents is listed
// without a parameter per number. A user who may not view the page has no
// saved SELECT and no connection: the list stays empty.
void uo_dcsp_brow::cb_query_clicked() {
    if (iw_syntax1.empty()) {
        dw_1.reset();
    } else {
        base::bound_conditions where = wf_conditions();
        rt::dw::datastore ds_dcbh("dw_dcdj_dcbh");
        if (!where.empty()) ds_dcbh.add_condition(where.text, where.params);
        dw_1.set_sql_select(iw_syntax1);
        dw_1.add_condition("dcbh IN (" + ds_dcbh.sql_select() + ")", where.params);
        if (dw_1.retrieve() < 0) dw_1.reset();
    }
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
}

void remove_lib::register_dcsp_brow() {
    register_dcsp_brow_objects();
    ui::register_user_object<uo_dcsp_brow>("uo_dcsp_brow");
}
