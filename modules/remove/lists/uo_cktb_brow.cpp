#include "modules/remove/lists/uo_cktb_brow.hpp"

#include "modules/base/functions/gf_add_where.hpp"
#include "modules/base/functions/gf_showcolumn.hpp"
#include "modules/base/pages/brow_page.hpp"
#include "modules/remove/dw/brow_objects.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/registry.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

namespace {

// Rows whose text column `column` holds exactly `v` (a null holds nothing).
rt::dw::row_predicate same_text(int column, const rt::value& v) {
    return [column, null = v.is_null(), s = v.string_or("")](const rt::dw::row_view& r) {
        return !null && !r.is_null(column) && r.text(column) == s;
    };
}

}  // namespace

uo_cktb_brow::uo_cktb_brow() : uo_brows("uo_cktb_brow") {
    iw_mk = "G3";
    set_size(3411, 1664);
    dw_1.place(0, 232, dw_1.width(), 672);
    base::brow_panes(*this, "店铺调拔单据", st_hs, dw_2, "dw_tbsp_brow", "仓 库 调 拔 明 细", 928, 70);

    base::brow_connect(*this, {.resize = [this] { of_resize(); },
                               .initialize = [this](const std::string& dw,
                                                    const std::string& where) { of_initialize(dw, where); },
                               .row_changed = [this] { dw_1_rowfocuschanged(); }});
    base::brow_entry_events(*this, "w_cktb_add");
    extend("ue_delete", [this] { ue_delete(); });
}

void uo_cktb_brow::of_initialize(const std::string& ls_dwname, const std::string& ls_where) {
    if (base::brow_open(*this, st_hs, dw_2, ls_dwname)) {
        iw_syntax = dw_2.sql_select();
        gf_showcolumn(dw_1);
        if (!ls_where.empty()) gf_add_where(dw_1, ls_where);
        dw_1.retrieve();
    }
    base::brow_opened(*this);
}

void uo_cktb_brow::of_resize() {
    base::brow_layout(*this, st_hs, dw_2);
}

// The toolbar follows the rights and the current row; the lines pane shows
// the current transfer's lines, read with its number bound.
void uo_cktb_brow::dw_1_rowfocuschanged() {
    base::brow_follow_row(*this, dw_2, "tbbh", [this](const std::string& ls_tbbh) {
        dw_2.set_sql_select(iw_syntax);
        dw_2.add_condition("tbbh = ?", {ls_tbbh});
        dw_2.retrieve();
        dw_2.set_sql_select(iw_syntax);
    });
}

void uo_cktb_brow::ue_delete() {
    if (base::brow_may_delete(*this)) wf_delete_selected();
}

// The selected transfers, their lines and the lines' size rows go in one unit
// of work; a failure anywhere rolls all of it back and the list is read again,
// so that it shows what the database holds and keeps no pending deletes.
void uo_cktb_brow::wf_delete_selected() {
    rt::dw::datastore ds_tbsp(dw_2.dataobject());
    ds_tbsp.set_transaction(sqlca);
    rt::dw::datastore ds_tbmx("dw_tbdj_spmx");
    ds_tbmx.set_transaction(sqlca);
    // Without every line and size row in hand the headers would go alone.
    if (ds_tbsp.retrieve() < 0 || ds_tbmx.retrieve() < 0) return;

    dw_1.set_redraw(false);
    // Every transfer in view again, as the list is left afterwards.
    dw_1.set_filter({});
    dw_1.filter();
    const int sp_tbbh = ds_tbsp.column_index("tbbh"), sp_mxbh = ds_tbsp.column_index("mxbh");
    const int mx_mxbh = ds_tbmx.column_index("mxbh");
    for (long ii = dw_1.row_count(); ii >= 1; --ii) {
        if (!dw_1.is_selected(ii)) continue;
        // The lines the pane shows for the transfer: those of its number
        // without the blanks around it.
        rt::value ls_tbbh = dw_1.get_item(ii, "tbbh");
        if (!ls_tbbh.is_null()) ls_tbbh = rt::value(rt::trim(ls_tbbh.string_or("")));
        ds_tbsp.set_filter(same_text(sp_tbbh, ls_tbbh));
        ds_tbsp.filter();
        for (long jj = ds_tbsp.row_count(); jj >= 1; --jj) {
            ds_tbmx.set_filter(same_text(mx_mxbh, ds_tbsp.get_item(jj, sp_mxbh)));
            ds_tbmx.filter();
            for (long kk = ds_tbmx.row_count(); kk >= 1; --kk) ds_tbmx.delete_row(kk);
            ds_tbsp.delete_row(jj);
        }
        dw_1.delete_row(ii);
    }
    dw_1.sort();

    if (!base::brow_write_delete(*this, ds_tbsp, ds_tbmx,
                                 {.documents = "调拔单据数据更新失败!!!",
                                  .lines = "调拔明细数据更新失败!!!",
                                  .sizes = "调拔尺码数据更新失败!!!"})) {
        wf_reread_list();
    } else {
        dw_1.reset_update();
        if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
    }
    dw_1.set_redraw(true);
}

void uo_cktb_brow::wf_reread_list() {
    dw_1.retrieve();
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
}

void remove_lib::register_cktb_brow() {
    register_brow_objects();
    ui::register_user_object<uo_cktb_brow>("uo_cktb_brow");
}
