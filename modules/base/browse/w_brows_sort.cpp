/*
 * Builds a sort criteria string from up to three column and direction pairs. The constructor lays
 * out the three rows of controls; wf_open fills the column boxes from il_columns, and wf_ok uses
 * the same vector to turn the chosen entries back into column names. The order of the pairs is the
 * order of sort priority.
 */
#include "modules/base/browse/w_brows_sort.hpp"

#include <utility>

namespace ui = rt::ui;

w_brows_sort::w_brows_sort() : w_brows_tool("w_brows_sort", "排序", 1800, 900) {
    struct row {
        ui::static_text& st;
        ui::drop_down_list_box& column;
        ui::drop_down_list_box& order;
        const char* label;
    };
    // Pairs ddlb_1 to ddlb_3 (column) with ddlb_4 to ddlb_6 (direction); wf_ok must use the same
    // pairs.
    const row rows[] = {{st_1, ddlb_1, ddlb_4, "第一排序列："},
                        {st_2, ddlb_2, ddlb_5, "第二排序列："},
                        {st_3, ddlb_3, ddlb_6, "第三排序列："}};
    int y = 80, tab = 10;
    for (const row& r : rows) {
        r.st.place(60, y + 12, 420, 64);
        r.st.set_text(r.label);
        r.st.set_align(ui::alignment::right);
        r.column.place(500, y, 700, 400);
        r.column.set_tab_order(tab);
        r.order.place(1240, y, 440, 300);
        // Tab order runs across each row before the next: 10, 11, then 20, 21, then 30, 31.
        r.order.set_tab_order(tab + 1);
        r.order.add_item("升序");
        r.order.add_item("降序");
        r.order.select_item(1);
        for (ui::control* c : std::initializer_list<ui::control*>{&r.st, &r.column, &r.order})
            c->set_font(rt::song_9());
        y += 140;
        tab += 10;
    }
}

void w_brows_sort::wf_open() {
    if (!iw_dw) return;
    il_columns = base::shown_columns(*iw_dw);
    for (ui::drop_down_list_box* d : {&ddlb_1, &ddlb_2, &ddlb_3}) {
        // The blank entry lets the user leave a level unused or clear it again. It shifts the
        // columns by one, so il_columns[0] is entry 2.
        d->add_item("");
        for (int c : il_columns) d->add_item(base::column_label(*iw_dw, c));
    }
    ddlb_1.set_focus();
}

// "col A, col2 D": the columns chosen in order, an empty choice skipped.
void w_brows_sort::wf_ok() {
    std::string criteria;
    const std::pair<ui::drop_down_list_box*, ui::drop_down_list_box*> picks[] = {
        {&ddlb_1, &ddlb_4}, {&ddlb_2, &ddlb_5}, {&ddlb_3, &ddlb_6}};
    for (const auto& [column, order] : picks) {
        int i = column->selected_index() - 2;  // entry 1 is "no column"
        // Skips the blank entry (1 - 2 = -1) and a box with no selection. A gap does no harm:
        // quantity descending, blank, name ascending still gives two parts joined by one comma.
        if (i < 0 || i >= int(il_columns.size())) continue;
        if (!criteria.empty()) criteria += ", ";
        criteria += iw_dw->definition().columns[std::size_t(il_columns[std::size_t(i)])].name;
        criteria += order->selected_index() == 2 ? " D" : " A";
    }
    // With no column chosen the list keeps its present sort.
    if (criteria.empty()) return;
    iw_dw->set_sort(criteria);
    iw_dw->sort();
    // Another document may stand at the current row now: the page's panes
    // follow it.
    if (iw_dw->rowfocuschanged) iw_dw->rowfocuschanged(iw_dw->get_row());
}
