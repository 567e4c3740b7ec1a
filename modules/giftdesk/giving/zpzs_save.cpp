/*
 * Builds one giving in memory and then writes it, so that a check that fails leaves the database
 * untouched. The stock rows named by the lines' barcodes are read into ds_zpxx_; numbering and
 * posting then fills the lines from the header and lowers kcsl in that same datastore, which the
 * write sends after the lines. The stages depend on each other in that order: posting finds only
 * rows loaded before it. Failures are passed on as a step, with failed_line_ giving the line where
 * posting stopped.
 */
#include "modules/giftdesk/giving/zpzs_save.hpp"

#include <set>
#include <vector>

#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/main/uo_sale.hpp"
#include "modules/base/stock/stock_posting.hpp"
#include "modules/giftdesk/items/gift_stock.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/row_view.hpp"
#include "services/globals.hpp"

namespace giftdesk {

namespace {

using rt::value;

}  // namespace

// Header and lines are kept as references, so both datastores must outlive the save, and numbering
// changes the caller's own lines.
zpzs_save::zpzs_save(rt::db::transaction& t, const rt::dw::datastore& header, long header_row,
                     rt::dw::datastore& lines, std::function<bool()> go_on)
    : document_save(t), header_(header), h_(header_row), lines_(lines), go_on_(std::move(go_on)) {}

std::string zpzs_save::message(step s) {
    switch (s) {
        case step::quantity:
            return "数量不能为零，请重新输入!!!";
        case step::stock_short:
            return "库存数量不足，请重新输入!!!";
        case step::keys:
        case step::lines:
        case step::commit:
            return "调出商品明细数据库更新失败，请再试更新一遍!!!";
        default:
            return shared_message(s);
    }
}

bool zpzs_save::load_stock() {
    std::set<std::string> barcodes;
    // The set asks once for a barcode that stands on several lines; trimming matches the lookup in
    // number_and_post().
    for (long n = 1; n <= lines_.row_count(); ++n)
        barcodes.insert(base::trimmed(lines_.get_item(n, "barcode")));
    ds_zpxx_.set_dataobject("dw_giftdesk_brow");
    ds_zpxx_.set_transaction(t_);
    ds_zpxx_.dberror = base::silent_dberror;
    if (!base::retrieve_stock_of(ds_zpxx_, {gs_ckdm}, barcodes)) {
        error_ = ds_zpxx_.last_error();
        return fail(step::stock_load);
    }
    return true;
}

bool zpzs_save::number_and_post() {
    const value cardno = header_.get_item(h_, "cardno"), khxm = header_.get_item(h_, "khxm"),
                lxdh = header_.get_item(h_, "lxdh"), zsrq = header_.get_item(h_, "zsrq"),
                dgy = header_.get_item(h_, "dgy"), bz = header_.get_item(h_, "bz");
    const int barcode_col = ds_zpxx_.column_index("barcode");
    // Declared outside the loop so that one sequence runs through all lines of the giving.
    key_sequence mxbh{"mxbh", "kc_zpzs"};
    // The number of lines is read again at every pass.
    for (long n = 1; n <= lines_.row_count(); ++n) {
        if (!take(mxbh)) {
            failed_line_ = n;
            return false;
        }
        lines_.set_item(n, "mxbh", mxbh.current);
        lines_.set_item(n, "ckdm", gs_ckdm);
        lines_.set_item(n, "cardno", cardno);
        lines_.set_item(n, "khxm", khxm);
        lines_.set_item(n, "zsrq", zsrq);
        lines_.set_item(n, "zssj", rt::now().hhmmss());
        lines_.set_item(n, "syy", gs_truename);
        lines_.set_item(n, "dgy", dgy);
        lines_.set_item(n, "lxdh", lxdh);
        lines_.set_item(n, "pos", gs_pos);
        if (gu_sale) lines_.set_item(n, "sybh", gu_sale->iw_sybh);
        lines_.set_item(n, "bz", bz);

        const std::string barcode = base::trimmed(lines_.get_item(n, "barcode"));
        // A null amount counts as 0 and an amount of 0.5 loses its fraction, so both stop here as
        // quantity.
        const std::int64_t q = lines_.get_item(n, "amount").long_or(0);
        if (q < 1) {
            failed_line_ = n;
            return fail(step::quantity);
        }
        // Values, never an expression: any character of a barcode is its own.
        const long row = ds_zpxx_.find(
            [&](const rt::dw::row_view& r) {
                return !r.is_null(barcode_col) && r.text(barcode_col) == barcode;
            },
            1, ds_zpxx_.row_count());
        // A gift the store has no stock row of (gone, or its barcode renamed
        // since the line was entered) would be given without leaving stock.
        // One whose barcode now names another gift would give that one.
        if (row < 1 || !same_gift(ds_zpxx_, row, lines_, n)) {
            failed_line_ = n;
            error_ = "no gift stock row of this store for the line's gift";
            return fail(step::stock);
        }
        const value kcsl = ds_zpxx_.get_item(row, "kcsl");
        // Null means no count to check or lower, so the line keeps its number and the loop goes
        // on.
        if (kcsl.is_null()) continue;
        const rt::decimal left = kcsl.decimal_or(0) - rt::decimal(q);
        if (left < rt::decimal(0)) {
            failed_line_ = n;
            return fail(step::stock_short);
        }
        // Stored at once so that a later line of the same gift sees what is left: with kcsl 3 and
        // two lines of 2, the first leaves 1 and the second comes to -1 and fails as stock_short.
        ds_zpxx_.set_item(row, "kcsl", value(left));
    }
    return true;
}

zpzs_save::step zpzs_save::write() {
    // The step paired with each datastore tells which of the two writes failed.
    return write_in_order({{step::lines, lines_}, {step::stock, ds_zpxx_}});
}

}  // namespace giftdesk
