// w_giftdesk_add: the entry window of one gift item, a modal window over the
// form dw_1 (dw_giftdesk_add). The opener sets gs_parm to the mode and opens
// it with its list as the object parameter; the item is the list's current
// row (its spbh):
//   "add"    an empty item; after each save the window starts the next one
//   "copy"   a new item with every value of the current one but its key
//   "modify" the current item, its store fixed; gone meanwhile: a message,
//            closed
//   "see"    the current item, read-only
// Any other mode shows a form without a row. Enter moves on as Tab does; Esc
// is Cancel and never asks. The name, model (规格) and unit fields are code
// lists (code_lists.hpp). The save (OK, w_giftdesk_add_save.cpp) refuses a
// second row of one store and barcode in every mode, carries a changed
// barcode into the gift documents of the store in its own unit of work, and
// re-reads the opener's list.
#pragma once

#include <memory>
#include <string>

#include "modules/base/entry/close_question.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/window.hpp"

class w_giftdesk_add : public rt::ui::window {
  public:
    w_giftdesk_add();

    // Created in this order, which is also the order of the control list.
    rt::ui::command_button cb_1{this, "cb_1"};
    rt::ui::datawindow_control dw_1{this, "dw_1"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};
    rt::ui::command_button cb_yes{this, "cb_yes"};
    rt::ui::group_box gb_1{this, "gb_1"};

    std::string iw_stat;                          // the open mode, for the window's life
    std::string iw_spbh;                          // the item opened ("modify", "copy", "see")
    std::string iw_barcode;                       // its barcode as read in "modify"
    bool lb_exit = false;                         // closing without the question
    base::document_start start_;                  // the document as it started, for the close question
    rt::ui::datawindow_control* iw_dw = nullptr;  // the opener's list, not owned

  protected:
    void open() override;
    long closequery() override;

  private:
    void place_controls();
    std::string list_key() const;
    void copy_item();

    // The save (w_giftdesk_add_save.cpp).
    void cb_yes_clicked();
    bool refuse(const char* text, const char* column);
    bool fields_checked();
    bool barcode_free(const std::string& store, const std::string& barcode);
    int carry_barcode(const std::string& store);
    void failed();
    void after_commit();

    std::weak_ptr<const rt::ui::object*> iw_dw_life_;
};

namespace giftdesk {

// The tables of the gift documents whose lines copy an item's barcode, goods
// number, name, model (规格) and unit, in the order the save rewrites them.
inline constexpr const char* gift_document_tables[] = {"kc_zpzs", "kc_zpjh", "kc_zpdrmx", "kc_zpdcmx"};

}  // namespace giftdesk
