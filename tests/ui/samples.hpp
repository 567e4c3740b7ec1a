// Sample windows, a page and menus written the way module code writes them,
// driven by the ui tests through the headless driver.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/ui/app.hpp"
#include "runtime/ui/check_box.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/drop_down_list_box.hpp"
#include "runtime/ui/edit_mask.hpp"
#include "runtime/ui/group_box.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/list_box.hpp"
#include "runtime/ui/menu.hpp"
#include "runtime/ui/month_calendar.hpp"
#include "runtime/ui/multi_line_edit.hpp"
#include "runtime/ui/picture.hpp"
#include "runtime/ui/picture_button.hpp"
#include "runtime/ui/progress_bar.hpp"
#include "runtime/ui/radio_button.hpp"
#include "runtime/ui/registry.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "runtime/ui/tab.hpp"
#include "runtime/ui/tree_view.hpp"
#include "runtime/ui/user_object.hpp"
#include "runtime/ui/window.hpp"

namespace samples {

namespace ui = rt::ui;

// What the sample scripts did, in order, for the tests to compare.
std::vector<std::string>& trace();
inline std::string title_prefix() {
    return "岚川软件";
}
// The rights globals the sample page reads.
inline std::string gs_userstatus;
inline std::string gs_module;
inline std::string gs_parm;

// A list that reports right clicks, standing in for a browse page's grid.
class sample_list : public ui::list_box {
  public:
    using list_box::list_box;
    ui::event<int, int> rbuttondown;
    void user_right_click(int x, int y) override { rbuttondown(x, y); }
};

// An entry window in the pattern of the document windows: a mode read from the
// opener, a scan box counting its keys, a required field, OK that saves (or
// stops at a check and tells a running close query through the message
// object), Cancel that closes without asking, and the unsaved-changes question
// of the close query.
class w_sample_entry : public ui::window {
  public:
    w_sample_entry();

    ui::static_text st_1{this, "st_1"};
    ui::single_line_edit sle_1{this, "sle_1"};  // scan box
    ui::single_line_edit sle_2{this, "sle_2"};  // required field
    ui::command_button cb_yes{this, "cb_yes"};
    ui::command_button cb_cancel{this, "cb_cancel"};
    ui::picture_button pb_1{this, "pb_1"};  // date button
    ui::month_calendar ole_1{this, "ole_1"};

    std::string iw_stat;
    ui::object* iw_dw = nullptr;
    long iw_key = 0;
    bool lb_exit = false;
    bool dirty = false;
    int saves = 0;
    std::vector<std::string> scanned;

  protected:
    void open() override;
    long closequery() override;
    void close() override;
    long key(int key, int keyflags) override;

  private:
    void save();
};

// A response dialog that returns a choice with CloseWithReturn.
class w_sample_pick : public ui::window {
  public:
    w_sample_pick();
    ui::list_box lb_1{this, "lb_1"};
    ui::command_button cb_ok{this, "cb_ok"};
    ui::command_button cb_cancel{this, "cb_cancel"};

  protected:
    void open() override;
};

// A window that closes itself in its open event when it has nothing to show,
// and a script that goes on after that close.
class w_sample_empty : public ui::window {
  public:
    w_sample_empty() : window("w_sample_empty", ui::window_type::response) {}
    bool after_close_ran = false;

  protected:
    void open() override;
};

// The main window with a page area, opening pages by class name.
class w_sample_main : public ui::window {
  public:
    w_sample_main();
    ui::user_object* page = nullptr;
    ui::static_text st_status{this, "st_status"};
    void open_page(const std::string& class_name);

  protected:
    void resize(int width, int height) override;
    long key(int key, int keyflags) override;
};

// A hidden window in the pattern of the sign-in window: shown by its first
// timer tick, with function keys that work while the focus is in its edit.
class w_sample_clock : public ui::window {
  public:
    w_sample_clock();
    ui::static_text st_date{this, "st_date"};
    ui::single_line_edit sle_1{this, "sle_1"};
    ui::radio_button rb_5{this, "rb_5"};
    ui::radio_button rb_6{this, "rb_6"};
    int ticks = 0;
    bool refuse_open = false;  // set through the message parameter "refuse"

  protected:
    void open() override;
    void timer() override;
    long key(int key, int keyflags) override;
};

// The ancestor of browse pages: a list stand-in, toolbar pictures and user
// events that its descendants extend.
class uo_sample_base : public ui::user_object {
  public:
    explicit uo_sample_base(std::string class_name);
    sample_list dw_1{this, "dw_1"};
    ui::picture p_add{this, "p_add"};
    ui::picture p_delete{this, "p_delete"};
    ui::picture p_files{this, "p_files"};
    std::unique_ptr<ui::menu> m_poput;
    std::unique_ptr<ui::menu> m_popmenu;
};

// A browse page: opened by class name, with of_resize / of_initialize called by
// name, a rights message posted during initialisation, keys read from the
// keyboard state, and pop-up menus made afresh at each click.
class uo_sample_brow : public uo_sample_base {
  public:
    uo_sample_brow();
    std::string iw_mk = "G3";
    bool right(const std::string& sign) const;
    void switch_picture(ui::picture& p, bool on);
    std::vector<std::string> events;

  private:
    void of_initialize(const std::string& dwname, const std::string& where);
    void of_resize();
};

// The right-click menu and the file menu of browse pages.
class m_poput_menu : public ui::menu {
  public:
    m_poput_menu();
};
class m_public_menu : public ui::menu {
  public:
    m_public_menu();
};

// A wizard in the pattern of the send-down wizard: pages of one window shown
// and hidden by a page counter, a tree with check boxes whose ticks are
// recorded by an event posted from the click, a check box, a progress bar and
// radio buttons.
class w_sample_wizard : public ui::window {
  public:
    w_sample_wizard();
    ui::static_text st_3{this, "st_3"};
    ui::radio_button rb_1{this, "rb_1"};
    ui::radio_button rb_2{this, "rb_2"};
    ui::tree_view tv_1{this, "tv_1"};
    ui::check_box cbx_1{this, "cbx_1"};
    ui::progress_bar hpb_1{this, "hpb_1"};
    ui::command_button cb_prior{this, "cb_prior"};
    ui::command_button cb_next{this, "cb_next"};
    ui::command_button cb_cancel{this, "cb_cancel"};
    long iw_num = 1;
    std::map<std::string, int> ticks;  // item label -> 1 ticked / 0
    bool yielded_cancel_seen = false;

  protected:
    void open() override;

  private:
    void next();
    void tree_clicked_recorded(long handle, long pictstate);
};

// Registers the sample classes (idempotent).
void register_samples();

// The fixture of the ui tests: a headless driver whose failures fail the test.
class ui_test : public ::testing::Test {
  protected:
    ui_test();
    void TearDown() override;
    ui::headless_driver ui;
};

}  // namespace samples
