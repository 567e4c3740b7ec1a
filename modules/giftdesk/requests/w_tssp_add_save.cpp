// The OK of the special-goods entry window: the eight checks, the request
// written and committed in one unit of work, then the next request ("add") or
// the caller's list read again and the window closed. The person in charge
// is one of this store's staff, offered in the drop-down and checked when
// typed.
#include "modules/base/entry/caller_list.hpp"
#include "modules/base/entry/lookups.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/save/pane_save.hpp"
#include "modules/giftdesk/requests/w_tssp_add.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/row_view.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

// A request not stored leaves 1 in the message object's return value, so
// that the close question's Yes keeps the window open with it.
void w_tssp_add::cb_ok_clicked() {
    dw_1.accept_text();
    if (iw_stat == "see") {
        lb_exit = true;
        ui::close(*this);
        return;
    }
    if (!wf_checked() || !wf_written()) {
        ui::message().return_value = 1;
        return;
    }
    if (iw_stat == "add") {
        dw_1.reset();
        wf_new_record();
        dw_1.set_item(dw_1.get_row(), "fzr", gs_truename);
        start_.take({&dw_1});
        // Typing starts where it did on opening: the first field.
        dw_1.go_to_first_open_cell();
        dw_1.set_focus();
        return;
    }
    if (!iw_dw_life_.expired()) base::refresh_caller_list(iw_dw, false);
    lb_exit = true;
    ui::close(*this);
}

// The checks in order; the first that fails is told, with the cursor in its
// field. A text fails when null or "" (blanks pass), the quantity when null
// or 0 (a negative one passes). A form without a row fails the first.
bool w_tssp_add::wf_checked() {
    const long row = dw_1.get_row();
    auto refuse = [this](const char* text, const char* column) {
        ui::message_box(base::box_title(), text);
        dw_1.set_column(column);
        dw_1.set_focus();
        return false;
    };
    auto empty = [&](const char* column) {
        return row < 1 || dw_1.get_item(row, column).string_or("").empty();
    };
    if (empty("sphh")) return refuse("货号不能为空，请重新输入!!!", "sphh");
    if (empty("name")) return refuse("名称不能为空，请重新输入!!!", "name");
    if (empty("size")) return refuse("尺码不能为空，请重新输入!!!", "size");
    if (dw_1.get_item(row, "amount").long_or(0) == 0) return refuse("数量不能为零，请重新输入!!!", "amount");
    if (empty("khxm")) return refuse("客户姓名不能为空，请重新输入!!!", "khxm");
    if (empty("phone")) return refuse("电话不能为空，请重新输入!!!", "phone");
    if (empty("mobile")) return refuse("手机不能为空，请重新输入!!!", "mobile");
    if (empty("fzr")) return refuse("负责人不能为空，请重新输入!!!", "fzr");
    return true;
}

// A new request ("add", "pos", "copy") takes the next free key now, at each
// try: a key that another computer's request took since, or an insert that
// was refused, does not stay with the form. The write and the COMMIT are one
// unit of work; a failure of either rolls back and leaves the form as the
// user left it, so that OK tries again. A used-up numbering is told by the
// key function.
bool w_tssp_add::wf_written() {
    const bool numbered = iw_stat == "add" || iw_stat == "pos" || iw_stat == "copy";
    base::pane_save save(sqlca, dw_1, numbered ? "mxbh" : nullptr, "kc_tssp");
    return base::save_went_through(save, [](base::save_step s) {
        return s == base::save_step::keys || s == base::save_step::keys_used_up
                   ? std::string()
                   : std::string("数据更新失败!!!");
    });
}

// The person in charge offers only this store's staff.
void w_tssp_add::dw_1_itemfocuschanged(const std::string& column) {
    const std::string name = rt::lower(column);
    rt::dw::datastore* list = dw_1.get_child(name);
    if (!list) return;
    list->set_transaction(sqlca);
    if (name != "fzr") return;
    const int store = list->column_index("ckdm");
    list->set_filter([store, ckdm = gs_ckdm](const rt::dw::row_view& r) {
        return !r.is_null(store) && r.text(store) == ckdm;
    });
    list->filter();
}

// A person in charge typed must be one of this store's staff (blanks around
// the name allowed); otherwise the field is emptied and the save will ask for
// one.
long w_tssp_add::dw_1_itemchanged(const std::string& column, const std::string& data) {
    const std::string name = rt::trim(column);
    rt::dw::datastore* list = dw_1.get_child(name);
    if (list) list->set_transaction(sqlca);
    if (name != "fzr" || data.empty()) return 0;
    dw_1_itemfocuschanged(name);
    if (list && base::find_text(*list, "name", rt::trim(data)) > 0) return 0;
    ui::message_box(base::box_title(), "负责人输入错误，请重新输入!!!");
    dw_1.set_item(dw_1.get_row(), "fzr", std::string());
    return 2;
}
