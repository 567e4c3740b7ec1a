/*
 * Groups the rows of a list by a text column and charts one total per group. open() sorts the
 * shown columns into il_categories and il_values while filling the two boxes, so that entry
 * positions lead back to column indexes. wf_draw turns the present choices into points by walking
 * the list's rows, and it runs again whenever a column, the chart kind or the draw button is used.
 */
#include "modules/base/browse/w_brows_graph.hpp"

#include <algorithm>

#include "modules/base/browse/brows_tools.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace {

// Types that can be summed. A column that is neither one of these nor a string, such as a date, is
// offered in neither box.
bool numeric(rt::value_type t) {
    return t == rt::value_type::long_ || t == rt::value_type::decimal || t == rt::value_type::double_;
}

}  // namespace

w_brows_graph::w_brows_graph() : window("w_brows_graph", ui::window_type::response) {
    set_title("制作统计图");
    place(0, 0, 3200, 2200);
    st_1.place(40, 52, 260, 64);
    st_1.set_text("分类列：");
    st_1.set_align(ui::alignment::right);
    ddlb_1.place(310, 40, 560, 600);
    ddlb_1.set_tab_order(10);
    st_2.place(900, 52, 260, 64);
    st_2.set_text("数值列：");
    st_2.set_align(ui::alignment::right);
    ddlb_2.place(1170, 40, 560, 600);
    ddlb_2.set_tab_order(20);
    rb_1.place(1790, 48, 300, 72);
    rb_1.set_text("柱形图");
    rb_1.set_checked(true);
    rb_1.set_tab_order(30);
    rb_2.place(2100, 48, 260, 72);
    rb_2.set_text("饼图");
    rb_2.set_tab_order(40);
    cb_draw.place(2400, 30, 340, 100);
    cb_draw.set_text("生成(&G)");
    cb_draw.set_default(true);
    cb_draw.set_tab_order(50);
    cb_close.place(2790, 30, 340, 100);
    cb_close.set_text("关闭(&C)");
    cb_close.set_cancel(true);
    cb_close.set_tab_order(60);
    for (ui::control* c : std::initializer_list<ui::control*>{&st_1, &ddlb_1, &st_2, &ddlb_2, &rb_1, &rb_2,
                                                              &cb_draw, &cb_close})
        c->set_font(rt::song_9());
    gr_1.place(40, 170, 3100, 1920);
    cb_draw.clicked = [this] { wf_draw(); };
    for (ui::radio_button* rb : {&rb_1, &rb_2}) rb->clicked = [this] { wf_draw(); };
    for (ui::drop_down_list_box* d : {&ddlb_1, &ddlb_2}) d->selectionchanged = [this](int) { wf_draw(); };
    cb_close.clicked = [this] { ui::close(*this); };
}

void w_brows_graph::open() {
    iw_dw = base::tool_list();
    if (uo_fun) uo_fun->f_movetocenter(*this);
    // The row count takes entry 1 before any column is added, so il_values[0] is entry 2. wf_draw
    // relies on this offset.
    ddlb_2.add_item("（行数）");
    if (iw_dw) {
        for (int c : base::shown_columns(*iw_dw)) {
            auto t = iw_dw->definition().columns[std::size_t(c)].type;
            if (numeric(t)) {
                il_values.push_back(c);
                ddlb_2.add_item(base::column_label(*iw_dw, c));
            } else if (t == rt::value_type::string) {
                il_categories.push_back(c);
                ddlb_1.add_item(base::column_label(*iw_dw, c));
            }
        }
    }
    ddlb_1.select_item(1);
    // The first numeric column, else the count of rows.
    ddlb_2.select_item(il_values.empty() ? 1 : 2);
    wf_draw();
    ddlb_1.set_focus();
}

// One point per value of the text column, in the order the rows first show
// it, with the sum of the numeric column (null counts as 0) or the count.
void w_brows_graph::wf_draw() {
    // Entries count from 1. In the category box entry 1 gives index 0; in the value box the row
    // count comes first, so entry 1 gives -1 and entry 2 gives 0.
    const int ci = ddlb_1.selected_index() - 1, vi = ddlb_2.selected_index() - 2;
    // Without a list or a text column to group by, an empty chart of the chosen kind is shown.
    if (!iw_dw || ci < 0 || ci >= int(il_categories.size())) {
        gr_1.set_graph(rb_2.checked() ? ui::graph_type::pie : ui::graph_type::bar, "", "", {});
        return;
    }
    const int category = il_categories[std::size_t(ci)];
    // An amount of -1 stands for counting: each row then adds 1.0 to its group instead of a
    // column's value.
    const int amount = vi >= 0 && vi < int(il_values.size()) ? il_values[std::size_t(vi)] : -1;
    std::vector<ui::graph_point> points;
    for (long r = 1; r <= iw_dw->row_count(); ++r) {
        // Groups by the text as displayed, so rows that show the same text share a point. Rows
        // with no text are gathered under one visible label.
        std::string name = iw_dw->display_text(r, category);
        if (name.empty()) name = "（空）";
        double v = amount < 0 ? 1.0 : iw_dw->get_item(r, amount).as_double().value_or(0.0);
        // Rows A 5, B 2, A 3 give the points A 8 and B 2. The linear search keeps the order of
        // first appearance; its cost grows with rows times groups.
        auto it =
            std::find_if(points.begin(), points.end(), [&](const auto& p) { return p.category == name; });
        if (it == points.end())
            points.push_back({name, v});
        else
            it->value += v;
    }
    const std::string value_title = ddlb_2.text();
    gr_1.set_graph(rb_2.checked() ? ui::graph_type::pie : ui::graph_type::bar,
                   value_title + "（按" + ddlb_1.text() + "）", value_title, std::move(points));
}
