// w_import_data: "导入销售数据", head office's wizard that takes in the stores'
// uploads. Page 1 chooses the source (files picked by hand, or each store's
// upload of the day fetched from the FTP servers into Dnload, a later upload
// of the day included, with the fetched files of earlier days not wholly
// imported yet); page 2 lists the files (add several at once, delete
// with renumbering) and names the stores the fetch found nothing of; Next
// there asks that nobody work with the system meanwhile and runs the import
// of every listed file in order (upload_import); page 3 shows the end:
// "上传文件已经成功导入。" only when files were imported and every one wholly,
// "没有导入任何上传文件。" when none was, otherwise what was not; when tables
// wait for a store's file that may be lost for good, "不再等待" lets the
// store's later files go on without it and imports the files that waited.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "modules/base/controls/uo_hline.hpp"
#include "modules/hqlink/import/driver/upload_import.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/datawindow_control.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/progress_bar.hpp"
#include "runtime/ui/radio_button.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

class w_import_data : public rt::ui::window {
  public:
    w_import_data();

    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::static_text st_3{this, "st_3"};
    uo_hline uo_1{this, "uo_1"};
    rt::ui::radio_button rb_1{this, "rb_1"};
    rt::ui::radio_button rb_2{this, "rb_2"};
    rt::ui::group_box gb_1{this, "gb_1"};
    rt::ui::datawindow_control dw_0{this, "dw_0"};
    rt::ui::command_button cb_add{this, "cb_add"};
    rt::ui::command_button cb_delete{this, "cb_delete"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::static_text st_5{this, "st_5"};
    rt::ui::progress_bar hpb_1{this, "hpb_1"};
    // What the end page names: tables not imported, rows left out.
    rt::ui::static_text st_6{this, "st_6"};
    // What the list page names: stores whose upload the fetch did not find.
    rt::ui::static_text st_7{this, "st_7"};
    // On the end page, when tables wait for a file that may be lost: lets
    // the store's later files go on without it.
    rt::ui::command_button cb_release{this, "cb_release"};
    uo_hline uo_2{this, "uo_2"};
    rt::ui::command_button cb_help{this, "cb_help"};
    rt::ui::command_button cb_prior{this, "cb_prior"};
    rt::ui::command_button cb_next{this, "cb_next"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};
    rt::ui::datawindow_control dw_1{this, "dw_1"};
    rt::ui::datawindow_control dw_2{this, "dw_2"};
    rt::ui::datawindow_control dw_3{this, "dw_3"};
    rt::ui::datawindow_control dw_4{this, "dw_4"};
    rt::ui::datawindow_control dw_5{this, "dw_5"};
    rt::ui::datawindow_control dw_6{this, "dw_6"};
    long iw_num = 1;      // 1 source, 2 file list, 3 import; 4 closes
    std::string iw_ckdm;  // the store whose upload is in hand

    bool running() const { return running_; }
    // Recomputes every member's visits, purchase total, points and class from
    // the sales (no step of the wizard runs it).
    void wf_update_member();
    // The end page's lines of the last run.
    const std::vector<std::string>& notes() const { return notes_; }

  protected:
    void open() override;
    long closequery() override;

  private:
    void cb_next_clicked();
    void cb_prior_clicked();
    void cb_add_clicked();
    void cb_delete_clicked();
    long dw_0_rowfocuschanged(long row);
    void fetch_uploads();
    void append_file(const std::string& path);
    void cb_release_clicked();
    // Runs the import of the files and shows its end.
    void run_and_show_end(const std::vector<std::string>& files);
    enum class run_end { whole, nothing, partly };
    run_end import_files(const std::vector<std::string>& files);

    bool running_ = false;
    std::vector<std::string> notes_;
    // The stores whose upload the last fetch could not download, and why:
    // on the list page and again on the end page, whose run they leave
    // incomplete.
    std::vector<std::string> fetch_failures_;
    // What the fetch could not record of the files it fetched, for the end
    // page too.
    std::vector<std::string> record_failures_;
    // What held the last run's files back, and the files not wholly in.
    std::vector<hqlink::upload_import::hold> holds_;
    std::vector<std::string> held_files_;
    // A store's later upload of the day as fetched, and the file of the day
    // it replaces once wholly imported.
    std::map<std::string, std::string> replaces_;
};
