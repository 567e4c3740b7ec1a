#include "modules/remove/transfer_in/uo_drsp_brow.hpp"

#include "modules/base/exchange/exchange_file.hpp"
#include "modules/base/exchange/received_import.hpp"
#include "modules/base/functions/gf_add_where.hpp"
#include "modules/base/functions/gf_log.hpp"
#include "modules/base/functions/gf_showcolumn.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/main/w_stat.hpp"
#include "modules/base/pages/brow_page.hpp"
#include "modules/base/pages/transfer_lists.hpp"
#include "modules/remove/dw/drsp_objects.hpp"
#include "modules/remove/transfer_in/drsp_import.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/dw/row_view.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/registry.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

namespace {

// Rows whose text column `column` holds exactly `v` (a null holds nothing).
rt::dw::row_predicate same_text(int column, const std::string& v) {
    return [column, v](const rt::dw::row_view& r) { return !r.is_null(column) && r.text(column) == v; };
}

// The tables a goods transfer file must hold for the import.
const base::exchange_layout& transfer_file_layout() {
    static const base::exchange_layout layout =
        base::exchange_layout_of({"kc_dcdj", "kc_dcsp", "kc_dcmx", "kc_spxx", "kc_spmc", "state"});
    return layout;
}

}  // namespace

uo_drsp_brow::uo_drsp_brow() : uo_transfer_brow("uo_drsp_brow") {
    iw_mk = "G1";
    set_size(3600, 1760);
    dw_1.place(dw_1.x(), 344, dw_1.width(), 672);
    dw_1.set_tab_order(70);
    p_add.set_picture_name("dr1.gif");
    p_add.set_tip("导入调拔数据");
    p_add.original_size = false;

    dw_3.place(3255, 28, 105, 64);
    dw_3.set_dataobject("dw_drmx_brow");
    dw_3.hide();
    base::brow_panes(*this, "调入单据", st_hs, dw_2, "dw_drsp_brow", "调 入 商 品 明 细", 1040, 90);

    using namespace base;
    bar_caption(st_1, "开始日期：", 1435, 274);
    bar_caption(st_2, "结束日期：", 2066, 274);
    bar_caption(st_4, "接收店：", 480, 219);
    bar_caption(st_3, "货号：", 919, 165);
    bar_caption(st_5, "调入店：", 37, 219);
    bar_store_list(ddlb_1, 695, 20);
    bar_store_list(ddlb_2, 256, 10);
    bar_edit(sle_3, 1083, 334, 30);
    bar_edit(sle_1, 1714, 329, 40);
    bar_edit(sle_2, 2345, 329, 50);
    bar_calendar_button(pb_2, 2592);
    bar_calendar_button(pb_1, 1961);
    bar_query_button(cb_query, 2702, 60);
    uo_5.place(5, 320, 3584, uo_5.height());
    base::bar_edge(ln_1, ln_2, 212, 316);
    bar_calendar(ole_1, 1445);

    base::brow_connect(*this, {.resize = [this] { of_resize(); },
                               .initialize = [this](const std::string& dw,
                                                    const std::string& where) { of_initialize(dw, where); },
                               .row_changed = [this] { dw_1_rowfocuschanged(); },
                               .add_text = "导入(&A)"});
    extend("ue_add", [this] {
        if (of_right("+")) ue_add();
    });
    extend("ue_delete", [this] { ue_delete(); });

    cb_query.clicked = [this] { wf_query(); };
}

void uo_drsp_brow::of_initialize(const std::string& ls_dwname, const std::string& ls_where) {
    if (wf_open(ls_dwname, ls_where)) dw_3.set_transaction(sqlca);
    base::brow_opened(*this);
}

void uo_drsp_brow::of_resize() {
    base::brow_layout(*this, st_hs, dw_2);
    uo_5.set_width(width());
}

// The toolbar follows the rights and the current row; the lines pane shows
// the current document's lines, read with its number bound.
void uo_drsp_brow::dw_1_rowfocuschanged() {
    base::brow_follow_row(*this, dw_2, "drbh");
}

// The bar's conditions find the documents through the number list, which
// reads headers and lines together; the list then takes exactly those
// documents. The numbers stay in the database: the list's statement holds the
// number search as a subquery, so any number of documents costs no parameter
// each. Every typed or chosen value is bound.
void uo_drsp_brow::wf_query() {
    if (iw_syntax1.empty()) {
        dw_1.reset();
    } else {
        base::bound_conditions where;
        if (base::store_chosen(ddlb_2)) where.add("kc_drdj.drdh = ?", {ddlb_2.text()});
        if (base::store_chosen(ddlb_1)) where.add("kc_drdj.ckdm = ?", {ddlb_1.text()});
        if (!sle_3.text().empty()) where.add("kc_drsp.sphh LIKE ?", {"%" + sle_3.text() + "%"});
        if (!sle_1.text().empty()) {
            if (!sle_2.text().empty())
                where.add("kc_drdj.drrq >= ? AND kc_drdj.drrq <= ?", {sle_1.text(), sle_2.text()});
            else
                where.add("kc_drdj.drrq = ?", {sle_1.text()});
        }
        dw_1.set_sql_select(iw_syntax1);
        if (!where.empty()) {
            rt::dw::datastore numbers("dw_drdj_drbh");
            numbers.add_condition(where.text, where.params);
            dw_1.add_condition("drbh IN (" + numbers.sql_select() + ")", where.params);
        }
        if (base::told_retrieve(dw_1) < 0) dw_1.reset();
        dw_1.set_sort("drbh A");
        dw_1.sort();
    }
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
}

void uo_drsp_brow::ue_delete() {
    if (!base::brow_may_delete(*this)) return;
    dw_1.set_redraw(false);
    wf_delete_selected();
    dw_1.set_redraw(true);
}

// The selected documents with their lines and size rows go in one unit of
// work. Only the lines and size rows of those documents are read, and
// without all of them in hand nothing is deleted (the headers would go
// alone). After any failure the list is read again, so that it shows what
// the database holds and keeps no pending deletion. Stock stays as the
// imports left it.
void uo_drsp_brow::wf_delete_selected() {
    std::vector<long> rows;  // the selected rows in view, the last first
    for (long r = dw_1.row_count(); r >= 1; --r)
        if (dw_1.is_selected(r)) rows.push_back(r);
    std::vector<rt::value> numbers;
    for (long r : rows) numbers.push_back(dw_1.get_item(r, "drbh"));

    rt::dw::datastore ds_drsp("dw_drsp_update"), ds_drmx("dw_drmx_update");
    const char* failure = nullptr;
    for (auto [ds, text] :
         {std::pair{&ds_drsp, "调入明细数据更新失败!!!"}, std::pair{&ds_drmx, "调入尺码数据更新失败!!!"}}) {
        ds->set_transaction(sqlca);
        ds->dberror = base::silent_dberror;
        if (!failure && !numbers.empty() &&
            (ds->add_in_condition("drbh", numbers) != 1 || ds->retrieve() < 0))
            failure = text;
    }
    if (failure) {
        base::brow_delete_failed(failure);
        wf_reread_list();
        return;
    }
    std::string ls_str;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string number = numbers[i].string_or("");
        ls_str += number + ",";
        for (rt::dw::datastore* ds : {&ds_drsp, &ds_drmx}) {
            auto of_it = same_text(ds->column_index("drbh"), number);
            for (long r = ds->row_count(); r >= 1; --r)
                if (ds->find(of_it, r, r) == r) ds->delete_row(r);
        }
        dw_1.delete_row(rows[i]);
    }
    dw_1.set_filter({});
    dw_1.filter();
    dw_1.sort();
    if (!base::brow_write_delete(*this, ds_drsp, ds_drmx,
                                 {.documents = "调入单据数据更新失败!!!",
                                  .lines = "调入明细数据更新失败!!!",
                                  .sizes = "调入尺码数据更新失败!!!"})) {
        wf_reread_list();
        return;
    }
    dw_1.reset_update();
    gf_log("调入商品", "删除明细编号为:" + ls_str + " 的记录");
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
}

void uo_drsp_brow::wf_reread_list() {
    if (base::told_retrieve(dw_1) < 0) dw_1.reset();
    dw_1.sort();
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
}

// The import of a goods transfer file. Nothing of the file is imported
// before it passed every check; the documents and their stock are committed
// in one unit of work before the file is marked and written back, and a
// failed import leaves nothing in the database or on the page.
void uo_drsp_brow::ue_add() {
    std::string path, name;
    ui::get_file_open_name("选择要导入的数据文件", path, name, "db",
                           "数据文件 (*.cdb),*.cdb,数据文件 (*.db),*.db");
    if (name.empty()) return;
    base::exchange_file file;
    // Only a file that a store whose key head office registered signed is opened.
    if (!file.begin() ||
        !file.check_signature(path,
                              base::registered_signers(sqlca, services::signed_kind::transfer, gs_path)) ||
        !file.fill_from_received(path, transfer_file_layout(), base::exchange_bound::transfer_file)) {
        base::tell(file.error());
        return;
    }
    rt::db::transaction sqlca1;
    if (file.connect(sqlca1, true) != 0) {
        ui::message_box(base::box_title(), base::exchange_file::connect_error_text(sqlca1),
                        ui::icon::exclamation);
        file.erase_work();
        return;
    }
    remove_lib::drsp_import import(sqlca, sqlca1);
    if (!base::import_received(file, sqlca1, import)) return;
    long first_new = dw_1.row_count() + 1;
    import.headers.rows_copy(1, import.headers.row_count(), rt::dw::buffer::primary, dw_1, 0,
                             rt::dw::buffer::primary);
    import.sizes.rows_copy(1, import.sizes.row_count(), rt::dw::buffer::primary, dw_3, 0,
                           rt::dw::buffer::primary);
    wf_show_imported(first_new);
    base::tell("导入成功!!!");
}

// The new documents stand at the end of the list as saved rows; the first of
// them becomes the current row, so that its lines show below.
void uo_drsp_brow::wf_show_imported(long first_new) {
    for (rt::dw::datastore* ds :
         {static_cast<rt::dw::datastore*>(&dw_1), static_cast<rt::dw::datastore*>(&dw_3)})
        for (long r = 1; r <= ds->row_count(); ++r)
            if (ds->get_row_status(r) != rt::dw::row_status::not_modified)
                ds->set_row_status(r, rt::dw::row_status::not_modified);
    if (first_new <= dw_1.row_count()) {
        dw_1.set_row(first_new);
        dw_1.scroll_to_row(first_new);
    }
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
}

void remove_lib::register_drsp_brow() {
    register_drsp_objects();
    ui::register_user_object<uo_drsp_brow>("uo_drsp_brow");
}
