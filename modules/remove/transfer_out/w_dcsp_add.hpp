// w_dcsp_add: the document window of one transfer out ("调出单据"): goods a
// store sends to another store. A header form (dw_1), goods lines (dw_2) and,
// below them, the size rows of the current line (dw_3, one row per colour
// with twenty sizes). dw_4 .. dw_10 are hidden: they carry the transfer file.
//
// The opener sets gs_parm and opens it modally with its list as the object
// parameter (and, for "see", optionally a document number as text):
//   "add"    a new document of this store, today, by the user
//   "copy"   the same blank document (nothing of the list's row is taken)
//   "pos"    as "add", the sending store locked to this store
//   "modify" the list's current document; gone meanwhile: a message, closed
//   "see"    a document read-only (the number given, else the list's row)
// Any other mode opens an empty window. The size dialog works directly on
// dw_1, dw_2, dw_3, iw_stat and iw_ckdm.
#pragma once

#include <memory>
#include <string>

#include "modules/base/controls/uo_hline.hpp"
#include "modules/base/entry/close_question.hpp"
#include "modules/base/entry/entry_controls.hpp"
#include "runtime/core/value.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

namespace base {
class exchange_file;
}

class w_dcsp_add : public rt::ui::window {
    using value = rt::value;

  public:
    w_dcsp_add();

    // Created in this order, which is also the order of the control list.
    rt::ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    rt::ui::datawindow_control dw_10{this, "dw_10"};
    rt::ui::datawindow_control dw_9{this, "dw_9"};
    rt::ui::datawindow_control dw_8{this, "dw_8"};
    rt::ui::datawindow_control dw_7{this, "dw_7"};
    rt::ui::datawindow_control dw_6{this, "dw_6"};
    rt::ui::datawindow_control dw_5{this, "dw_5"};
    rt::ui::datawindow_control dw_4{this, "dw_4"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::static_text st_1{this, "st_1"};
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
    rt::ui::command_button cb_print{this, "cb_print"};
    rt::ui::datawindow_control dw_3{this, "dw_3"};
    rt::ui::datawindow_control dw_2{this, "dw_2"};
    rt::ui::command_button cb_1{this, "cb_1"};
    rt::ui::month_calendar ole_1{this, "ole_1"};

    std::string iw_stat;                          // the open mode, for the window's life
    std::string iw_dcbh;                          // the document shown
    std::string iw_ckdm;                          // the sending store handed to the size dialog
    long iw_key = 0;                              // keys counted in the scan box
    bool lb_exit = false;                         // closing without the question
    base::document_start start_;                  // the document as it started, for the close question
    rt::ui::datawindow_control* iw_dw = nullptr;  // the caller's list, not owned
    std::unique_ptr<rt::db::transaction> sqlca1;  // the transfer file's work database

    // "add", "copy" and "pos": a document never saved, whose lines have no
    // numbers yet and find their size rows by store and barcode.
    bool new_document() const { return iw_stat == "add" || iw_stat == "copy" || iw_stat == "pos"; }

    // Narrows the size pane to a line's size rows (the size dialog uses it).
    void filter_line_rows(long line);

    // Writes the goods transfer file of the document in the panes as
    // `ls_file` (a plain name ending in ".db"; it leaves compressed as
    // ".cdb"): spooled into Upload with its marker when AutoUpload of [FTP]
    // is "1", else saved into a folder the user picks. False, after telling
    // the user, at the first step that fails; true once the file is in place.
    bool wf_out(const std::string& ls_file);
    // The same under the document's own name: sending store + "OUT" +
    // receiving store + number + ".db".
    bool wf_out();
    std::string out_file_name() const;
    // True while wf_out runs: its tools and dialog let the user interface go
    // on, and the window stays open until it ends.
    bool out_running() const { return iw_out != nullptr; }

    // One copy of the transfer slip on the receipt printer (dcdj_slip).
    void wf_print();

  protected:
    void open() override;
    long closequery() override;
    void close() override;
    void clicked() override;

  private:
    base::exchange_file* iw_out = nullptr;  // the transfer file being written

    void place_controls();
    void place_buttons();
    bool document_read();
    void close_unread();
    void start_new_document();
    bool read_document();
    void see_layout();
    void load_store_lists();

    void cb_yes_clicked();
    bool document_checked();
    bool sizes_checked();
    void after_commit(const std::string& dcbh);
    void cb_print_clicked();

    // The transfer file.
    std::string out_rows();
    void cb_1_clicked();

    // The header form.
    long dw_1_keyenter();
    void dw_1_itemfocuschanged(const std::string& column);
    long dw_1_itemchanged(long row, const std::string& column, const std::string& data);
    void pb_1_clicked();

    // The size pane following the current line.
    void dw_2_rowfocuschanged();
    void dw_3_rowfocuschanged();
    void size_captions(const std::string& store, const std::string& barcode);

    // Goods entered into a line.
    long dw_2_itemchanged(long row, const std::string& column, const std::string& data);
    bool enter_one_piece(long row, const std::string& barcode, const std::string& column,
                         const std::string& colour, const value& price);
    void open_size_dialog(const std::string& barcode);

    // Line quantities and the goods lists.
    void dw_2_editchanged(long row, const std::string& column, const std::string& data);
    void dw_2_itemfocuschanged(const std::string& column);
    void header_totals();

    // The line buttons.
    void cb_insert_clicked(bool append);
    void cb_modify_clicked();
    void cb_delete_clicked();
    void cb_reset_clicked();

    // The scan box.
    long sle_1_keydown();
    void sle_1_modified();
    void scan(const std::string& store, const std::string& text);
    void scan_closing();
};
