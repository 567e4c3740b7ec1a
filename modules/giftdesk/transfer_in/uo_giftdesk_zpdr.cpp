#include "modules/giftdesk/transfer_in/uo_giftdesk_zpdr.hpp"

#include "modules/base/exchange/exchange_file.hpp"
#include "modules/base/exchange/received_import.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/main/w_stat.hpp"
#include "modules/base/names/across_libraries.hpp"
#include "modules/base/pages/brow_page.hpp"
#include "modules/base/pages/transfer_lists.hpp"
#include "modules/giftdesk/transfer_in/dw/transfer_in_objects.hpp"
#include "modules/giftdesk/transfer_in/w_zpdrdc_query.hpp"
#include "modules/giftdesk/transfer_in/zpdr_import.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/registry.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

namespace {

// The tables a gift transfer file must hold for the import, with the
// columns the schema gives them.
const base::exchange_layout& gift_file_layout() {
    static const base::exchange_layout layout =
        base::exchange_layout_of({"kc_zpdc", "kc_zpdcmx", "kc_zpxx", "state"});
    return layout;
}

}  // namespace

uo_giftdesk_zpdr::uo_giftdesk_zpdr() : uo_transfer_brow("uo_giftdesk_zpdr") {
    iw_mk = "H2";
    set_size(3600, 1760);
    dw_1.place(dw_1.x(), 340, dw_1.width(), 620);
    dw_1.set_tab_order(70);
    p_add.set_picture_name("dr1.gif");
    p_add.set_tip("导入赠品");
    p_add.original_size = false;
    base::brow_panes(*this, "赠品调入", st_hs, dw_2, "dw_giftdesk_drmxadd", "赠 品 调 入 明 细", 984, 90);

    using namespace base;
    bar_caption(st_5, "调入店号：", 37, 274);
    bar_store_list(ddlb_2, 311, 10);
    bar_caption(st_4, "接收店号：", 540, 274);
    bar_store_list(ddlb_1, 814, 20);
    bar_caption(st_3, "货号：", 1043, 165);
    bar_edit(sle_3, 1208, 334, 30);
    bar_caption(st_1, "开始日期：", 1556, 274);
    bar_edit(sle_1, 1830, 329, 40);
    bar_calendar_button(pb_1, 2077);
    bar_caption(st_2, "结束日期：", 2175, 274);
    bar_edit(sle_2, 2449, 329, 50);
    bar_calendar_button(pb_2, 2696);
    bar_query_button(cb_query, 2800, 60);
    for (ui::picture_button* pb : {&pb_1, &pb_2}) pb->set_tip("选择日期");
    uo_5.place(5, 320, 3584, uo_5.height());
    base::bar_edge(ln_1, ln_2, 212, 316);
    bar_calendar(ole_1, 1560);

    define_function("of_resize", [this] { of_resize(); });
    define_function("of_initialize", [this](const ui::event_args& a) {
        of_initialize(ui::arg_string(a, 0), ui::arg_string(a, 1));
    });
    on("ue_message", [] { base::brow_no_right(); });
    extend("ue_key", [this] { return of_shortcut_keys(); });
    extend("ue_add", [this] {
        if (of_right("+")) ue_add();
    });
    extend("ue_delete", [this] { ue_delete(); });
    p_files.clicked.extend([this] { return of_files_menu(); });
    ui::extend_function(dw_1.key, [this](int, int) -> long {
        trigger_event("ue_key");
        return ui::message().return_value;
    });
    ui::extend_function(dw_1.rbuttondown, [this](long, const std::string&) { return wf_edit_menu(); });
    ui::extend_function(dw_1.rowfocuschanged, [this](long) -> long {
        dw_1_rowfocuschanged();
        return 0;
    });
    cb_query.clicked = [this] { wf_query(); };
}

void uo_giftdesk_zpdr::of_initialize(const std::string& ls_dwname, const std::string& ls_where) {
    wf_open(ls_dwname, ls_where);
    base::brow_opened(*this);
}

void uo_giftdesk_zpdr::of_resize() {
    base::brow_layout(*this, st_hs, dw_2);
    uo_5.set_width(width());
}

// The import picture follows the add right; with a current transfer in the
// delete picture follows the delete right and the pane shows its lines,
// without one the pane is empty and nothing can be deleted. The modify
// picture stays greyed: a transfer in is never changed here.
void uo_giftdesk_zpdr::dw_1_rowfocuschanged() {
    uo_brows::of_picture(p_add, of_right("+"));
    const long row = dw_1.get_row();
    if (row < 1) {
        uo_brows::of_picture(p_modify, false);
        uo_brows::of_picture(p_delete, false);
        dw_2.reset();
        return;
    }
    uo_brows::of_picture(p_delete, of_right("-"));
    dw_2.retrieve({dw_1.get_item(row, "drbh")});
    if (dw_2.rowfocuschanged) dw_2.rowfocuschanged(dw_2.get_row());
}

// The right-click menu: copy and modify never apply to a transfer in.
long uo_giftdesk_zpdr::wf_edit_menu() {
    m_poput_menu& m = of_new_poput();
    const bool rows = dw_1.row_count() > 0;
    m.item("m_add").enabled = of_right("+");
    m.item("m_copy").enabled = false;
    m.item("m_modify").enabled = false;
    m.item("m_replace").enabled = of_right("*") && rows;
    m.item("m_delete").enabled = of_right("-") && rows;
    m.item("m_see").enabled = rows;
    m.item("m_edit").popmenu(x() + pointer_x(), y() + pointer_y());
    return ui::message().return_value;
}

// The bar's conditions find the transfers in through the number list, which
// reads headers and lines together (a goods number matches a line); the list
// then takes exactly those documents, the number search standing in its
// statement as a sub-query with the same bound values. The texts are taken
// as they stand; every value is bound.
void uo_giftdesk_zpdr::wf_query() {
    if (iw_syntax1.empty()) {
        dw_1.reset();
    } else {
        base::bound_conditions where;
        if (base::store_chosen(ddlb_2)) where.add("kc_zpdr.dcck = ?", {ddlb_2.text()});
        if (base::store_chosen(ddlb_1)) where.add("kc_zpdr.drck = ?", {ddlb_1.text()});
        if (!sle_3.text().empty()) where.add("kc_zpdrmx.sphh LIKE ?", {"%" + sle_3.text() + "%"});
        if (!sle_1.text().empty()) {
            if (!sle_2.text().empty())
                where.add("kc_zpdr.riqi >= ? AND kc_zpdr.riqi <= ?", {sle_1.text(), sle_2.text()});
            else
                where.add("kc_zpdr.riqi = ?", {sle_1.text()});
        }
        rt::dw::datastore numbers("dw_giftdesk_zpdr_drbh");
        if (!where.empty()) numbers.add_condition(where.text, where.params);
        dw_1.set_sql_select(iw_syntax1);
        if (dw_1.add_condition("drbh IN (" + numbers.sql_select() + ")", where.params) != 1 ||
            dw_1.retrieve() < 0)
            dw_1.reset();
        dw_1.set_sort("drbh A");
        dw_1.sort();
    }
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
}

void uo_giftdesk_zpdr::wf_reread_list() {
    if (dw_1.retrieve() < 0) dw_1.reset();
    dw_1.sort();
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
}

// The selected headers go in one update and one COMMIT. After a failure the
// list is read again, so that it shows what the database holds and keeps no
// pending deletion for a later update.
void uo_giftdesk_zpdr::ue_delete() {
    if (!base::brow_may_delete(*this)) return;
    // A refusal is told once, with the page's own text.
    if (base::brow_delete_selected(*this, "赠品数据更新失败!!!", {.quiet_update = true})) return;
    dw_1.set_redraw(false);
    wf_reread_list();
    dw_1.set_redraw(true);
}

// The import of a gift transfer file. Nothing of the file is imported before
// it passed every check; the transfers in and the gift stock are committed
// in one unit of work before the file is marked and written back, and a
// failed import leaves nothing in the database. The status window shows from
// the file's choice to the end; it closes before a refusal is told.
void uo_giftdesk_zpdr::ue_add() {
    std::string path, name;
    ui::get_file_open_name("选择要导入的数据文件", path, name, "db",
                           "数据文件 (*.cdb),*.cdb,数据文件 (*.db),*.db");
    if (name.empty()) return;
    ui::open_with_parm("w_stat", "正在导入赠品调拨数据...");
    struct status_guard {
        ~status_guard() { gf_close_stat(); }
    } status;

    base::exchange_file file;
    if (!file.begin()) {
        gf_close_stat();
        base::tell(file.error());
        return;
    }
    // Only a file that a store whose key head office registered signed is opened.
    if (!file.check_signature(
            path, base::registered_signers(sqlca, services::signed_kind::gift_transfer, gs_path))) {
        gf_close_stat();
        base::tell(file.error());
        return;
    }
    if (!file.fill_from_received(path, gift_file_layout(), base::exchange_bound::transfer_file)) {
        gf_close_stat();
        const std::string& why = file.error();
        // A file that cannot be read in is told as such, not as a foreign one.
        if (why.rfind("文件复制失败!!!", 0) == 0 || file.lacked_room())
            base::tell(why);
        else
            base::tell(std::string(base::received_foreign_text) + "\n" + why);
        file.erase_work();
        return;
    }
    rt::db::transaction sqlca1;
    if (file.connect(sqlca1, true) != 0) {
        gf_close_stat();
        ui::message_box(base::box_title(), base::exchange_file::connect_error_text(sqlca1),
                        ui::icon::exclamation);
        file.erase_work();
        return;
    }
    giftdesk::zpdr_import import(sqlca, sqlca1);
    if (!base::import_received(file, sqlca1, import)) return;
    base::tell("导入成功!!!");
}

void giftdesk::register_zpdr() {
    register_transfer_in_objects();
    ui::register_user_object<uo_giftdesk_zpdr>("uo_giftdesk_zpdr");
    ui::register_window<w_zpdrdc_query>(base::names::w_zpdrdc_query);
}
