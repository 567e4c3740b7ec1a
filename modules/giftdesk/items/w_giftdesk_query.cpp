/*
 * Looks up gift stock by store, barcode and goods number and returns the chosen row's barcode to
 * the opener. open() keeps the mode and the list's unfiltered SELECT; each search checks the
 * mode's limits, collects its conditions with bound values, puts them on that SELECT and reads the
 * list again. OK then takes the barcode from the current row of whatever the last search left.
 */
#include "modules/giftdesk/items/w_giftdesk_query.hpp"

#include "modules/base/browse/uf_save_dw_as_excel.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/pages/brow_page.hpp"
#include "modules/base/pages/transfer_lists.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

w_giftdesk_query::w_giftdesk_query() : window("w_giftdesk_query", ui::window_type::response) {
    place_controls();
    dw_1.set_dataobject("dw_giftdesk_query");
    cb_query.clicked = [this] { cb_query_clicked(); };
    pb_ok.clicked = [this] { pb_ok_clicked(); };
    pb_cancel.clicked = [this] { ui::close(*this); };
    cb_excel.clicked = [this] { uf_save_dw_as_excel(dw_1); };
}

void w_giftdesk_query::place_controls() {
    set_title("赠品商品查询");
    set_icon("AppIcon!");
    place(0, 0, 2496, 1628);
    set_background_color(ui::rgb(240, 240, 240));
    gb_1.place(18, 4, 2450, 1500);
    struct label {
        ui::static_text& st;
        const char* text;
        int x, width;
    };
    for (const label& l : {label{st_3, "店号：", 50, 160}, label{st_1, "条形码：", 620, 200},
                           label{st_2, "货号：", 1290, 160}}) {
        l.st.set_text(l.text);
        l.st.place(l.x, 60, l.width, 60);
    }
    ddlb_1.place(210, 48, 380, 600);
    // Editable, so a store can be typed as well as picked; the search trims the text before using
    // it.
    ddlb_1.set_allow_edit(true);
    ddlb_1.set_sorted(true);
    ddlb_1.set_tab_order(10);
    sle_1.place(820, 48, 440, 84);
    sle_1.set_tab_order(20);
    sle_2.place(1450, 48, 440, 84);
    sle_2.set_tab_order(30);
    cb_query.place(2060, 44, 320, 92);
    cb_query.set_text("查询(&Q)");
    cb_query.set_tab_order(40);
    cbx_1.place(50, 164, 700, 64);
    cbx_1.set_text("不显示没库存的商品");
    // Together with the exact match set below, this makes the first search narrow: goods in stock
    // whose values equal what was typed.
    cbx_1.set_checked(true);
    cbx_1.set_tab_order(50);
    rb_1.place(1700, 164, 320, 64);
    rb_1.set_text("精确查询");
    rb_1.set_tab_order(60);
    rb_2.place(2060, 164, 320, 64);
    rb_2.set_text("模糊查询");
    rb_2.set_tab_order(70);
    rb_1.set_checked(true);
    uo_1.place(50, 252, 2390, 8);
    dw_1.place(64, 280, 2331, 1008);
    dw_1.hscroll_bar = true;
    dw_1.vscroll_bar = true;
    dw_1.set_tab_order(80);
    cb_excel.place(64, 1340, 320, 100);
    cb_excel.set_text("导出EXCEL");
    cb_excel.set_tab_order(90);
    pb_ok.place(1709, 1340, 320, 100);
    pb_ok.set_text("确定(&Y)");
    pb_ok.set_tab_order(100);
    pb_cancel.place(2075, 1340, 320, 100);
    pb_cancel.set_text("取消(&C)");
    pb_cancel.set_tab_order(110);
    pb_cancel.set_cancel(true);
    for (ui::control* c : controls()) c->set_font({.face = "宋体", .size = 9});
}

void w_giftdesk_query::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    iw_stat = ui::message().string_parm;
    dw_1.set_transaction(sqlca);
    // Read before any search has added conditions; cb_query_clicked() goes back to this text each
    // time.
    iw_syntax = dw_1.sql_select();
    base::brow_list_items(ddlb_1, "dw_cku_list", "ckdm");
}

// The conditions of the boxes, each value bound: a search never reads what
// the one before it asked.
void w_giftdesk_query::cb_query_clicked() {
    const std::string store = rt::trim(ddlb_1.text());
    // An empty store box also counts as another store. With gs_ckdm "01" in "pos", store "01" may
    // be searched alone, while "02" or "" needs a barcode or goods number.
    if ((iw_stat == "pos" || iw_stat == "query") && gs_ckdm != store && sle_1.text().empty() &&
        sle_2.text().empty()) {
        ui::message_box(base::box_title(), "条形码、货号不能都为空，请输入其中一个!!!");
        sle_1.set_focus();
        return;
    }
    base::bound_conditions where;
    // An empty box adds no condition. For "123" in the barcode box the exact search adds "(barcode
    // = ?)" with 123, the other "(barcode LIKE ?)" with %123%. Only the column name enters the SQL
    // text, and it comes from the two calls below.
    auto match = [&](const char* column, const ui::single_line_edit& sle) {
        if (sle.text().empty()) return;
        const std::string value = rt::trim(sle.text());
        if (rb_1.checked())
            where.add(("(" + std::string(column) + " = ?)").c_str(), {value});
        else
            where.add(("(" + std::string(column) + " LIKE ?)").c_str(), {"%" + value + "%"});
    };
    match("barcode", sle_1);
    match("sphh", sle_2);
    if (!ddlb_1.text().empty()) where.add("(ckdm = ?)", {store});
    // In SQL a null quantity does not pass this comparison either, so such rows are hidden along
    // with those at zero.
    if (cbx_1.checked()) where.add("(kcsl > 0)", {});
    // Restored before the conditions go on; otherwise they would pile up on those of the previous
    // search.
    dw_1.set_sql_select(iw_syntax);
    // With no condition at all the plain SELECT runs and lists every row it covers.
    if (!where.empty()) dw_1.add_condition(where.text, where.params);
    dw_1.retrieve();
    // Raised by hand after the read, so that what depends on the current row also runs for the new
    // result.
    dw_1.trigger_event("rowfocuschanged");
}

void w_giftdesk_query::pb_ok_clicked() {
    const long row = dw_1.get_row();
    // Without a current row the window stays open and nothing is returned; a null barcode is
    // returned as "".
    if (row < 1) return;
    ui::close_with_return(*this, rt::trim(dw_1.get_item(row, "barcode").string_or("")));
}
