/*
 * Finds gift transfer lines in one of two directions and shows them in a single list. The
 * constructor lays out the controls and connects their events; open() then binds the list to the
 * site's connection and saves its SELECT in iw_syntax. A query takes the column names of the
 * current direction from a view, turns the filled fields into bound conditions and retrieves from
 * the saved SELECT. The state of rb_1, the object in dw_1 and iw_syntax must name the same
 * direction, so wf_switch changes the last two together when a radio button is clicked.
 */
#include "modules/giftdesk/transfer_in/w_zpdrdc_query.hpp"

#include "modules/base/browse/uf_save_dw_as_excel.hpp"
#include "modules/base/pages/transfer_lists.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/pointer.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace {

// The columns a search tests, by direction.
struct view {
    // The columns below go into conditions on this object's SELECT, so each must be written with a
    // table name that SELECT knows.
    const char* object;
    const char* sender;    // ddlb_1
    const char* receiver;  // ddlb_2
    const char* barcode;
    const char* sphh;
    const char* riqi;
};

// Here the sending store is tested on the header table and the receiving store on the line table;
// outgoing has it the other way round, so the two directions cannot share one set of names.
const view incoming{"dw_zpdrmx_brow",    "kc_zpdr.dcck",   "kc_zpdrmx.ckdm",
                    "kc_zpdrmx.barcode", "kc_zpdrmx.sphh", "kc_zpdrmx.riqi"};
const view outgoing{"dw_zpdcmx_brow",    "kc_zpdcmx.ckdm", "kc_zpdc.drck",
                    "kc_zpdcmx.barcode", "kc_zpdcmx.sphh", "kc_zpdcmx.riqi"};

const ui::font_spec song{.face = "宋体", .size = 9};

}  // namespace

w_zpdrdc_query::w_zpdrdc_query() : w_query_panel("w_zpdrdc_query") {
    place_controls();
    // The window starts in the incoming direction without wf_switch: the list object is set here,
    // and open() adds the connection, the saved SELECT and the locked receiver.
    rb_1.set_checked(true);
    dw_1.set_dataobject(incoming.object);

    rb_1.clicked = [this] { wf_switch(true); };
    rb_2.clicked = [this] { wf_switch(false); };
    pb_1.clicked = [this] {
        sle_3.set_focus();
        wf_show_calendar(ole_1, "1", 818, 396);
    };
    // Starting at 1175 with a width of 1239, the calendar ends at 2414, near the right edge of
    // sle_4 (1829 + 581 = 2410). Placed at that field's left edge it would end at 3068, past the
    // window's width of 2971.
    pb_2.clicked = [this] {
        sle_4.set_focus();
        wf_show_calendar(ole_1, "2", 1175, 396);
    };
    // One calendar serves both date fields; wf_take_date returns the field that then gets the
    // focus.
    ole_1.date_clicked = [this](const std::string&) { wf_take_date(ole_1, sle_3, sle_4).set_focus(); };
    cb_query.clicked = [this] { cb_query_clicked(); };
    cb_clean.clicked = [this] { cb_clean_clicked(); };
    cb_excel.clicked = [this] { cb_excel_clicked(); };
    pb_cancel.clicked = [this] { ui::close(*this); };
    // dw_1 may already have a double-click handler of its own, which a plain assignment as above
    // would drop.
    ui::extend_function(dw_1.doubleclicked, [this](long, const std::string&) -> long {
        dw_1_doubleclicked();
        return 0;
    });
}

void w_zpdrdc_query::place_controls() {
    set_title("赠品调入调出查询");
    place(0, 0, 2971, 1680);
    gb_1.place(32, 8, 2875, 1404);
    rb_1.place(82, 88, 325, 60);
    rb_1.set_text("调入商品");
    rb_2.place(82, 308, 325, 60);
    rb_2.set_text("调出商品");
    uo_2.place(480, 40, 14, 368);
    struct caption {
        ui::static_text* st;
        const char* text;
        int x, y;
    };
    for (const caption& c :
         {caption{&st_7, "调入店号：", 539, 92}, caption{&st_3, "接收店号：", 1541, 92},
          caption{&st_5, "商品货号：", 539, 196}, caption{&st_1, "条 形 码：", 1541, 196},
          caption{&st_2, "开始日期：", 539, 312}, caption{&st_4, "结束日期：", 1541, 308}}) {
        c.st->place(c.x, c.y, 274, 48);
        c.st->set_text(c.text);
    }
    struct field {
        ui::control* c;
        int x, y, height, tab;
    };
    for (const field& f : {field{&ddlb_1, 818, 72, 892, 10}, field{&ddlb_2, 1829, 72, 892, 20},
                           field{&sle_2, 818, 180, 80, 30}, field{&sle_1, 1829, 180, 80, 40},
                           field{&sle_3, 818, 292, 80, 50}, field{&sle_4, 1829, 292, 80, 70}}) {
        f.c->place(f.x, f.y, 581, f.height);
        f.c->set_tab_order(f.tab);
    }
    for (ui::drop_down_list_box* ddlb : {&ddlb_1, &ddlb_2}) {
        // Sorting stays off so that "全部" keeps its place ahead of the stores that open() adds
        // later.
        ddlb->set_sorted(false);
        ddlb->add_item("全部");
        ddlb->set_text("全部");
    }
    pb_1.place(1317, 300, 73, 64);
    pb_1.set_tab_order(60);
    pb_2.place(2327, 300, 73, 64);
    pb_2.set_tab_order(80);
    for (ui::picture_button* pb : {&pb_1, &pb_2}) {
        pb->set_picture_name("down.gif");
        pb->set_tip("日期选择");
    }
    struct button {
        ui::command_button* cb;
        const char* text;
        int x, y, width, height, tab;
    };
    for (const button& b : {button{&cb_query, "查询(&Q)", 2473, 68, 361, 96, 90},
                            button{&cb_clean, "清除(&R)", 2473, 180, 361, 96, 100},
                            button{&cb_excel, "导出Excel", 2190, 1452, 347, 100, 120},
                            button{&pb_cancel, "关闭(&C)", 2560, 1452, 347, 100, 130}}) {
        b.cb->place(b.x, b.y, b.width, b.height);
        b.cb->set_text(b.text);
        b.cb->set_tab_order(b.tab);
    }
    pb_cancel.set_cancel(true);
    for (ui::control* c : std::initializer_list<ui::control*>{
             &rb_1, &rb_2, &st_7, &ddlb_1, &st_3, &ddlb_2, &st_5, &sle_2, &st_1, &sle_1, &st_2, &sle_3, &st_4,
             &sle_4, &cb_query, &cb_clean, &cb_excel, &pb_cancel})
        c->set_font(song);
    uo_1.place(41, 408, 2857, uo_1.height());
    dw_1.place(73, 440, 2789, 940);
    dw_1.set_tab_order(110);
    dw_1.hscroll_bar = true;
    dw_1.vscroll_bar = true;
    dw_1.hsplit_scroll = true;
    ole_1.place(1175, 396, 1239, 592);
    ole_1.hide();
}

void w_zpdrdc_query::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    dw_1.set_transaction(sqlca);
    dw_1.set_read_only(true);
    // Saved before a query has added conditions, so that each search starts from the object's
    // plain SELECT.
    iw_syntax = dw_1.sql_select();
    wf_add_stores(ddlb_1, ddlb_2);
    // ddlb_1 still shows "全部" from place_controls, so the window opens in the state that
    // wf_switch(true) would leave.
    ddlb_2.set_text(gs_ckdm);
    ddlb_2.set_enabled(false);
}

// The side this store stands on shows its code and cannot be changed; the
// other starts on "全部". The list takes the direction's object, empty.
void w_zpdrdc_query::wf_switch(bool in) {
    st_7.set_text(in ? "调入店号：" : "调出店号：");
    ddlb_1.set_text(in ? "全部" : gs_ckdm);
    ddlb_2.set_text(in ? gs_ckdm : "全部");
    ddlb_1.set_enabled(in);
    ddlb_2.set_enabled(!in);
    // Connection and read-only state are set again for the new object, and iw_syntax has to follow
    // it: the next query would otherwise run the other direction's SELECT. Barcode, goods number
    // and dates stay as typed and apply to that query too.
    dw_1.set_dataobject(in ? incoming.object : outgoing.object);
    dw_1.set_transaction(sqlca);
    dw_1.set_read_only(true);
    iw_syntax = dw_1.sql_select();
}

// Every field that calls for it adds its condition, the values trimmed and
// bound; a barcode or goods number matches anywhere in the column ("%" and
// "_" typed keep their meaning); a start date alone is one day, with an end
// date a range, an end date alone nothing.
void w_zpdrdc_query::cb_query_clicked() {
    ui::busy_pointer wait;
    const view& v = rb_1.checked() ? incoming : outgoing;
    base::bound_conditions where;
    // An empty text and "全部" both mean no condition on that store. The locked drop-down passes the
    // same test, so its code limits the search until it is emptied.
    auto equal = [&](const ui::drop_down_list_box& ddlb, const char* column) {
        if (!ddlb.text().empty() && ddlb.text() != "全部")
            where.add((std::string(column) + " = ?").c_str(), {rt::trim(ddlb.text())});
    };
    // Typing " 6901 " binds "%6901%", which finds the digits at any place in the column.
    auto contains = [&](const ui::single_line_edit& sle, const char* column) {
        if (!sle.text().empty())
            where.add((std::string(column) + " LIKE ?").c_str(), {"%" + rt::trim(sle.text()) + "%"});
    };
    equal(ddlb_1, v.sender);
    equal(ddlb_2, v.receiver);
    contains(sle_1, v.barcode);
    contains(sle_2, v.sphh);
    if (!sle_3.text().empty()) {
        const std::string riqi = v.riqi;
        if (!sle_4.text().empty())
            where.add((riqi + " >= ? AND " + riqi + " <= ?").c_str(),
                      {rt::trim(sle_3.text()), rt::trim(sle_4.text())});
        else
            where.add((riqi + " = ?").c_str(), {rt::trim(sle_3.text())});
    }
    base::retrieve_with(dw_1, iw_syntax, where);
    // The row handler is called by hand with the row current after the retrieve, and tested first
    // because it may be unset.
    if (dw_1.rowfocuschanged) dw_1.rowfocuschanged(dw_1.get_row());
}

void w_zpdrdc_query::cb_clean_clicked() {
    // The locked drop-down is emptied as well; wf_switch writes this store's code into it again.
    // The direction and iw_syntax stay as they are.
    for (ui::control* c :
         std::initializer_list<ui::control*>{&ddlb_1, &ddlb_2, &sle_1, &sle_2, &sle_3, &sle_4})
        c->set_text("");
    dw_1.reset();
}

void w_zpdrdc_query::cb_excel_clicked() {
    ui::busy_pointer wait;
    uf_save_dw_as_excel(dw_1);
}

// A line of a transfer out opens its document, read-only; a line of a
// transfer in has no document window.
void w_zpdrdc_query::dw_1_doubleclicked() {
    if (rb_1.checked()) return;
    if (dw_1.get_row() < 1) return;
    // Set before the window opens, so that it is in place when the window starts. The parameter is
    // the address of this list, not a copy of its row.
    gs_parm = "see";
    ui::open_with_parm("w_giftdesk_zpdc", &dw_1, this);
}
