// w_cktb_add: the document window of one warehouse transfer ("调拔单据"):
// goods that a sending store hands to a receiving store. A header form
// (dw_1), goods lines (dw_2) and, below them, the size rows of the current
// line (dw_3, one row per colour with twenty sizes).
//
// The browse page sets gs_parm and opens it modally with its list as the
// object parameter (and, optionally, a transfer number as text):
//   "add"   a new transfer; after each save a fresh one in the same window
//   "copy"  the same blank transfer; the window closes after its save
//   "see"   a saved transfer (the number given, else the list's current
//           row), every pane read-only; OK closes
// Any other mode opens an empty window. After a save the caller's list is
// retrieved again and its row-focus-changed event raised.
//
// OK checks the header (first failure) and the lines (last failure), numbers
// the document, posts every line out of the sending store and into the
// receiving store, and writes header, lines, size rows and stock in one
// unit of work (tbdj_save). The size dialog w_cktb_spmx works directly on
// dw_1, dw_2, dw_3, iw_stat and iw_ckdm of the one open instance.
#pragma once

#include <optional>
#include <string>

#include "modules/base/controls/uo_hline.hpp"
#include "modules/base/entry/close_question.hpp"
#include "modules/base/entry/lookups.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_cktb_add : public rt::ui::window {
  public:
    w_cktb_add();

    // A scanned label: the barcode and the names of its colour and size.
    using scanned = base::scanned_label;

    // Created in this order, which is also the order of the control list.
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::command_button cb_modify{this, "cb_modify"};
    rt::ui::command_button cb_reset{this, "cb_reset"};
    rt::ui::command_button cb_delete{this, "cb_delete"};
    rt::ui::command_button cb_insert{this, "cb_insert"};
    rt::ui::command_button cb_add{this, "cb_add"};
    uo_hline uo_1{this, "uo_1"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};
    rt::ui::command_button cb_yes{this, "cb_yes"};
    rt::ui::datawindow_control dw_1{this, "dw_1"};
    rt::ui::group_box gb_1{this, "gb_1"};
    rt::ui::datawindow_control dw_2{this, "dw_2"};
    rt::ui::command_button cb_print{this, "cb_print"};
    rt::ui::datawindow_control dw_3{this, "dw_3"};
    rt::ui::month_calendar ole_1{this, "ole_1"};

    std::string iw_stat;                          // "add", "copy", "see"
    rt::ui::datawindow_control* iw_dw = nullptr;  // the caller's list, not owned
    std::string iw_tbbh;                          // the transfer shown in "see"
    std::string iw_ckdm;                          // the sending store handed to the size dialog
    std::string iw_column;                        // the header field the calendar writes
    bool lb_exit = false;                         // closing without the question
    base::document_start start_;                  // the document as it started, for the close question

    // "add" and "copy": a transfer never saved, whose lines have no numbers
    // yet and find their size rows by store and barcode.
    bool new_document() const { return iw_stat == "add" || iw_stat == "copy"; }

  protected:
    void open() override;
    long closequery() override;
    void clicked() override;

  private:
    // Opening and closing.
    void place_controls();
    void close_unread();
    void start_new_document();
    // False when a read failed (and was told).
    bool show_saved_document();
    void load_header_lists();
    void load_goods_list(const std::string& column, const std::string& store);
    std::string sending_store() const;

    // The save (OK).
    void cb_yes_clicked();
    bool header_checked();
    bool lines_checked();
    void after_commit();

    // Header fields, the calendar and the line buttons.
    long dw_1_keyenter();
    void dw_1_itemfocuschanged(const std::string& column);
    long dw_1_itemchanged(long row, const std::string& column, const std::string& data);
    void pb_date_clicked(const char* column, int top);
    void cb_insert_clicked(bool append);

    // Goods lines.
    long dw_2_itemchanged(long row, const std::string& column, const std::string& data);
    void dw_2_editchanged(long row, const std::string& column, const std::string& data);
    bool enter_one_piece(long row, const std::string& barcode, const std::string& size,
                         const rt::value& price);
    void fill_size_rows(const std::string& store, const std::string& barcode, const std::string& size,
                        const std::string& colour);
    void unsized_rows(long line, const rt::value& q);

    // The size pane following the current line, and the size dialog.
    void dw_2_rowfocuschanged();
    void dw_2_itemfocuschanged(const std::string& column);
    void size_captions(const std::string& barcode);
    void open_size_dialog(long row);
    void dw_3_rowfocuschanged();
    void filter_line_rows(long line);

    // The scan box, line deletion and reset, printing.
    void sle_1_modified();
    void scan_one_more(long line, const scanned& code, rt::dw::datastore& list, long goods);
    void cb_delete_clicked();
    void cb_reset_clicked();
    void cb_print_clicked();

    bool save_failed_ = false;  // the last save failed in the database
};
