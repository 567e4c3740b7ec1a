// w_dnload_data ("下发数据"): head office sends its data down to the stores.
// Page 1 chooses the delivery (a folder, or the FTP spool Upload); page 2 is
// the tree of send-down items (sys_menu rows with show "T" and sfxf 1 under
// the 21 groups) whose ticks say which tables go down, and the finance option
// (DownFinance in tavrel.ini); the next Next builds the head-office snapshot
// "KC" + date + ".cdb" from the template empty.db through the exchange-file
// mechanism and the catalog-driven table copy, and the one after closes.
//
// The snapshot replaces a store's tables whole, so a build that cannot copy a
// table delivers no file at all: no file, no marker, no tick save, the table
// named; nor does a build that would send no table (nothing ticked, no
// send-down item at all), which is refused before it begins. A failed step never shows a success text; every
// ending disconnects the exchange connection, erases the work database and releases the lock. While a build
// runs, the window cannot be closed.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "modules/base/controls/uo_hline.hpp"
#include "modules/hqlink/dnload/snapshot_rules.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/ui/check_box.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/progress_bar.hpp"
#include "runtime/ui/radio_button.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/tree_view.hpp"
#include "runtime/ui/window.hpp"

namespace base {
class exchange_file;
}

class w_dnload_data : public rt::ui::window {
  public:
    w_dnload_data();

    long iw_num = 1;  // the page: 1 delivery, 2 items, 3 build, 4 closing
    std::unique_ptr<rt::db::transaction> sqlca1;

    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::static_text st_3{this, "st_3"};
    uo_hline uo_1{this, "uo_1"};
    uo_hline uo_2{this, "uo_2"};
    rt::ui::radio_button rb_1{this, "rb_1"};
    rt::ui::radio_button rb_2{this, "rb_2"};
    rt::ui::tree_view tv_1{this, "tv_1"};
    rt::ui::check_box cbx_1{this, "cbx_1"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::progress_bar hpb_1{this, "hpb_1"};
    rt::ui::command_button cb_help{this, "cb_help"};
    rt::ui::command_button cb_prior{this, "cb_prior"};
    rt::ui::command_button cb_next{this, "cb_next"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};
    rt::ui::datawindow_control dw_1{this, "dw_1"};
    rt::ui::datawindow_control dw_2{this, "dw_2"};
    rt::ui::datawindow_control dw_3{this, "dw_3"};
    rt::ui::datawindow_control dw_4{this, "dw_4"};
    rt::ui::datawindow_control dw_5{this, "dw_5"};
    rt::ui::datawindow_control dw_error{this, "dw_error"};

    // Rebuilds the tree from dw_menu_type and sys_menu.
    void wf_addroot();
    // The tick of an item node, after the tree has handled the click.
    void ue_clicked(long handle, int pictstate);
    bool building() const { return building_; }

  protected:
    void open() override;
    long closequery() override;
    void close() override;

  private:
    void cb_next_clicked();
    void cb_prior_clicked();
    long tv_1_clicked(long handle);
    // Why a build would send nothing (no send-down item, none ticked, or
    // none whose tables go with these options); "" when it sends a table.
    std::string wf_nothing_to_send(const hqlink::snapshot_options& options) const;
    // The build of the snapshot (page 3).
    void wf_export();
    // Copies the tables of the ticked items; "" when all are in the work database.
    std::string wf_copy_items(const hqlink::snapshot_options& options);
    void wf_finish(base::exchange_file& x);

    hqlink::snapshot_options options_;
    bool building_ = false;
};
