/*
 * Numbers a warehouse transfer and posts it from store s_ to store r_. load_stock has to come
 * first, because number_and_post works on the stock it loaded. The posting goes line by line, with
 * the key sequences handed on by reference so that numbering continues from one line to the next.
 * A false from any step ends the posting at once.
 */
#include "modules/remove/warehouse/tbdj_save.hpp"

#include "modules/base/functions/script_helpers.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/row_view.hpp"

namespace remove_lib {

namespace {

using base::trimmed;

}  // namespace

tbdj_save::tbdj_save(rt::db::transaction& t, rt::dw::datastore& header, rt::dw::datastore& lines,
                     rt::dw::datastore& sizes)
    : transfer_save(t, header, lines, sizes) {
    // Both stores are read once, here: the header needs its row and store codes before the object
    // is made, and later changes to them are not seen.
    s_ = trimmed(header_.get_item(header_row(header_), "ckc"));
    r_ = trimmed(header_.get_item(header_row(header_), "rkc"));
}

std::string tbdj_save::message(step s) {
    switch (s) {
        case step::keys:
        case step::header:
        case step::commit:
            return "盘点商品数据库更新失败，请再试更新一遍!!!";
        case step::lines:
        case step::sizes:
            return "盘点商品明细数据库更新失败，请再试更新一遍!!!";
        default:
            return shared_message(s);
    }
}

bool tbdj_save::load_stock() {
    std::vector<std::string> barcodes;
    for (long n = 1; n <= lines_.row_count(); ++n) barcodes.push_back(trimmed(lines_.get_item(n, "barcode")));
    return load_stock_of({s_, r_}, barcodes);
}

bool tbdj_save::number_and_post() {
    key_sequence spmc{"bh", "kc_spmc"}, tbbh{"tbbh", "kc_tbdj"}, mxbh{"mxbh", "kc_tbsp"},
        code{"code", "kc_spxx"};
    if (!draw(spmc) || !draw(tbbh) || !draw(mxbh) || !draw(code)) return false;
    tbbh_ = tbbh.current;
    header_.set_item(header_row(header_), "tbbh", tbbh_);
    // sizes_of_ keeps row numbers, which hold only while no filter moves the rows; rows hidden by
    // one would also get no keys.
    sizes_unfiltered();
    // The size rows of each barcode, found at once for every line.
    sizes_of_.clear();
    for (long i = 1; i <= sizes_.row_count(); ++i)
        sizes_of_[sizes_.get_item(i, "barcode").string_or("")].push_back(i);
    for (long n = 1; n <= lines_.row_count(); ++n)
        if (!post_line(n, mxbh, code, spmc)) return false;
    // Numbered after the lines, because post_line can add size rows and those need a bh too.
    key_sequence bh{"bh", "kc_tbmx"};
    if (!draw(bh)) return false;
    for (long i = 1; i <= sizes_.row_count(); ++i) {
        if (!take(bh)) return false;
        sizes_.set_item(i, "bh", bh.current);
    }
    return true;
}

// One line: its keys, the sending side of its goods and colours, then the
// receiving side, as the stock rules read the rows the earlier lines posted.
bool tbdj_save::post_line(long line, key_sequence& mxbh, key_sequence& code, key_sequence& spmc) {
    if (!take(mxbh)) return false;
    lines_.set_item(line, "mxbh", mxbh.current);
    lines_.set_item(line, "tbbh", tbbh_);
    const std::string b = trimmed(lines_.get_item(line, "barcode"));
    const std::int64_t q = lines_.get_item(line, "tbsl").long_or(0);

    stock_.transfer_goods_out(s_, b, q);
    auto found = sizes_of_.find(b);
    // A copy, so a row made below joins this line's list without changing sizes_of_.
    std::vector<long> rows = found == sizes_of_.end() ? std::vector<long>() : found->second;
    // A line with a quantity but no size rows gets one made, so that colour stock moves along with
    // goods stock.
    if (rows.empty() && q > 0)
        if (const long made = unsized_size_row(s_, b, q); made > 0) rows.push_back(made);
    for (long i : rows)
        stock_.transfer_colour_out(s_, b, sizes_.get_item(i, "color").string_or(""),
                                   base::slots_of(sizes_, i));
    if (!stock_.transfer_goods_in(s_, r_, b, q, code.current)) return used_up(code);
    for (long i : rows) {
        sizes_.set_item(i, "mxbh", mxbh.current);
        if (!stock_.transfer_colour_in(s_, r_, b, sizes_.get_item(i, "color").string_or(""),
                                       base::slots_of(sizes_, i), spmc.current))
            return used_up(spmc);
        // Advanced after every size row, as code is after every line: a line with three size rows
        // moves spmc on by three and code by one.
        spmc.advance();
    }
    code.advance();
    return true;
}

}  // namespace remove_lib
