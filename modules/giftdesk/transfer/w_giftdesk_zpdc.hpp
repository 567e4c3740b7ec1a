// w_giftdesk_zpdc: the document window of one gift transfer out ("赠品调出单据"):
// gifts a store sends to another store. A header form (dw_1), the gift lines
// (dw_2) with a scan box and line buttons; dw_4, dw_5, dw_7 and dw_8 are
// hidden: they carry the gift transfer file.
//
// The opener sets gs_parm and opens it modally with its list as the object
// parameter (and, for "see", optionally a document number as text):
//   "add"    a new document of this store, today, by the user
//   "copy"   the same blank document (nothing of the list's row is taken)
//   "pos"    as "add" without a number drawn, the sending store locked
//   "modify" the list's current document; gone meanwhile: a message, closed
//   "see"    a document read-only (the number given, else the list's row)
// Any other mode opens an empty window.
//
// OK saves the document with its gift stock (zpdc_save), then writes the gift
// transfer file (wf_out) and offers two slips (wf_print). While a save or a
// file runs (the tools and the folder dialog let the user interface go on), no
// other save starts and the window stays open.
#pragma once

#include <memory>
#include <string>

#include "modules/base/controls/uo_hline.hpp"
#include "modules/base/entry/close_question.hpp"
#include "runtime/core/value.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

namespace base {
class exchange_file;
}

class w_giftdesk_zpdc : public rt::ui::window {
  public:
    w_giftdesk_zpdc();

    // Created in this order, which is also the order of the control list.
    rt::ui::datawindow_control dw_8{this, "dw_8"};
    rt::ui::datawindow_control dw_7{this, "dw_7"};
    rt::ui::datawindow_control dw_5{this, "dw_5"};
    rt::ui::datawindow_control dw_4{this, "dw_4"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::static_text st_1{this, "st_1"};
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
    rt::ui::command_button cb_print{this, "cb_print"};
    rt::ui::command_button cb_1{this, "cb_1"};
    rt::ui::datawindow_control dw_2{this, "dw_2"};
    rt::ui::month_calendar ole_1{this, "ole_1"};

    std::string iw_stat;                          // the open mode, for the window's life
    std::string iw_dcbh;                          // the document shown ("modify", "see")
    std::string iw_ckdm;                          // the sending store of the last code lookup
    long iw_key = 0;                              // keys counted in the scan box
    bool lb_exit = false;                         // closing without the question
    base::document_start start_;                  // the document as it started, for the close question
    rt::ui::datawindow_control* iw_dw = nullptr;  // the caller's list, not owned
    std::unique_ptr<rt::db::transaction> sqlca1;  // the gift transfer file's work database

    // "add", "copy" and "pos": a document never saved.
    bool new_document() const { return iw_stat == "add" || iw_stat == "copy" || iw_stat == "pos"; }

    // Writes the gift transfer file of the document in the panes as `ls_file`
    // (a plain name ending in ".db"; it leaves compressed as ".cdb") into a
    // folder the user picks (the program folder when the dialog is
    // cancelled). False, after telling the user, at the first step that
    // fails; true once the file is in place.
    bool wf_out(const std::string& ls_file);
    // sending store + "ZP" + receiving store + number + ".db".
    std::string out_file_name() const;
    bool out_running() const { return iw_out != nullptr; }
    bool save_running() const { return iw_saving; }

    // One copy of the gift transfer slip on the receipt printer (zpdc_slip).
    void wf_print();

  protected:
    void open() override;
    long closequery() override;
    void close() override;
    void clicked() override;

  private:
    base::exchange_file* iw_out = nullptr;  // the gift transfer file being written
    bool iw_saving = false;                 // OK is between its checks and its end

    void place_controls();
    void start_new_document();
    void see_layout();
    void load_lists();

    void cb_yes_clicked();
    bool header_checked();
    bool after_commit(const std::string& dcbh);

    // The gift transfer file.
    std::string out_rows();
    void cb_1_clicked();

    // The header form.
    void dw_1_itemfocuschanged(const std::string& column);
    long dw_1_itemchanged(long row, const std::string& column, const std::string& data);

    // The line grid.
    void dw_2_rowfocuschanged();
    void dw_2_editchanged(long row, const std::string& column, const std::string& data);
    long dw_2_itemchanged(long row, const std::string& column, const std::string& data);
    void header_total();

    // The line buttons.
    void cb_insert_clicked(bool append);
    void cb_delete_clicked();
    void cb_reset_clicked();

    // The scan box.
    long sle_1_keydown();
    void sle_1_modified();
};
