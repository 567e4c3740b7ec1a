#include "modules/order/browse/uo_order_list.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/entry/size_pane.hpp"
#include "modules/base/pages/brow_page.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/dw/row_view.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/registry.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

uo_order_list::uo_order_list()
    : uo_order_frame("uo_order_list", "采购单明细", "dw_order_cmmx", "采 购 尺 码 明 细") {
    dw_1.set_dataobject("dw_order_spxx");
    // Viewing alone: the ancestor's add, copy, modify and delete do nothing.
    extend("ue_see", [this] {
        if (dw_1.get_row() < 1) return;
        gs_parm = "see";
        ui::open_with_parm("w_order_add", &dw_1, parent_window());
    });
}

void uo_order_list::wf_before_object() {
    of_picture(p_add, false);
    of_picture(p_modify, false);
    of_picture(p_delete, false);
}

// Nothing is read: the first query fills the list.
void uo_order_list::of_initialize(const std::string& ls_dwname, const std::string& ls_where) {
    wf_open(ls_dwname, ls_where);
    base::brow_opened(*this);
}

void uo_order_list::dw_1_doubleclicked(long row) {
    if (row > 0) trigger_event("ue_see");
}

void uo_order_list::dw_1_rbuttondown() {
    m_poput_menu& m = of_new_poput();
    for (const char* item : {"m_add", "m_copy", "m_modify", "m_replace", "m_delete"})
        m.item(item).enabled = false;
    if (dw_1.row_count() < 1) m.item("m_see").enabled = false;
    m.item("m_edit").popmenu(x() + pointer_x(), y() + pointer_y());
}

// The size columns take the names of the goods' sizes at the line's store, up
// to the first slot without a name; the slots from there on are hidden with
// their totals. No
// size row for the goods there leaves the captions as they were.
void uo_order_list::wf_size_captions(const std::string& ls_ckdm, const std::string& ls_barcode) {
    rt::dw::datastore ds_temp("dw_storage_size");
    ds_temp.set_transaction(sqlca);
    if (ds_temp.retrieve({rt::value(ls_ckdm), rt::value(ls_barcode)}) > 0)
        base::show_size_captions(dw_2, &ds_temp, 1);
    else
        dw_2.set_visible("heji", true);
}

// The pane shows the colour rows of the current line's order and barcode.
void uo_order_list::dw_1_rowfocuschanged() {
    long row = dw_1.get_row();
    if (row < 1) {
        dw_2.reset();
        return;
    }
    auto item = [&](const char* column) { return rt::trim(dw_1.get_item(row, column).string_or("")); };
    const std::string ls_ckdm = item("ckdm"), ls_ddbh = item("ddbh"), ls_barcode = item("barcode");
    wf_size_captions(ls_ckdm, ls_barcode);
    const int barcode = dw_2.column_index("barcode");
    dw_2.set_filter([barcode, ls_barcode](const rt::dw::row_view& r) {
        return !r.is_null(barcode) && r.text(barcode) == ls_barcode;
    });
    dw_2.retrieve({rt::value(ls_ddbh)});
    if (dw_2.rowfocuschanged) dw_2.rowfocuschanged(dw_2.get_row());
}

// The goods lines meeting the bar's conditions; the list's SELECT is the
// object's own again afterwards.
void uo_order_list::cb_query_clicked() {
    if (iw_syntax1.empty()) {
        dw_1.reset();
    } else {
        base::bound_conditions where = wf_conditions();
        dw_1.set_sql_select(iw_syntax1);
        if (!where.empty()) dw_1.add_condition(where.text, where.params);
        if (dw_1.retrieve() < 0) dw_1.reset();
    }
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
    if (!iw_syntax1.empty()) dw_1.set_sql_select(iw_syntax1);
}

void order_lib::register_order_list() {
    ui::register_user_object<uo_order_list>("uo_order_list");
}
