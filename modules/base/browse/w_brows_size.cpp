/*
 * One window serves two tools, and the text parameter read in wf_open decides which: ib_zoom then
 * steers the title, the entries offered and what wf_ok sets. Both tables are indexed by the
 * entry's position less one, so entries must be added in table order. Row heights are computed
 * from the designed height, not the present one, so repeated use does not compound.
 */
#include "modules/base/browse/w_brows_size.hpp"

#include "runtime/dw/registry.hpp"
#include "runtime/ui/app.hpp"

namespace ui = rt::ui;

namespace {

const int zooms[] = {50, 75, 90, 100, 110, 125, 150, 175, 200};
// Row heights in percent of the design, shown as a factor.
const struct {
    int percent;
    const char* label;
} spacings[] = {{100, "1"}, {125, "1.25"}, {150, "1.5"}, {200, "2"}, {250, "2.5"}, {300, "3"}};

std::string percent(int p) {
    return std::to_string(p) + "%";
}

}  // namespace

w_brows_size::w_brows_size() : w_brows_tool("w_brows_size", "", 1400, 640) {
    st_1.place(60, 92, 400, 64);
    st_1.set_align(ui::alignment::right);
    ddlb_1.place(480, 80, 600, 500);
    ddlb_1.set_tab_order(10);
    for (ui::control* c : std::initializer_list<ui::control*>{&st_1, &ddlb_1}) c->set_font(rt::song_9());
}

// The row height of the list's object as designed, whatever was chosen since.
int w_brows_size::designed_height() const {
    // Looks up the registered object by name; when it is not found, the height in the list's own
    // definition serves.
    auto def = rt::dw::find_object(iw_dw->dataobject());
    return def ? def->detail_height : iw_dw->definition().detail_height;
}

void w_brows_size::wf_open() {
    // Any text other than "rowheight", an empty one included, opens the zoom tool.
    ib_zoom = ui::message().string_parm != "rowheight";
    set_title(ib_zoom ? "放大放小" : "调整间距");
    st_1.set_text(ib_zoom ? "显示比例：" : "行距(倍)：");
    if (ib_zoom) {
        for (int z : zooms) ddlb_1.add_item(percent(z));
        ddlb_1.select_item(percent(iw_dw ? iw_dw->zoom() : 100));
    } else {
        int n = 0;
        for (const auto& s : spacings) {
            ++n;
            ddlb_1.add_item(s.label);
            // Uses the same integer formula as wf_ok, so a height set there is found again: a
            // design of 77 at 125% gives 96 both times.
            if (iw_dw && designed_height() * s.percent / 100 == iw_dw->detail_height()) ddlb_1.select_item(n);
        }
        if (ddlb_1.selected_index() < 1) ddlb_1.select_item(1);
    }
    ddlb_1.set_focus();
}

void w_brows_size::wf_ok() {
    const int i = ddlb_1.selected_index();
    // No entry is selected when the present zoom is not among those offered and the user picks
    // none; the list then stays as it is.
    if (i < 1) return;
    if (ib_zoom)
        iw_dw->set_zoom(zooms[i - 1]);
    else
        iw_dw->set_detail_height(designed_height() * spacings[i - 1].percent / 100);
}
