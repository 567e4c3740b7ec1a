// The OK of the gift item window. The checks come first, then the one row per
// store and barcode, the question about a changed barcode, the barcode carried
// into the store's gift documents, the quantity, the key, the write and the
// COMMIT: all of it one unit of work, so a step that fails rolls back the
// documents' rename with it. Every way that ends without a COMMIT leaves 1 in
// the message object's return value, so that the close question's Yes keeps
// the window open with the entries.
#include <functional>

#include "modules/base/entry/caller_list.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/save/pane_save.hpp"
#include "modules/giftdesk/items/w_giftdesk_add.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

namespace {

constexpr const char* write_failed = "赠品数据库更新失败，请再试更新一遍!!!";

// The item's save: the barcode carried into the store's documents (when it
// changed), the quantity checked, the key drawn (a new or copied item), then
// the item written.
class item_save : public base::pane_save {
  public:
    item_save(rt::db::transaction& t, rt::dw::datastore& item, bool keyed, std::function<bool()> carry)
        : pane_save(t, item, keyed ? "spbh" : nullptr, "kc_zpxx"), carry_(std::move(carry)) {}

    bool number_and_post() override {
        if (carry_ && !carry_()) return fail(step::goods);
        const rt::value kcsl = pane_.get_item(header_row(pane_), "kcsl");
        if (kcsl.is_null() || kcsl.decimal_or(0) < rt::decimal(1)) return fail(step::quantity);
        return pane_save::number_and_post();
    }

    // The quantity is refused by the window, on its field; a numbering that
    // failed says nothing more.
    static std::string message(step s) {
        return s == step::quantity || s == step::keys || s == step::keys_used_up ? std::string()
                                                                                 : write_failed;
    }

  private:
    std::function<bool()> carry_;
};

}  // namespace

void w_giftdesk_add::cb_yes_clicked() {
    dw_1.accept_text();
    if (iw_stat == "see") {
        lb_exit = true;
        ui::close(*this);
        return;
    }
    const long row = dw_1.get_row();
    if (row < 1) {
        ui::message().return_value = 1;
        return;
    }
    if (!fields_checked()) return;
    const std::string store = dw_1.get_item(row, "ckdm").string_or("");
    const std::string barcode = dw_1.get_item(row, "barcode").string_or("");
    if (!barcode_free(store, barcode)) return;
    std::function<bool()> carry;
    if (!iw_barcode.empty() && barcode != iw_barcode) {
        if (ui::message_box(base::box_title(), "确定修改条码吗，系统会对相关的数据进行调整??",
                            ui::icon::question, ui::button_set::yes_no) != 1) {
            ui::message().return_value = 1;
            return;
        }
        carry = [this, store] { return carry_barcode(store) == rt::db::sql_ok; };
    }
    item_save save(sqlca, dw_1, iw_stat == "add" || iw_stat == "copy", std::move(carry));
    if (!base::save_went_through(save, item_save::message)) {
        if (save.failed() == base::save_step::quantity) refuse("数量不能为零，请重新输入!!!", "kcsl");
        return;
    }
    after_commit();
}

// The check's message, the cursor on its field; the save ends there.
bool w_giftdesk_add::refuse(const char* text, const char* column) {
    ui::message_box(base::box_title(), text, ui::icon::exclamation);
    dw_1.set_column(column);
    dw_1.set_focus();
    ui::message().return_value = 1;
    return false;
}

// Store, goods number and barcode, first failure only; a value is missing
// when it is null or "" (nothing is trimmed).
bool w_giftdesk_add::fields_checked() {
    const long row = dw_1.get_row();
    auto empty = [&](const char* column) { return dw_1.get_item(row, column).string_or("").empty(); };
    if (empty("ckdm")) return refuse("店号不能为空，请重新输入!!!", "ckdm");
    if (empty("sphh")) return refuse("货号不能为空，请重新输入!!!", "sphh");
    if (empty("barcode")) return refuse("条形码不能为空，请重新输入!!!", "barcode");
    return true;
}

// No other row of the store holds the barcode: the item being changed is
// not counted against itself; a new or copied one has no key yet.
bool w_giftdesk_add::barcode_free(const std::string& store, const std::string& barcode) {
    const std::string self = iw_stat == "modify" ? iw_spbh : std::string();
    std::vector<rt::value> count;
    if (sqlca.select_into("SELECT COUNT(*) FROM kc_zpxx WHERE ckdm = ? AND barcode = ? AND spbh <> ?",
                          {store, barcode, self}, count) != rt::db::sql_ok) {
        failed();
        return false;
    }
    if (count[0].long_or(0) < 1) return true;
    return refuse("条形码不能重复，请重新输入!!!", "barcode");
}

// The store's documents under the old barcode take the item's new barcode,
// goods number, name, model (规格) and unit. A statement that finds no row
// is fine; one that fails gives its sqlcode.
int w_giftdesk_add::carry_barcode(const std::string& store) {
    const long row = dw_1.get_row();
    auto item = [&](const char* column) { return dw_1.get_item(row, column); };
    for (const char* table : giftdesk::gift_document_tables) {
        const std::string sql =
            std::string("UPDATE ") + table +
            " SET barcode = ?, sphh = ?, name = ?, size = ?, unit = ? WHERE ckdm = ? AND barcode = ?";
        if (sqlca.execute(sql, {item("barcode"), item("sphh"), item("name"), item("size"), item("unit"),
                                store, iw_barcode}) == rt::db::sql_error)
            return rt::db::sql_error;
    }
    return rt::db::sql_ok;
}

// A check that could not be read: nothing of the save stays, the entries
// stay in the form for another try.
void w_giftdesk_add::failed() {
    sqlca.rollback();
    ui::message_box(base::box_title(), write_failed);
    ui::message().return_value = 1;
}

void w_giftdesk_add::after_commit() {
    if (!iw_dw_life_.expired())
        base::refresh_caller_list(iw_dw, iw_stat == "add" || iw_stat == "copy", "spbh",
                                  dw_1.get_item(dw_1.get_row(), "spbh").string_or(""));
    if (iw_stat == "add") {
        dw_1.reset();
        dw_1.insert_row(0);
        start_.take({&dw_1});
        // Typing starts where it did on opening: the first field.
        dw_1.go_to_first_open_cell();
        dw_1.set_focus();
        return;
    }
    lb_exit = true;
    ui::close(*this);
}
