// The OK of the gift receipt window: the checks, the receipt's number, its
// quantity posted to the gift stock of its store and barcode (the gift item
// created when the store has none), receipt and stock written and committed
// in one unit of work, the page's list read again, then the next receipt
// ("add") or the window closes. Whatever does not commit leaves 1 in the
// message object's return value, so that a save started by the close
// question keeps the window open with the entries.
#include "modules/base/entry/caller_list.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/save/pane_save.hpp"
#include "modules/giftdesk/items/gift_stock.hpp"
#include "modules/giftdesk/receipts/w_giftdesk_jhadd.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "services/globals.hpp"

namespace ui = rt::ui;

namespace {

const char* const receipt_failed = "赠品进货数据库更新失败，请再试更新一遍!!!";
const char* const stock_failed = "赠品数据库更新失败，请再试更新一遍!!!";

// The receipt's save: its number (a new or copied receipt), its quantity
// posted to the gift stock row of its store and barcode, the receipt written
// first, the stock second. A new receipt adds its quantity, or makes the gift
// item when the store has none; a changed one moves the stock by the change
// from `read_amount`, the quantity as read, and gives the item the receipt's
// prices. A stock read that fails, or a changed receipt whose gift the store
// no longer has under its barcode (gone, or renamed elsewhere), stops the
// save before anything is written: the change would move no stock.
class receipt_save : public base::pane_save {
  public:
    receipt_save(rt::db::transaction& t, rt::dw::datastore& receipt, bool adding, rt::decimal read_amount)
        : pane_save(t, receipt, adding ? "spbh" : nullptr, "kc_zpjh"),
          adding_(adding),
          read_amount_(read_amount) {}

    bool number_and_post() override { return pane_save::number_and_post() && stock_posted(); }

    step write() override { return write_in_order({{step::header, pane_}, {step::stock, ds_zpxx_}}); }

    // A numbering that failed says nothing more.
    static std::string message(step s) {
        switch (s) {
            case step::keys:
            case step::keys_used_up:
                return {};
            case step::stock_load:
            case step::stock:
                return stock_failed;
            default:
                return receipt_failed;
        }
    }

  private:
    bool stock_posted() {
        const long row = header_row(pane_);
        auto form = [&](const char* column) { return pane_.get_item(row, column); };
        const long found =
            giftdesk::read_gift_stock(ds_zpxx_, form("ckdm").string_or(""), form("barcode").string_or(""));
        if (found < 0) return fail(step::stock_load);
        const rt::decimal amount = form("amount").decimal_or(0);
        if (found >= 1) {
            const rt::decimal kcsl = ds_zpxx_.get_item(found, "kcsl").decimal_or(0);
            if (adding_) {
                ds_zpxx_.set_item(found, "kcsl", rt::value(kcsl + amount));
            } else {
                // The stock moves from the receipt as read: one changed since
                // (its quantity, or its barcode renamed) fails its write.
                giftdesk::hold_stock_columns(pane_, row);
                ds_zpxx_.set_item(found, "kcsl", rt::value(kcsl + amount - read_amount_));
                ds_zpxx_.set_item(found, "price", form("price"));
                ds_zpxx_.set_item(found, "nsprice", form("nsprice"));
            }
            return true;
        }
        if (!adding_) return fail(step::stock);
        key_sequence gift{"spbh", "kc_zpxx"};
        if (!take(gift)) return false;
        const long added = ds_zpxx_.insert_row(0);
        ds_zpxx_.set_item(added, "spbh", gift.current);
        for (const char* column :
             {"ckdm", "barcode", "sphh", "name", "size", "unit", "price", "nsprice", "jfed", "bz"})
            ds_zpxx_.set_item(added, column, form(column));
        ds_zpxx_.set_item(added, "kcsl", rt::value(amount));
        return true;
    }

    bool adding_;
    rt::decimal read_amount_;
    rt::dw::datastore ds_zpxx_;
};

}  // namespace

void w_giftdesk_jhadd::cb_yes_clicked() {
    dw_1.accept_text();
    if (iw_stat == "see") {
        lb_exit = true;
        ui::close(*this);
        return;
    }
    // Until the commit, every way out keeps the window open.
    ui::message().return_value = 1;
    if (dw_1.get_row() < 1 || !receipt_checked()) return;
    // The form keeps what was typed, so OK tries again from the database as
    // it then stands.
    receipt_save save(sqlca, dw_1, iw_stat == "add" || iw_stat == "copy", iw_amount.decimal_or(0));
    if (!base::save_went_through(save, receipt_save::message)) return;
    ui::message().return_value = 0;
    after_commit();
}

// The checks in order; the first that fails is told, with the cursor in its
// field. Texts are empty when null or "" (blanks pass); quantities and prices
// below 1 are refused; a points value of 0 is asked about.
bool w_giftdesk_jhadd::receipt_checked() {
    const long row = dw_1.get_row();
    auto refuse = [this](const std::string& text, const char* column) {
        ui::message_box(base::box_title(), text, ui::icon::exclamation);
        dw_1.set_column(column);
        dw_1.set_focus();
        return false;
    };
    auto empty = [&](const char* column) { return dw_1.get_item(row, column).string_or("").empty(); };
    auto below_one = [&](const char* column) {
        const rt::value v = dw_1.get_item(row, column);
        return v.is_null() || v.decimal_or(0) < rt::decimal(1);
    };
    if (empty("ckdm")) return refuse("店号不能为空，请重新输入!!!", "ckdm");
    if (empty("sphh")) return refuse("货号不能为空，请重新输入!!!", "sphh");
    if (empty("barcode")) return refuse("条形码不能为空，请重新输入!!!", "barcode");
    if (empty("name")) return refuse("商品名称不能为空，请重新输入!!!", "name");
    if (below_one("amount")) return refuse("数量不能为零，请重新输入!!!", "amount");
    if (below_one("price")) return refuse("进价不能为零，请重新输入!!!", "price");
    if (below_one("nsprice")) return refuse("零售不能为零，请重新输入!!!", "nsprice");
    if (empty("jsr")) return refuse("经手人不能为空，请重新输入!!!", "jsr");
    if (empty("czy")) return refuse("操作员不能为空，请重新输入!!!", "czy");
    const rt::value jfed = dw_1.get_item(row, "jfed");
    if ((jfed.is_null() || jfed.decimal_or(0) == rt::decimal()) &&
        ui::message_box(base::box_title(), "确定积分额度为零吗???", ui::icon::question,
                        ui::button_set::yes_no) != 1) {
        dw_1.set_column("jfed");
        dw_1.set_focus();
        return false;
    }
    return true;
}

void w_giftdesk_jhadd::after_commit() {
    if (!iw_dw_life_.expired())
        base::refresh_caller_list(iw_dw, iw_stat == "add" || iw_stat == "copy", "spbh",
                                  dw_1.get_item(dw_1.get_row(), "spbh").string_or(""));
    if (iw_stat == "add") {
        dw_1.reset();
        start_new_receipt();
        start_.take({&dw_1});
        return;
    }
    lb_exit = true;
    ui::close(*this);
}
