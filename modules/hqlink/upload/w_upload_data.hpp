// w_upload_data ("上传" + store + "店数据"): a store sends head office its data
// of one sales day ("pos", from the till) or of a period. Page 1 chooses the
// delivery (a folder, or the FTP spool Upload); page 2 takes the dates, with
// the month calendar, checks them and asks when the day or period has no
// sales; the next Next writes the store upload store + "_SALE" + today +
// ".cdb" from the template sale.db through the exchange-file mechanism and
// the catalog-driven table copy, and the one after closes.
//
// Head office imports every row it finds, so an upload that lacks a table's
// rows or its sys_upload row is never delivered: a table that cannot be read
// or written, or a marker row that cannot be written, stops the run with
// nothing at the destination and the reason shown. The "成功上传" log lines
// follow a delivered file only. While a build runs, the window cannot be
// closed.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "modules/base/controls/uo_hline.hpp"
#include "modules/hqlink/spool/spool_sender.hpp"
#include "modules/hqlink/upload/upload_serial.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/progress_bar.hpp"
#include "runtime/ui/radio_button.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

namespace base {
class exchange_file;
}

class w_upload_data : public rt::ui::window {
  public:
    w_upload_data();

    long iw_num = 1;      // the page: 1 delivery, 2 dates, 3 build; 4 closes
    std::string iw_stat;  // "pos": one sales date; anything else: a period
    std::string iw_col;   // the field the calendar fills: "1" the start, else the end
    std::unique_ptr<rt::db::transaction> sqlca1;

    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::static_text st_3{this, "st_3"};
    uo_hline uo_1{this, "uo_1"};
    uo_hline uo_2{this, "uo_2"};
    rt::ui::radio_button rb_1{this, "rb_1"};
    rt::ui::radio_button rb_2{this, "rb_2"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::single_line_edit sle_1{this, "sle_1"};
    rt::ui::picture_button pb_1{this, "pb_1"};
    rt::ui::static_text st_5{this, "st_5"};
    rt::ui::single_line_edit sle_2{this, "sle_2"};
    rt::ui::picture_button pb_2{this, "pb_2"};
    rt::ui::month_calendar ole_1{this, "ole_1"};
    rt::ui::progress_bar hpb_1{this, "hpb_1"};
    rt::ui::datawindow_control dw_1{this, "dw_1"};
    rt::ui::datawindow_control dw_2{this, "dw_2"};
    rt::ui::datawindow_control dw_3{this, "dw_3"};
    rt::ui::datawindow_control dw_4{this, "dw_4"};
    rt::ui::command_button cb_help{this, "cb_help"};
    rt::ui::command_button cb_prior{this, "cb_prior"};
    rt::ui::command_button cb_next{this, "cb_next"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};

    bool building() const { return building_; }

    // Eight characters, all digits, that form a real calendar date.
    static bool valid_date(const std::string& text);

  protected:
    void open() override;
    long closequery() override;
    void close() override;

  private:
    void cb_next_clicked();
    void cb_prior_clicked();
    void open_calendar(const char* column, long top);
    // The checks of the date page and, when they pass, the build.
    void wf_date_page();
    // The build: the work database from sale.db, the tables, the marker row,
    // then the delivery and the finish.
    void wf_upload(const std::string& ls_ksrq, const std::string& ls_jsrq);
    // The tables and the sys_upload row into the work database; false (after
    // telling why) when the upload would be incomplete.
    bool wf_copy_tables(const std::string& ls_ksrq, const std::string& ls_jsrq, long& copied);
    // The sys_upload row, the snapshot the member figures count from, and
    // the upload's serial (raised in the store's database).
    bool wf_write_marker();
    // The raised serial of a file that did not leave goes back.
    void put_serial_back();
    // Packs and delivers the work database; true when delivered. `asked_no`:
    // the user kept the file already there. A spooled file is handed to
    // spoolsend at once; sent_ tells whether it left, and why not.
    bool wf_deliver(base::exchange_file& x, bool& asked_no);
    void wf_finish(base::exchange_file& x, bool delivered);

    bool building_ = false;
    hqlink::spooled_now sent_;
    std::optional<hqlink::upload_serial> raised_;
};
