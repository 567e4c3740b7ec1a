/*
 * Lays out the band and the button row of an exchange wizard from one of two tables of measures,
 * so changing a measure here moves every wizard that passes that table. The functions keep no
 * state and set properties only on controls the caller owns. The failure helpers build on one
 * another: tell_ftp_failure shows the text made by ftp_failure_text and then logs through
 * log_ftp_failure.
 */
#include "modules/hqlink/wizard_frame.hpp"

#include "modules/base/functions/gf_log.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "runtime/ui/message_box.hpp"

namespace hqlink {

namespace ui = rt::ui;

// The hint sits below the tip: the tip runs from 28 to 28 + 64 = 92, the hint from 116 to 180,
// inside the band of 212.
const wizard_layout sending_wizard{
    .width = 2501,
    .band_height = 212,
    .rule_y = 212,
    .tip_x = 37,
    .tip_y = 28,
    .tip_width = 300,
    .hint_x = 155,
    .hint_y = 116,
    .hint_width = 2299,
    .text_height = 64,
    .tip_font = {.face = "宋体", .size = 9, .bold = true},
    .button_gap = 44,
    .button_width = 357,
    .button_height = 96,
    .help_x = 32,
    .prior_x = 1349,
    .next_x = 1723,
    .cancel_x = 2098,
};

// Here the hint stands beside the tip at the same height: the tip ends at 60 + 220 = 280 and the
// hint starts at 290, so a wider tip would run into it.
const wizard_layout receiving_wizard{
    .width = 2200,
    .band_height = 280,
    .rule_y = 284,
    .tip_x = 60,
    .tip_y = 56,
    .tip_width = 220,
    .hint_x = 290,
    .hint_y = 56,
    .hint_width = 1840,
    .text_height = 72,
    .tip_font = {.face = "宋体", .size = 9, .bold = true, .charset = 134},
    .button_gap = 60,
    .button_width = 360,
    .button_height = 100,
    .help_x = 60,
    .prior_x = 920,
    .next_x = 1340,
    .cancel_x = 1760,
};

void wizard_band(const wizard_layout& l, ui::static_text& st_1, ui::static_text& st_2, ui::static_text& st_3,
                 uo_hline& uo_1, const char* hint) {
    const long white = ui::rgb(255, 255, 255);
    st_1.place(0, 0, l.width, l.band_height);
    st_1.set_background_color(white);
    st_2.place(l.tip_x, l.tip_y, l.tip_width, l.text_height);
    st_2.set_text("提示：");
    st_2.set_font(l.tip_font);
    st_2.set_background_color(white);
    st_3.place(l.hint_x, l.hint_y, l.hint_width, l.text_height);
    st_3.set_text(hint);
    st_3.set_background_color(white);
    uo_1.place(0, l.rule_y, l.width, 8);
}

void wizard_buttons(const wizard_layout& l, int rule_y, uo_hline& uo_2, ui::command_button& cb_help,
                    ui::command_button* cb_prior, ui::command_button& cb_next,
                    ui::command_button& cb_cancel) {
    uo_2.place(0, rule_y, l.width, 8);
    // Measured from the top of the rule: with the sending measures a rule at 1200 puts the buttons
    // at 1244, ending at 1340.
    const int y = rule_y + l.button_gap;
    cb_help.place(l.help_x, y, l.button_width, l.button_height);
    cb_help.set_text("帮助(&H)");
    // Null stands for a wizard without a step back; the other buttons keep their places and the
    // one at prior_x is simply left out.
    if (cb_prior) {
        cb_prior->place(l.prior_x, y, l.button_width, l.button_height);
        cb_prior->set_text("<<上一步");
        cb_prior->set_enabled(false);
    }
    cb_next.place(l.next_x, y, l.button_width, l.button_height);
    cb_next.set_text("下一步>>");
    cb_next.set_default(true);
    cb_cancel.place(l.cancel_x, y, l.button_width, l.button_height);
    cb_cancel.set_text("取消(&C)");
    cb_cancel.set_cancel(true);
    // Tab reaches the buttons after the page's own controls, in their row's
    // order; a wizard that numbers them itself keeps its own.
    if (cb_prior) cb_prior->set_tab_order(910);
    cb_next.set_tab_order(920);
    cb_cancel.set_tab_order(930);
    cb_help.set_tab_order(940);
}

long refuse_close_while(bool running, const char* text) {
    if (!running) return 0;
    ui::message_box(base::box_title(), text, ui::icon::exclamation);
    return 1;
}

void tell_ftp_failure(const std::string& text, const std::string& why) {
    ui::message_box(base::box_title(), ftp_failure_text(text, why));
    log_ftp_failure(text, why);
}

std::string ftp_failure_text(const std::string& text, const std::string& why) {
    return why.empty() ? text : text + "\n" + why;
}

void log_ftp_failure(const std::string& text, const std::string& why) {
    // Joined by a space where the box uses a line break, so the two parts share one log line.
    gf_log("通讯管理", why.empty() ? text : text + " " + why);
}

}  // namespace hqlink
