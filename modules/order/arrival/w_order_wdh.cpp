/*
 * Builds the reminder list in one go when the window opens and hands over to the arrival page on a
 * double click. open() reads the order lines into a datastore, finds the earliest order date per
 * supplier and barcode in a first pass, and copies the lines into dw_1 in a second. For each new
 * combination of supplier, barcode and start date it calls wf_wdsl, which shares one figures
 * object and one group of sets between calls. Closing comes last in open(), and before the
 * hand-over in the double click.
 */
#include "modules/order/arrival/w_order_wdh.hpp"

#include <map>
#include <tuple>

#include "modules/base/browse/uf_save_dw_as_excel.hpp"
#include "modules/base/main/w_tavro_main.hpp"
#include "modules/base/main/w_today.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/registry.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

w_order_wdh::w_order_wdh() : window("w_order_wdh", ui::window_type::response) {
    place_controls();
    dw_1.set_dataobject("dw_order_wdspmx");
    cb_excel.clicked = [this] { uf_save_dw_as_excel(dw_1); };
    cb_close.clicked = [this] { ui::close(*this); };
    // Keeps the export button in step with the current row; open() sets it once more after filling
    // the list.
    ui::extend_function(dw_1.rowfocuschanged, [this](long) -> long {
        cb_excel.set_enabled(dw_1.get_row() >= 1);
        return 0;
    });
    ui::extend_function(dw_1.doubleclicked, [this](long row, const std::string&) -> long {
        dw_1_doubleclicked(row);
        return 0;
    });
}

void w_order_wdh::place_controls() {
    set_title("采购单提醒");
    place(0, 0, 2761, 1676);
    resizable = false;
    set_background_color(ui::rgb(240, 240, 240));
    gb_1.place(37, 8, 2670, 1396);
    dw_1.place(78, 68, 2583, 1296);
    dw_1.vscroll_bar = true;
    dw_1.set_tab_order(30);
    cb_excel.place(37, 1448, 334, 96);
    cb_excel.set_text("导出EXCEL");
    cb_excel.set_enabled(false);
    cb_excel.set_tab_order(20);
    cb_close.place(2290, 1448, 334, 96);
    cb_close.set_text("关闭(&C)");
    cb_close.set_cancel(true);
    cb_close.set_tab_order(10);
    for (ui::control* c : {static_cast<ui::control*>(&cb_excel), static_cast<ui::control*>(&cb_close),
                           static_cast<ui::control*>(&gb_1)})
        c->set_font({.face = "宋体", .size = 9});
}

void w_order_wdh::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    iw_figures = std::make_unique<order_lib::arrival_figures>();
    rt::dw::datastore ds("dw_order_spxx");
    ds.set_transaction(sqlca);
    // A failed read is turned into an empty result, so both loops do nothing and the window closes
    // at the end as it does with no orders.
    if (ds.retrieve() < 0) ds.reset();

    // Start dates: the earliest order date of each supplier and barcode, in
    // one pass over every line.
    std::map<std::pair<std::string, std::string>, std::string> earliest;
    for (long r = 1; r <= ds.row_count(); ++r) {
        rt::value c = ds.get_item(r, "cjdm"), b = ds.get_item(r, "barcode"), d = ds.get_item(r, "riqi");
        // A line without supplier, barcode or date cannot set a start date, but the second pass
        // still lists it.
        if (c.is_null() || b.is_null() || d.is_null()) continue;
        // try_emplace leaves an existing entry alone, so the next line must lower it. Dates
        // compare as text, which works because yyyymmdd sorts by day: lines of 20240305 and
        // 20240210 for one supplier and barcode leave 20240210.
        auto [at, added] = earliest.try_emplace({c.string_or(""), b.string_or("")}, d.string_or(""));
        if (!added && d.string_or("") < at->second) at->second = d.string_or("");
    }
    std::map<std::tuple<std::string, std::string, std::string>, std::int64_t> figures;

    dw_1.set_redraw(false);
    for (long r = 1; r <= ds.row_count(); ++r) {
        const rt::value ddbh = ds.get_item(r, "ddbh"), barcode = ds.get_item(r, "barcode"),
                        cjdm = ds.get_item(r, "cjdm"), yqdhr = ds.get_item(r, "yqdhr"),
                        riqi = ds.get_item(r, "riqi");
        // The line's own date stays the start when supplier or barcode is null. When both are
        // present but no entry is found, all their dates are null, so the start is null too.
        rt::value start = riqi;
        if (!cjdm.is_null() && !barcode.is_null())
            if (auto e = earliest.find({cjdm.string_or(""), barcode.string_or("")}); e != earliest.end())
                start = rt::value(e->second);
        long row = dw_1.insert_row(0);
        dw_1.set_item(row, "ddbh", ddbh);
        dw_1.set_item(row, "cjdm", cjdm);
        dw_1.set_item(row, "barcode", barcode);
        dw_1.set_item(row, "sphh", ds.get_item(r, "sphh"));
        dw_1.set_item(row, "riqi", riqi);
        dw_1.set_item(row, "dhsl", ds.get_item(r, "amount"));
        // Stays 0 for a line with a null supplier, barcode or start date, as no figure is computed
        // for it.
        std::int64_t wdsl = 0;
        if (!cjdm.is_null() && !barcode.is_null() && !start.is_null()) {
            // The order number is left out of the key because wf_wdsl ignores it; lines of
            // different orders can therefore share one figure.
            auto key = std::make_tuple(cjdm.string_or(""), barcode.string_or(""), start.string_or(""));
            auto known = figures.find(key);
            wdsl = known != figures.end()
                       ? known->second
                       : figures.emplace(key, wf_wdsl(ddbh, barcode, cjdm, start)).first->second;
        }
        dw_1.set_item(row, "wdsl", rt::value(wdsl));
        dw_1.set_item(row, "yqdhr", yqdhr);
        dw_1.set_item(row, "ts", order_lib::days_to(yqdhr));
    }
    dw_1.set_redraw(true);
    cb_excel.set_enabled(dw_1.get_row() >= 1);
    // The figures object and the sets are needed only while the list is filled; a later wf_wdsl
    // call would make them again.
    iw_figures.reset();
    iw_sets.reset();
    if (dw_1.row_count() < 1) ui::close(*this);
}

// Searches the rows of dw_1, so the answer is complete only once open() has filled the list.
// open() itself takes its start dates from the map.
rt::value w_order_wdh::wf_riqi(const rt::value& ls_cjdm, const rt::value& ls_barcode,
                               const rt::value& ls_riqi) const {
    return order_lib::earliest_order_date(dw_1, ls_cjdm, ls_barcode, ls_riqi);
}

std::int64_t w_order_wdh::wf_wdsl(const rt::value&, const rt::value& ls_barcode, const rt::value& ls_cjdm,
                                  const rt::value& ls_riqi) {
    if (!iw_figures) iw_figures = std::make_unique<order_lib::arrival_figures>();
    if (!iw_sets) iw_sets = std::make_unique<figure_sets>();
    return iw_figures->compute(ls_cjdm, ls_barcode, ls_riqi, iw_sets->ordered, iw_sets->arrived,
                               iw_sets->outstanding);
}

// A barcode 12'3 gives (barcode = '12''3'), so the quote stays part of the value instead of ending
// it.
std::string w_order_wdh::wf_barcode_condition(const rt::value& barcode) {
    if (barcode.is_null()) return "";
    return "(barcode = '" + rt::replace_all(barcode.string_or(""), "'", "''") + "')";
}

void w_order_wdh::dw_1_doubleclicked(long row) {
    if (row <= 0) return;
    // The barcode has to be read before the window closes; after that only locals and globals are
    // used, no member of this window.
    const std::string ls_where = wf_barcode_condition(dw_1.get_item(row, "barcode"));
    ui::close(*this);
    gs_tbmp = "pic01.gif";
    gs_title = "采购单管理-=>采购已到未到明细";
    gf_close_today();
    auto* main = dynamic_cast<w_tavro_main*>(ui::find_window("w_tavro_main"));
    // Without an open main window the double click ends here, with the reminder already closed and
    // no page shown.
    if (!main || !main->is_open()) return;
    w_tavro_main::menu_item item;
    item.itemname = gs_title;
    item.objectname = "uo_order_ydwdmx";
    item.objecttype = "uo";
    item.dwname = "dw_order_ydwdmx";
    item.parm = ls_where;
    main->wf_open(item);
}

namespace order_lib {

// With today at 20240310, 20240315 gives 5 and 20240308 gives -2. Text that cannot be parsed gives
// null, not 0, which would read as due today.
rt::value days_to(const rt::value& yyyymmdd) {
    if (yyyymmdd.is_null()) return {};
    const std::string t = yyyymmdd.string_or("");
    auto d = rt::parse_date(rt::dashed_day(t));
    if (!d) return {};
    return rt::value(rt::days_after(rt::today(), *d));
}

void register_order_wdh() {
    ui::register_window<w_order_wdh>("w_order_wdh");
}

}  // namespace order_lib
