// w_giftdesk_jhadd: the entry window of one gift receipt, a modal window over
// the receipt's form dw_1 (dw_giftdesk_jhadd). The page sets gs_parm to the
// mode and opens it with its list as the object parameter:
//   "add"    a new receipt of today by the signed-in user; after each save
//            the window starts the next one
//   "copy"   a new receipt made from the list's current one, dated today
//   "modify" the list's current receipt as stored now, its store and gift
//            locked, the handler to be chosen again; gone: a message, closed
//   "see"    the list's current receipt, read-only
// Any other mode shows an empty form. OK saves the receipt and its quantity
// into the gift stock of its store and barcode in one unit of work
// (w_giftdesk_jhadd_save.cpp); the list is read again after a save and stays the page's.
#pragma once

#include <memory>
#include <string>

#include "modules/base/entry/close_question.hpp"
#include "runtime/core/value.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/window.hpp"

class w_giftdesk_jhadd : public rt::ui::window {
  public:
    w_giftdesk_jhadd();

    // Created in this order, which is also the order of the control list.
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::month_calendar ole_1{this, "ole_1"};
    rt::ui::command_button cb_1{this, "cb_1"};
    rt::ui::datawindow_control dw_1{this, "dw_1"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};
    rt::ui::command_button cb_yes{this, "cb_yes"};
    rt::ui::group_box gb_1{this, "gb_1"};

    std::string iw_stat;                          // the open mode, for the window's life
    std::string iw_spbh;                          // the receipt opened ("modify", "copy", "see")
    rt::value iw_amount;                          // "modify": the quantity of the receipt as read at opening
    bool lb_exit = false;                         // closing without the question
    base::document_start start_;                  // the document as it started, for the close question
    rt::ui::datawindow_control* iw_dw = nullptr;  // the page's list, not owned

  protected:
    void open() override;
    long closequery() override;

  private:
    void place_controls();
    void start_new_receipt();
    std::string list_key() const;
    void copy_receipt();
    void lock(const char* column, bool locked);
    void open_goods_fields();

    // The save (w_giftdesk_jhadd_save.cpp).
    void cb_yes_clicked();
    bool receipt_checked();
    void after_commit();

    // The form's fields (w_giftdesk_jhadd_fields.cpp).
    void dw_1_itemfocuschanged(const std::string& column);
    long dw_1_itemchanged(const std::string& column, const std::string& data);
    void wf_find_goods(const std::string& sphh);
    long wf_check_handler(const std::string& data);
    void wf_load_list(const std::string& column);

    std::weak_ptr<const rt::ui::object*> iw_dw_life_;
};

namespace giftdesk {

// Registers w_giftdesk_jhadd and its objects (again: no change).
void register_jhadd();

}  // namespace giftdesk
