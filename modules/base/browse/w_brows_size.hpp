// w_brows_size: the size tools of a browse page, "放大放小" (picture p_zoom,
// opened with the text "zoom": the list shown at 50% to 200% of its design)
// and "调整间距" (picture p_rowheight, opened with "rowheight": the rows 1 to
// 3 times their designed height). Opened with the page's list; OK applies the
// choice.
#pragma once

#include <string>

#include "modules/base/browse/brows_tools.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/static_text.hpp"

class w_brows_size : public base::w_brows_tool {
  public:
    w_brows_size();

    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};

    bool ib_zoom = true;  // false: the row height

  protected:
    void wf_open() override;
    void wf_ok() override;

  private:
    int designed_height() const;
};
