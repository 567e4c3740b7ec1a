// w_receive_data: "导入总部数据", the store's wizard that takes in the
// head-office snapshot, fetched from the FTP servers into Dnload or picked as
// a file, and lets it replace the store's database (store_replacement),
// keeping the store's own company row, terminals, record of imported files
// and, when the snapshot asks, its users. Opened without a parameter; closes
// with "finish" from its finished page, with nothing when cancelled. sqlca
// runs in AutoCommit while it is open.
#pragma once

#include <string>

#include "modules/base/controls/uo_hline.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/progress_bar.hpp"
#include "runtime/ui/radio_button.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/window.hpp"

namespace rt::db {
class transaction;
}
namespace base {
class exchange_file;
}

class w_receive_data : public rt::ui::window {
  public:
    w_receive_data();

    rt::ui::static_text st_1{this, "st_1"};
    rt::ui::static_text st_2{this, "st_2"};
    rt::ui::static_text st_3{this, "st_3"};
    uo_hline uo_1{this, "uo_1"};
    rt::ui::radio_button rb_1{this, "rb_1"};
    rt::ui::radio_button rb_2{this, "rb_2"};
    rt::ui::static_text st_4{this, "st_4"};
    rt::ui::progress_bar hpb_1{this, "hpb_1"};
    uo_hline uo_2{this, "uo_2"};
    rt::ui::command_button cb_help{this, "cb_help"};
    rt::ui::command_button cb_next{this, "cb_next"};
    rt::ui::command_button cb_cancel{this, "cb_cancel"};

    long iw_num = 1;  // the page: 2 runs the receive, 3 closes with "finish"

    // True while a receive runs (its tools and the FTP fetch let the user
    // interface go on meanwhile).
    bool running() const { return running_; }

  protected:
    void open() override;
    long closequery() override;
    void close() override;

  private:
    void cb_next_clicked();
    void receive();
    bool take_file(std::string& ls_file, std::string& ls_name);
    // `compressed`: the received compressed file, "" for a plain one.
    bool replace_database(base::exchange_file& x, rt::db::transaction& sqlca1, const std::string& ls_file,
                          const std::string& compressed, long ll_user);
    // A failure of the receive: the message, the choice page again.
    void back_to_choice(const std::string& text);
    // The end of the run: the finished page.
    void finished_page();
    void status(int position, const std::string& text);

    bool running_ = false;
};
