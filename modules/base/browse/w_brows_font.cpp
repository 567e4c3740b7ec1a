/*
 * Lets the user change the face, size and weight of a list's font. The constructor fills the two
 * boxes from the fixed tables, wf_open selects the entries that match the list's present font, and
 * wf_ok writes the choice back to the list.
 */
#include "modules/base/browse/w_brows_font.hpp"

#include "runtime/core/convert.hpp"

namespace ui = rt::ui;

namespace {

const char* const faces[] = {"宋体", "黑体", "楷体_GB2312", "仿宋_GB2312"};
const int sizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24};

}  // namespace

w_brows_font::w_brows_font() : w_brows_tool("w_brows_font", "设置字体", 1500, 860) {
    st_1.place(60, 92, 300, 64);
    st_1.set_text("字体：");
    st_1.set_align(ui::alignment::right);
    ddlb_1.place(380, 80, 900, 500);
    ddlb_1.set_tab_order(10);
    for (const char* f : faces) ddlb_1.add_item(f);
    st_2.place(60, 232, 300, 64);
    st_2.set_text("字号：");
    st_2.set_align(ui::alignment::right);
    ddlb_2.place(380, 220, 400, 500);
    ddlb_2.set_tab_order(20);
    for (int s : sizes) ddlb_2.add_item(std::to_string(s));
    cbx_1.place(380, 360, 400, 72);
    cbx_1.set_text("粗体");
    cbx_1.set_tab_order(30);
    for (ui::control* c : std::initializer_list<ui::control*>{&st_1, &ddlb_1, &st_2, &ddlb_2, &cbx_1})
        c->set_font(rt::song_9());
}

void w_brows_font::wf_open() {
    const rt::font_spec now = iw_dw ? iw_dw->definition().font : rt::song_9();
    // select_item gives less than 1 when no entry matches, so a face that is not offered falls
    // back to the first one and a size such as 13 to 9.
    if (ddlb_1.select_item(now.face.empty() ? "宋体" : now.face) < 1) ddlb_1.select_item(1);
    if (ddlb_2.select_item(std::to_string(now.size > 0 ? now.size : 9)) < 1) ddlb_2.select_item("9");
    cbx_1.set_checked(now.bold);
    ddlb_1.set_focus();
}

void w_brows_font::wf_ok() {
    // Starts from the list's present font, so that fields not set below keep their values.
    rt::font_spec f = iw_dw->definition().font;
    f.face = ddlb_1.text();
    f.size = int(rt::to_long_or_zero(ddlb_2.text()));
    if (f.size <= 0) f.size = 9;
    f.bold = cbx_1.checked();
    f.charset = 134;
    iw_dw->set_object_font(f);
}
