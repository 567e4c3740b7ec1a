#include "modules/order/browse/uo_order_brow.hpp"

#include "modules/base/functions/gf_log.hpp"
#include "modules/base/pages/brow_page.hpp"
#include "modules/order/order_rows.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/registry.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

uo_order_brow::uo_order_brow()
    : uo_order_frame("uo_order_brow", "入  库  单  据", "dw_order_spxx", "采 购 单 商 品 明 细") {
    base::brow_entry_events(*this, "w_order_add");
    extend("ue_delete", [this] { ue_delete(); });
}

void uo_order_brow::of_initialize(const std::string& ls_dwname, const std::string& ls_where) {
    if (wf_open(ls_dwname, ls_where)) {
        iw_syntax2 = dw_2.sql_select();
        dw_1.retrieve();
    }
    base::brow_opened(*this);
}

void uo_order_brow::dw_1_doubleclicked(long row) {
    if (row < 1) return;
    trigger_event(of_right("*") ? "ue_modify" : "ue_see");
}

void uo_order_brow::dw_1_rbuttondown() {
    order_lib::order_edit_menu(*this);
}

// Add greyed without the add right; with a current row modify and delete by
// their rights, without one both greyed.
void uo_order_brow::wf_toolbar() {
    if (!of_right("+")) of_picture(p_add, false);
    const bool row = dw_1.get_row() > 0;
    of_picture(p_modify, row && of_right("*"));
    of_picture(p_delete, row && of_right("-"));
}

// The toolbar, and the current order's goods lines in the pane: its SELECT
// narrowed to the order's numbers for one retrieve and then put back.
void uo_order_brow::dw_1_rowfocuschanged() {
    wf_toolbar();
    long row = dw_1.get_row();
    if (row < 1) {
        dw_2.reset();
        return;
    }
    std::vector<rt::value> numbers;
    for (const std::string& n : order_lib::order_numbers(sqlca, dw_1.get_item(row, "ddbh").string_or("")))
        numbers.emplace_back(n);
    dw_2.add_in_condition("ddbh", numbers);
    dw_2.retrieve();
    if (dw_2.rowfocuschanged) dw_2.rowfocuschanged(dw_2.get_row());
    dw_2.restore_sql_select();
}

// The orders that own a goods line meeting the bar's conditions: the lines'
// order numbers (without blanks) as a sub-query of the list's saved SELECT,
// with the conditions' values bound, so that any number of orders is listed
// without a parameter per order. That SELECT stays for later retrieves. A
// query that finds no order empties the list and leaves its SELECT as it was.
void uo_order_brow::cb_query_clicked() {
    if (iw_syntax1.empty()) {
        dw_1.reset();
    } else {
        base::bound_conditions where = wf_conditions();
        std::string lines = "SELECT TRIM(ddbh) FROM dd_spxx";
        if (!where.empty()) lines += " WHERE " + where.text;
        const std::string before = dw_1.sql_select();
        const std::vector<rt::value> before_params = dw_1.sql_select_params();
        dw_1.set_sql_select(iw_syntax1);
        dw_1.add_condition("ddbh IN (" + lines + ")", where.params);
        if (dw_1.retrieve() < 1) {
            dw_1.reset();
            dw_1.set_sql_select(before, before_params);
        }
    }
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
}

// The current order goes whole: its header, goods lines and size rows in one
// unit of work, after the user said yes; the rows of another order never go
// with it. A read, a write or the commit that fails rolls everything back,
// says which table failed and leaves the order in the list; after the commit
// the log line is written and the row leaves the list, whose row change moves
// the pane and the toolbar on.
void uo_order_brow::ue_delete() {
    if (!of_right("-")) return;
    long row = dw_1.get_row();
    if (row < 1) return;
    if (ui::message_box(box_title(), "确定删除此单据及相关的所有数据吗???", ui::icon::question,
                        ui::button_set::yes_no, 1) != 1)
        return;
    const std::string stored = dw_1.get_item(row, "ddbh").string_or("");
    const std::string ls_ddbh = rt::trim(stored);

    struct step {
        rt::dw::datastore ds;
        const char* failed;
    };
    step steps[] = {{rt::dw::datastore("dw_order_add"), "采购单数据更新失败!!!"},
                    {rt::dw::datastore("dw_order_spmx"), "采购单商品数据更新失败!!!"},
                    {rt::dw::datastore("dw_order_cmmx"), "采购单尺码数据更新失败!!!"}};
    for (step& s : steps) {
        s.ds.set_transaction(sqlca);
        if (order_lib::retrieve_order(sqlca, s.ds, stored) < 0) return base::brow_delete_failed(s.failed);
        for (long ii = s.ds.row_count(); ii >= 1; --ii) s.ds.delete_row(ii);
    }
    for (step& s : steps)
        if (s.ds.update(true, false) != 1) return base::brow_delete_failed(s.failed);
    if (sqlca.commit() != 0) return base::brow_delete_failed(steps[0].failed);

    gf_log("采购管理", "删除了采购单号为:" + ls_ddbh + " 的记录");
    dw_1.delete_row(row);
    dw_1.reset_update();
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
}

void order_lib::register_order_brow() {
    ui::register_user_object<uo_order_brow>("uo_order_brow");
}
