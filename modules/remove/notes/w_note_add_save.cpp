// The OK of a note's entry window: the checks, the note written and committed
// in one unit of work, the slip on request, the opener's list read again, the
// log line, then the next note ("add") or the window closes. Whatever does not
// store the note leaves 1 in the message object's return value, so that a
// save started by the close question keeps the window open with the entries.
#include "modules/base/entry/caller_list.hpp"
#include "modules/base/functions/gf_log.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/save/pane_save.hpp"
#include "modules/remove/notes/w_note_add.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

namespace {

using base::box_title;

}  // namespace

void w_note_add::cb_yes_clicked() {
    dw_1.accept_text();
    if (iw_stat == "see") {
        lb_exit = true;
        ui::close(*this);
        return;
    }
    const std::string number = dw_1.get_item(dw_1.get_row(), kind.number).string_or("");
    if (!note_checked(number)) return;
    dw_1.set_item(dw_1.get_row(), "times", rt::hhmmss(rt::now()));
    if (!written()) return;
    after_commit(number);
}

// The checks in order; the first that fails is told, with the cursor on its
// field. A field is empty when it is null or ""; nothing is trimmed.
bool w_note_add::note_checked(const std::string& number) {
    const long row = dw_1.get_row();
    auto refuse = [this](const std::string& text, const std::string& column) {
        ui::message_box(box_title(), text, ui::icon::exclamation);
        dw_1.set_column(column);
        dw_1.set_focus();
        ui::message().return_value = 1;
        return false;
    };
    auto empty = [&](const std::string& column) { return dw_1.get_item(row, column).string_or("").empty(); };
    if (number.empty()) return refuse(kind.no_number, kind.number);
    // Only the note being changed may keep its own number: a copy is a new
    // note, and its source's number is taken.
    std::vector<rt::value> count;
    const bool taken =
        sqlca.select_into("SELECT COUNT(*) FROM " + kind.table + " WHERE " + kind.number + " = ?", {number},
                          count) == rt::db::sql_ok &&
        count[0].long_or(0) > 0;
    if (taken && !(iw_stat == "modify" && number == iw_dh)) return refuse(kind.duplicate_number, kind.number);
    if (empty("ckdm")) return refuse(kind.no_store, "ckdm");
    if (dw_1.get_item(row, "amount").long_or(0) == 0) return refuse(kind.no_amount, "amount");
    if (empty("sfmd")) return refuse("始发目的地不能为空，请重新输入!!!", "sfmd");
    if (empty("jsr")) return refuse("经手人不能为空，请重新输入!!!", "jsr");
    if (empty("czy")) return refuse("操作员不能为空，请重新输入!!!", "czy");
    if (empty("riqi")) return refuse(kind.no_date, "riqi");
    return true;
}

// The form's note written and committed; a failed write or commit is rolled
// back and told, the form keeping the note as entered for another try.
bool w_note_add::written() {
    base::pane_save save(sqlca, dw_1);
    return base::save_went_through(save, [this](base::save_step) { return kind.write_failed; });
}

void w_note_add::after_commit(const std::string& number) {
    if (ui::message_box(box_title(), kind.print_question, ui::icon::question, ui::button_set::yes_no) == 1)
        wf_print();
    if (!iw_dw_life_.expired())
        base::refresh_caller_list(iw_dw, iw_stat == "add" || iw_stat == "copy", kind.number.c_str(), number);
    if (iw_stat == "add") {
        gf_log(kind.log_module, kind.log_added + number + " 的记录");
        dw_1.reset();
        start_new_note(true);
        start_.take({&dw_1});
        dw_1.set_column("sfmd");
        dw_1.set_focus();
        return;
    }
    gf_log(kind.log_module, kind.log_modified + number + " 的记录");
    lb_exit = true;
    ui::close(*this);
}
