// w_brows_font: "设置字体", the font tool of a browse page (picture p_font).
// Opened with the page's list; the user picks a face, a size in points and
// bold, and OK sets the list's font.
#pragma once

#include "modules/base/browse/brows_tools.hpp"
#include "runtime/ui/check_box.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/static_text.hpp"

class w_brows_font : public base::w_brows_tool {
  public:
    w_brows_font();

    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::drop_down_list_box ddlb_2{this, "ddlb_2"};
    rt::ui::check_box cbx_1{this, "cbx_1"};

  protected:
    void wf_open() override;
    void wf_ok() override;
};
