/*
 * Turns a column choice and a typed text into a row predicate for the list handed over at opening.
 * open() fills the column box and iw_columns in step, so the position of an entry leads back to a
 * column index. OK builds the predicate from that index; OK and the show-all button both end in
 * wf_apply, which installs the predicate, filters and closes the window.
 */
#include "modules/base/browse/w_brows_filter.hpp"

#include "runtime/ui/app.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

w_brows_filter::w_brows_filter() : window("w_brows_filter", ui::window_type::response) {
    set_title("过滤");
    place(0, 0, 1700, 640);
    st_1.place(60, 72, 300, 64);
    st_1.set_text("列：");
    st_1.set_align(ui::alignment::right);
    ddlb_column.place(380, 60, 1000, 600);
    ddlb_column.set_tab_order(10);
    st_2.place(60, 192, 300, 64);
    st_2.set_text("包含：");
    st_2.set_align(ui::alignment::right);
    sle_text.place(380, 180, 1000, 84);
    sle_text.set_tab_order(20);
    cb_ok.place(180, 380, 360, 100);
    cb_ok.set_text("确定(&O)");
    cb_ok.set_default(true);
    cb_ok.set_tab_order(30);
    cb_all.place(620, 380, 360, 100);
    cb_all.set_text("全部显示(&A)");
    cb_all.set_tab_order(40);
    cb_cancel.place(1060, 380, 360, 100);
    cb_cancel.set_text("取消(&C)");
    cb_cancel.set_cancel(true);
    cb_cancel.set_tab_order(50);
    cb_ok.clicked = [this] { cb_ok_clicked(); };
    cb_all.clicked = [this] { wf_apply({}); };
    cb_cancel.clicked = [this] { ui::close(*this); };
}

void w_brows_filter::open() {
    iw_dw = dynamic_cast<ui::datawindow_control*>(ui::message().power_object_parm);
    if (uo_fun) uo_fun->f_movetocenter(*this);
    if (iw_dw) {
        for (int c : iw_dw->visible_columns()) {
            iw_columns.push_back(c);
            ddlb_column.add_item(iw_dw->definition().columns[std::size_t(c)].header);
        }
        // Starts on the list's current column when it is shown: found at iw_columns[2], it gives
        // entry 3, as entries count from 1. Otherwise the first entry is chosen.
        int current = iw_dw->get_column();
        int first = 1;
        for (std::size_t i = 0; i < iw_columns.size(); ++i)
            if (iw_columns[i] == current) first = int(i) + 1;
        if (!iw_columns.empty()) ddlb_column.select_item(first);
    }
    sle_text.set_focus();
}

void w_brows_filter::cb_ok_clicked() {
    int entry = ddlb_column.selected_index();
    std::string text = sle_text.text();
    if (!iw_dw || entry < 1 || text.empty()) return wf_apply({});
    int column = iw_columns[std::size_t(entry - 1)];
    // Column and text are captured by copy, since the list is given the predicate to keep while
    // this window closes. A null value reads as empty, so it can't contain the typed text.
    wf_apply([column, text](const rt::dw::row_view& r) {
        return r.get(column).string_or("").find(text) != std::string::npos;
    });
}

void w_brows_filter::wf_apply(rt::dw::row_predicate keep) {
    if (iw_dw) {
        iw_dw->set_filter(std::move(keep));
        iw_dw->filter();
        if (iw_dw->rowfocuschanged) iw_dw->rowfocuschanged(iw_dw->get_row());
        iw_dw->set_focus();
    }
    ui::close(*this);
}
