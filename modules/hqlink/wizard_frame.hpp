// What the four exchange wizards share: the white band at the top with its
// "提示：" and the page's hint (st_1 .. st_3) and the rule under it (uo_1);
// the rule above the buttons (uo_2) and the buttons 帮助, 上一步, 下一步 and
// 取消 (Esc); the guard that keeps a wizard open while it runs; and how a
// transfer to or from the FTP servers that failed is told. The
// sending wizards (w_dnload_data, w_upload_data) and the receiving ones
// (w_import_data, w_receive_data) each have their own measures.
#pragma once

#include <string>

#include "modules/base/controls/uo_hline.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/static_text.hpp"

namespace hqlink {

struct wizard_layout {
    int width;                       // of the band and the rules
    int band_height;                 // of st_1
    int rule_y;                      // uo_1, under the band
    int tip_x, tip_y, tip_width;     // st_2
    int hint_x, hint_y, hint_width;  // st_3
    int text_height;                 // of st_2 and st_3
    rt::font_spec tip_font;
    int button_gap;  // from uo_2 down to the buttons
    int button_width, button_height;
    int help_x, prior_x, next_x, cancel_x;
};

extern const wizard_layout sending_wizard, receiving_wizard;

// The band with its hint and the rule under it.
void wizard_band(const wizard_layout& l, rt::ui::static_text& st_1, rt::ui::static_text& st_2,
                 rt::ui::static_text& st_3, uo_hline& uo_1, const char* hint);

// The rule at rule_y and the buttons under it: 上一步 (when the wizard has
// it) starts disabled, 下一步 is the default button (Enter), 取消 the Cancel
// button (Esc); Tab reaches them after the page's controls.
void wizard_buttons(const wizard_layout& l, int rule_y, uo_hline& uo_2, rt::ui::command_button& cb_help,
                    rt::ui::command_button* cb_prior, rt::ui::command_button& cb_next,
                    rt::ui::command_button& cb_cancel);

// Keeps a wizard's running flag set while a run lasts, whichever way it ends.
class run_guard {
  public:
    explicit run_guard(bool& flag) : flag_(flag) { flag_ = true; }
    ~run_guard() { flag_ = false; }
    run_guard(const run_guard&) = delete;
    run_guard& operator=(const run_guard&) = delete;

  private:
    bool& flag_;
};

// A wizard's closequery: while it runs, `text` (an exclamation) and 1, which
// keeps the window open; 0 otherwise.
long refuse_close_while(bool running, const char* text);

// A step whose FTP transfer failed: its box (gs_inc + "软件") with the
// step's own text and, on a line of its own, `why` (the FTP client's or the
// spool sender's reason, which holds no password); the operation log keeps
// both ("通讯管理"). ftp_failure_text is the box's text and
// log_ftp_failure the log line, for a step that shows its box itself or
// none.
void tell_ftp_failure(const std::string& text, const std::string& why);
std::string ftp_failure_text(const std::string& text, const std::string& why);
void log_ftp_failure(const std::string& text, const std::string& why);

}  // namespace hqlink
