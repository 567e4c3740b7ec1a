// w_order_add: the window of one purchase order ("采购单") of this store to
// one supplier. A header form (dw_1), goods lines (dw_2) and, below them,
// the size rows of the current line (dw_3: one row per colour with twenty
// sizes; it holds the size rows of every line, filtered to the current one).
// An order moves no stock: OK writes the three lists in one unit of work.
//
// The opener sets gs_parm and opens it modally with its list as the object
// parameter (and, for "see", optionally an order number as text):
//   "add", "copy" a new order of this store, today, by the user (nothing of
//                 the list's row is taken)
//   "modify"      the order of the list's current row; gone meanwhile: a
//                 message, closed
//   "see"         an order read-only (the number given, else the list's row)
// Any other mode opens an empty window. The size dialog w_order_spmx works
// directly on dw_1, dw_2, dw_3 and iw_stat, and refreshes the size pane.
#pragma once

#include <memory>
#include <string>

#include "modules/base/controls/uo_hline.hpp"
#include "modules/base/entry/close_question.hpp"
#include "modules/base/entry/entry_controls.hpp"
#include "modules/base/menus/m_public_menu.hpp"
#include "runtime/core/value.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_order_add : public rt::ui::window {
  public:
    w_order_add();

    // Created in this order, which is also the order of the control list;
    // the date buttons after the header form, so that they lie over its date
    // fields.
    rt::ui::command_button cb_modify{this, "cb_modify"};
    rt::ui::command_button cb_excel{this, "cb_excel"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    uo_hline uo_2{this, "uo_2"};
    rt::ui::datawindow_control dw_3{this, "dw_3"};
    rt::ui::picture_button pb_cancel{this, "pb_cancel"};
    rt::ui::picture_button pb_ok{this, "pb_ok"};
    rt::ui::command_button cb_clean{this, "cb_clean"};
    rt::ui::command_button cb_delete{this, "cb_delete"};
    rt::ui::command_button cb_insert{this, "cb_insert"};
    rt::ui::command_button cb_add{this, "cb_add"};
    uo_hline uo_1{this, "uo_1"};
    rt::ui::datawindow_control dw_1{this, "dw_1"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::group_box gb_1{this, "gb_1"};
    rt::ui::datawindow_control dw_2{this, "dw_2"};
    rt::ui::month_calendar ole_1{this, "ole_1"};

    std::string iw_stat;                          // the open mode, for the window's life
    std::string iw_ddbh;                          // the order shown ("modify", "see")
    std::string iw_col;                           // the header column the calendar writes
    bool lb_exit = false;                         // closing without the question
    base::document_start start_;                  // the document as it started, for the close question
    rt::ui::datawindow_control* iw_dw = nullptr;  // the caller's list, not owned
    std::unique_ptr<m_public_menu> m_menu;        // the grid's latest pop-up menu

    // The size pane and the line buttons follow the current goods line.
    void dw_2_rowfocuschanged();
    // The quantities of all lines, a line without one counting nothing.
    long lines_total() const;

  protected:
    void open() override;
    long closequery() override;
    void clicked() override;

  private:
    void place_controls();
    void place_buttons();
    bool order_read();
    void close_unread();
    void start_new_order();
    void see_layout();
    void load_lists();
    bool caller_list_alive() const;

    // OK: the checks, the save and what follows a committed save.
    void pb_ok_clicked();
    void header_total_from_lines();
    bool header_checked();
    void after_commit();

    // The header form and its dates.
    void dw_1_itemfocuschanged(const std::string& column);
    void open_calendar(int y, const char* column);

    // The goods line grid.
    long dw_2_itemchanged(long row, const std::string& column, const std::string& data);
    void dw_2_editchanged(long row, const std::string& column, const std::string& data);
    void dw_2_itemfocuschanged(const std::string& column);
    long dw_2_key(int key);
    void dw_2_rbuttondown();
    void dw_2_doubleclicked(long row, const std::string& column);
    void open_size_dialog(const rt::value& barcode);
    void set_header_amount(long amount);

    // The size pane.
    void size_captions(const std::string& store, const std::string& barcode);
    void discard_size_rows();
    void cb_modify_clicked();

    // The line buttons.
    void go_to_new_line(long row);
    void ue_addrow();
    void ue_insertrow();
    void cb_delete_clicked();
    void cb_clean_clicked();

    std::weak_ptr<const rt::ui::object*> iw_dw_life_;
};
