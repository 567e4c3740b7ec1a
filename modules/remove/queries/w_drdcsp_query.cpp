/*
 * Extends the shared goods query with a direction switch and a size pane below the grid. The base
 * class builds and runs the search, and asks wf_columns for the columns of the checked direction
 * each time. After the search wf_after_query calls the row handler of dw_1, which refreshes dw_3
 * for the current line. The direction lives in rb_1, and the objects in both grids and iw_syntax
 * must change with it, which is the work of wf_switch.
 */
#include "modules/remove/queries/w_drdcsp_query.hpp"

#include "modules/base/pages/transfer_lists.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

namespace {
constexpr int left_room = 440;  // the direction buttons and the line beside them
}

w_drdcsp_query::w_drdcsp_query()
    : w_goods_query("w_drdcsp_query", "调入调出商品查询", "dw_drsp_query", left_room, 2400, 1080) {
    const ui::font_spec song{.face = "宋体", .size = 9};
    st_7.set_text("调入店号：");
    rb_1.place(60, 60, 360, 72);
    rb_1.set_text("调入商品");
    rb_2.place(60, 200, 360, 72);
    rb_2.set_text("调出商品");
    for (ui::radio_button* rb : {&rb_1, &rb_2}) rb->set_font(song);
    rb_1.set_checked(true);
    for (ui::drop_down_list_box* d : {&ddlb_1, &ddlb_2}) {
        d->add_item("全部");
        d->set_text("全部");
    }
    uo_2.place(left_room, 30, 8, 320);
    uo_3.place(30, dw_1.y() + dw_1.height() + 10, 3240, 8);
    // Fills the space left above the bottom buttons: the grid ends at 390 + 1080 = 1470, the line
    // lies at 1480, and the pane starts at 1500 with height 2400 - 190 - 1480 - 20 = 710.
    dw_3.place(40, uo_3.y() + 20, 3220, 2400 - 190 - uo_3.y() - 20);
    dw_3.hscroll_bar = true;
    dw_3.vscroll_bar = true;
    dw_3.live_scroll = true;
    dw_3.set_tab_order(115);
    dw_3.set_dataobject("dw_drmx_brow");
    dw_3.set_read_only(true);
    // The calendar opens over the grids.
    ole_1.set_tab_order(0);

    pb_1.clicked.extend([this] { sle_3.set_focus(); });
    pb_2.clicked.extend([this] { sle_4.set_focus(); });
    // Replaces the base handler, so that the focus also goes to the field that took the date.
    ole_1.date_clicked = [this](const std::string&) { wf_take_date(ole_1, sle_3, sle_4).set_focus(); };
    rb_1.clicked = [this] { wf_switch(true); };
    rb_2.clicked = [this] { wf_switch(false); };
    ui::extend_function(dw_1.rowfocuschanged, [this](long) -> long {
        wf_size_pane(dw_1, dw_3, rb_1.checked());
        return 0;
    });
    ui::extend_function(dw_1.doubleclicked, [this](long, const std::string&) -> long {
        dw_1_doubleclicked();
        return 0;
    });
    dw_3.rowfocuschanged = [this](long) -> long {
        wf_highlight(dw_3);
        return 0;
    };
}

void w_drdcsp_query::open() {
    // The base part comes first: it connects dw_1, keeps its SELECT and fills the store lists
    // through the override below.
    w_goods_query::open();
    dw_3.set_transaction(sqlca);
}

goods_columns w_drdcsp_query::wf_columns() const {
    if (rb_1.checked())
        return {"kc_drdj.drdh", "kc_drsp.ckdm", "kc_drsp.barcode", "kc_drsp.sphh", "kc_drsp.drrq"};
    return {"kc_dcsp.ckdm", "kc_dcdj.jsdh", "kc_dcsp.barcode", "kc_dcsp.sphh", "kc_dcsp.dcrq"};
}

bool w_drdcsp_query::wf_store_given(const ui::drop_down_list_box& ddlb) const {
    return base::store_chosen(ddlb);
}

// Choose-only lists: "全部" first, then the codes as read.
void w_drdcsp_query::wf_add_store_items() {
    // Unlike the base version, this leaves sorting alone, which could move "全部" from the top.
    wf_add_stores(ddlb_1, ddlb_2);
}

void w_drdcsp_query::wf_after_query() {
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
}

// The conditions typed stay; both grids are empty until the next search.
void w_drdcsp_query::wf_switch(bool transfers_in) {
    st_7.set_text(transfers_in ? "调入店号：" : "调出店号：");
    dw_1.set_dataobject(transfers_in ? "dw_drsp_query" : "dw_dcsp_query");
    dw_1.set_transaction(sqlca);
    dw_1.set_read_only(true);
    // Without this the next search would put the other direction's SELECT back into dw_1.
    iw_syntax = dw_1.sql_select();
    dw_3.set_dataobject(transfers_in ? "dw_drmx_brow" : "dw_dcsp_spmx");
    dw_3.set_transaction(sqlca);
    dw_3.set_read_only(true);
}

void w_drdcsp_query::dw_1_doubleclicked() {
    if (rb_1.checked()) return;
    if (dw_1.get_row() < 1) return;
    gs_parm = "see";
    ui::open_with_parm("w_dcsp_add", &dw_1, this);
}
