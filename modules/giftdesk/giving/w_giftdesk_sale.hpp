// w_giftdesk_sale: "送赠品", giving gifts to a member. The header (dw_2) names
// the member by number (looked up in hy_member for name and phone), the day
// (today, protected), the sales guide (this store's staff) and a remark; the
// gift lines (dw_1) come from the scan box (sle_1) and the line buttons or are
// typed, each gift of this store's gift stock. OK (or Enter on it, the third
// Enter in the scan box, Yes to the close question) checks the header and the
// lines against the stock, lets the member points window see the member's
// card, then writes the lines and lowers the stock in one unit of work
// (zpzs_save), offers the gift slip and closes. A save that stops leaves
// the window open with the entries and 1 in the message object's return
// value.
//
// Opened with a plain open: no mode, no parameter, no list of an opener.
#pragma once

#include <string>

#include "modules/base/controls/uo_hline.hpp"
#include "modules/base/entry/close_question.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_giftdesk_sale : public rt::ui::window {
  public:
    w_giftdesk_sale();

    // Created in this order, which is also the order of the control list.
    rt::ui::datawindow_control dw_2{this, "dw_2"};
    uo_hline uo_1{this, "uo_1"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::command_button cb_reset{this, "cb_reset"};
    rt::ui::command_button cb_delete{this, "cb_delete"};
    rt::ui::command_button cb_insert{this, "cb_insert"};
    rt::ui::command_button cb_add{this, "cb_add"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};
    rt::ui::command_button cb_yes{this, "cb_yes"};
    rt::ui::group_box gb_1{this, "gb_1"};
    rt::ui::datawindow_control dw_1{this, "dw_1"};

    bool lb_exit = false;         // closing without the question
    base::document_start start_;  // the document as it started, for the close question
    long iw_key = 0;              // keys counted in the scan box since the last scan

    // The gift slip of the giving in the panes, on the receipt printer.
    void wf_print();

  protected:
    void open() override;
    long closequery() override;

  private:
    void place_controls();

    // The header.
    long dw_2_itemchanged(long row, const std::string& column, const std::string& data);
    void dw_2_itemfocuschanged(const std::string& column);
    void filter_guides();

    // The scan box and the line buttons.
    long sle_1_keydown();
    void sle_1_modified();
    void dw_1_rowfocuschanged();
    void cb_insert_clicked(bool append);
    void cb_delete_clicked();
    void cb_reset_clicked();

    // The lines typed.
    void dw_1_editchanged(long row, const std::string& column, const std::string& data);
    long dw_1_itemchanged(long row, const std::string& column, const std::string& data);

    // OK.
    void cb_yes_clicked();
    bool header_checked();
    bool member_agrees();
};
