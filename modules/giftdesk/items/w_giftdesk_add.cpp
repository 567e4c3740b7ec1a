/*
 * Builds the gift item window, fills its form according to the open mode, and decides whether
 * closing asks first. The constructor binds the form object and the handlers; open() then takes
 * the mode and the opener's list, loads the code lists, puts a row into dw_1 and last records the
 * start state that closequery() hands to the close question. lb_exit is shared with the save: set
 * before ui::close, it lets the window go without the question.
 */
#include "modules/giftdesk/items/w_giftdesk_add.hpp"

#include "modules/base/entry/close_question.hpp"
#include "modules/base/entry/entry_controls.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/giftdesk/items/code_lists.hpp"
#include "runtime/ui/app.hpp"
#include "runtime/ui/keys.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace ui = rt::ui;

namespace {

constexpr long button_face = ui::rgb(240, 240, 240);
constexpr giftdesk::code_columns code_fields = {"name", "size", "unit"};

}  // namespace

w_giftdesk_add::w_giftdesk_add() : window("w_giftdesk_add", ui::window_type::response) {
    place_controls();
    dw_1.set_dataobject("dw_giftdesk_add");
    cb_cancel.clicked = [this] { base::cancel_entry(*this, lb_exit); };
    cb_yes.clicked = [this] { cb_yes_clicked(); };
    dw_1.key = [this](int pressed, int) -> long {
        if (pressed != ui::key::enter) return 0;
        ui::send_key(dw_1, ui::key::tab);
        return 1;
    };
    dw_1.itemfocuschanged = [this](long, const std::string& column) -> long {
        giftdesk::load_code_list(dw_1, column, code_fields);
        return 0;
    };
    dw_1.itemchanged = [this](long, const std::string& column, const std::string& data) {
        return giftdesk::take_typed_code(dw_1, column, data, code_fields);
    };
    // The save tells a failed write with its own message.
    dw_1.dberror = base::silent_dberror;
}

void w_giftdesk_add::place_controls() {
    set_title("赠品");
    place(0, 0, 1500, 1400);
    set_background_color(button_face);
    gb_1.place(23, 8, 1440, 1170);
    dw_1.place(46, 52, 1394, 1110);
    dw_1.border = false;
    dw_1.set_tab_order(10);
    base::place_buttons({{&cb_1, "帮助(&H)", 23, 1208, 320, 100, 20},
                         {&cb_yes, "确定(&Y)", 777, 1208, 320, 100, 20},
                         {&cb_cancel, "取消(&C)", 1143, 1208, 320, 100, 30}});
    cb_cancel.set_cancel(true);
    for (ui::control* c : controls()) c->set_font({.face = "宋体", .size = 9});
}

void w_giftdesk_add::open() {
    if (uo_fun) uo_fun->f_movetocenter(*this);
    // Copied at once: gs_parm is a global, and the save still asks for the mode long after
    // opening.
    iw_stat = gs_parm;
    iw_dw = dynamic_cast<ui::datawindow_control*>(ui::message().power_object_parm);
    // With a parameter that is no datawindow control this token stays empty; an empty weak_ptr
    // counts as expired, so after_commit() skips the refresh.
    if (iw_dw) iw_dw_life_ = iw_dw->life();
    dw_1.set_transaction(sqlca);
    // The stores' list and the code lists, so that what the item holds shows.
    for (const char* listed : {"ckdm", "size", "name", "unit"})
        giftdesk::load_code_list(dw_1, listed, code_fields);
    if (iw_stat == "add") {
        dw_1.insert_row(0);
        set_title("\"新增\"赠品");
        dw_1.set_focus();
    } else if (iw_stat == "modify") {
        set_title("\"修改\"赠品");
        iw_spbh = list_key();
        // A read that fails is told itself; one gone meanwhile is told so.
        if (const long found = base::told_retrieve(dw_1, {iw_spbh}); found < 1) {
            if (found == 0)
                ui::message_box(base::box_title(), "数据已被其它用户改变，请刷新后再执行!!!",
                                ui::icon::exclamation);
            // Must come before the close, or closequery() would go on to the question.
            lb_exit = true;
            ui::close(*this);
            return;
        }
        // The save compares the typed barcode with this one and finds the documents to rename by
        // it; an empty one means no rename.
        iw_barcode = dw_1.get_item(dw_1.get_row(), "barcode").string_or("");
        // carry_barcode() looks for documents under the form's store, so a changed store would
        // miss those of the old one.
        dw_1.set_protect("ckdm", true);
    } else if (iw_stat == "copy") {
        set_title("\"复制\"赠品");
        iw_spbh = list_key();
        copy_item();
        dw_1.set_focus();
    } else if (iw_stat == "see") {
        set_title("查看赠品");
        iw_spbh = list_key();
        // Unlike "modify", only a failed read closes the window; an item not found leaves the form
        // without a row.
        if (base::told_retrieve(dw_1, {iw_spbh}) < 0) {
            lb_exit = true;
            ui::close(*this);
            return;
        }
        dw_1.set_read_only(true);
    }
    // Taken last, so that the values loaded above belong to the start state and not to the user's
    // edits.
    start_.take({&dw_1});
}

// The key of the opener's current item; "" without a list or a row.
std::string w_giftdesk_add::list_key() const {
    if (!iw_dw || iw_dw->get_row() < 1) return {};
    return iw_dw->get_item(iw_dw->get_row(), "spbh").string_or("");
}

// A new row with every value of the source item; the save gives it a key.
void w_giftdesk_add::copy_item() {
    rt::dw::datastore ds_temp("dw_giftdesk_add");
    ds_temp.set_transaction(sqlca);
    // Without a source row the form stays empty, and cb_yes_clicked() stops at its row check.
    if (ds_temp.retrieve({iw_spbh}) < 1) return;
    ds_temp.rows_copy(1, 1, rt::dw::buffer::primary, dw_1, 1, rt::dw::buffer::primary);
    dw_1.scroll_to_row(1);
    // Only the key is cleared. The barcode is still the source's, so saving with store and barcode
    // unchanged counts the source row and is refused.
    dw_1.set_item(dw_1.get_row(), "spbh", std::string());
}

long w_giftdesk_add::closequery() {
    if (lb_exit) return 0;
    return base::close_asking_to_save(dw_1, cb_yes, start_);
}
