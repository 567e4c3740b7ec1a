/*
 * Moves the goods of a transfer document from one store to another inside a single database
 * transaction. Stock for both stores is loaded first, then keys are drawn and each line is posted
 * against that stock, and only then are the document and stock rows written. The order matters:
 * posting needs the loaded stock, and writing sends what numbering and posting have set. A failing
 * stage leaves its step in failed_ and a text in error_ and returns at once, so run() can roll
 * back.
 */
#include "modules/remove/tbdj_save.hpp"

#include <algorithm>
#include <functional>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/gf_max_bh.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/datawindow.hpp"
#include "runtime/dw/row_view.hpp"

namespace remove_lib {

namespace {

std::string trimmed(const rt::value& v) {
    return rt::trim(v.string_or(""));
}

// The header's row: the form's current row, the first of a plain store.
long header_row(const rt::dw::datastore& header) {
    // A current row below 1 is raised to 1, so the header is still addressed when no row is
    // current.
    auto* dw = dynamic_cast<const rt::dw::datawindow*>(&header);
    return dw ? std::max(1L, dw->get_row()) : 1;
}

}  // namespace

// Both store codes are read here once; a later change of ckc or rkc in the header does not reach
// this object.
tbdj_save::tbdj_save(rt::db::transaction& t, rt::dw::datastore& header, rt::dw::datastore& lines,
                     rt::dw::datastore& sizes)
    : t_(t), header_(header), lines_(lines), sizes_(sizes), stock_(t) {
    s_ = trimmed(header_.get_item(header_row(header_), "ckc"));
    r_ = trimmed(header_.get_item(header_row(header_), "rkc"));
}

std::string tbdj_save::message(step s) {
    switch (s) {
        case step::stock_load:
        case step::goods:
            return "库存商品数据库更新失败，请再试更新一遍!!!";
        case step::colours:
            return "库存商品明细数据库更新失败，请再试更新一遍!!!";
        case step::keys:
        case step::header:
        case step::commit:
            return "盘点商品数据库更新失败，请再试更新一遍!!!";
        case step::lines:
        case step::sizes:
            return "盘点商品明细数据库更新失败，请再试更新一遍!!!";
        case step::keys_used_up:
        case step::none:
            break;
    }
    return {};
}

// Returns false so that callers can end with it directly. A text already in error_ is kept, which
// lets the stock's own message survive.
bool tbdj_save::fail(step s) {
    failed_ = s;
    if (error_.empty()) error_ = t_.sqlerrtext;
    return false;
}

tbdj_save::step tbdj_save::run() {
    if (!load_stock() || !number_and_post() || write() != step::none) {
        // This undoes the database work only: keys already set in the three datastores stay there
        // until another run overwrites them.
        t_.rollback();
        return failed_;
    }
    if (t_.commit() != rt::db::sql_ok) {
        // Taken before the rollback, which is a statement on the same transaction and could
        // replace the text.
        error_ = t_.sqlerrtext;
        failed_ = step::commit;
        t_.rollback();
    }
    return failed_;
}

// Each barcode is asked for once: lines with B2, B1, B2 load B1 and B2. Sorting comes first
// because unique drops only neighbouring duplicates.
bool tbdj_save::load_stock() {
    std::vector<std::string> barcodes;
    for (long n = 1; n <= lines_.row_count(); ++n) barcodes.push_back(trimmed(lines_.get_item(n, "barcode")));
    std::sort(barcodes.begin(), barcodes.end());
    barcodes.erase(std::unique(barcodes.begin(), barcodes.end()), barcodes.end());
    if (stock_.load({s_, r_}, barcodes) == 1) return true;
    error_ = stock_.last_error();
    return fail(step::stock_load);
}

void tbdj_save::key_sequence::advance() {
    if (!current.empty()) current = base::next_bh(current);
}

bool tbdj_save::draw(key_sequence& k, const char* column, const char* table) {
    k.table = table;
    k.current = base::max_bh(t_, column, table, 6);
    if (!k.current.empty()) return true;
    // An empty key has two causes, and sqlcode tells a failed query from a numbering with nothing
    // left.
    return fail(t_.sqlcode == rt::db::sql_error ? step::keys : step::keys_used_up);
}

void tbdj_save::show_sizes_of(const std::string& barcode) {
    int col = sizes_.column_index("barcode");
    if (col < 0) return;
    sizes_.set_filter(
        [col, barcode](const rt::dw::row_view& r) { return !r.is_null(col) && r.text(col) == barcode; });
    sizes_.filter();
}

bool tbdj_save::number_and_post() {
    key_sequence spmc, mxbh, code, tbbh;
    if (!draw(spmc, "bh", "kc_spmc") || !draw(tbbh, "tbbh", "kc_tbdj") || !draw(mxbh, "mxbh", "kc_tbsp") ||
        !draw(code, "code", "kc_spxx"))
        return false;
    tbbh_ = tbbh.current;
    header_.set_item(header_row(header_), "tbbh", tbbh_);
    sizes_.set_filter(nullptr);
    sizes_.filter();
    for (long n = 1; n <= lines_.row_count(); ++n)
        if (!post_line(n, mxbh, code, spmc)) return false;
    // The filter of the last line is still on; without clearing it only that barcode's size rows
    // would get a bh.
    sizes_.set_filter(nullptr);
    sizes_.filter();
    key_sequence bh;
    if (!draw(bh, "bh", "kc_tbmx")) return false;
    for (long i = 1; i <= sizes_.row_count(); ++i, bh.advance()) {
        // Tested before use, not after advancing: with three rows and three keys left, the third
        // advance empties current but the loop ends and succeeds. A fourth row would fail here.
        if (bh.current.empty()) {
            base::report_keys_used_up(bh.table);
            return fail(step::keys_used_up);
        }
        sizes_.set_item(i, "bh", bh.current);
    }
    return true;
}

// One line: its keys, the sending side of its goods and colours, then the
// receiving side, as the stock rules read the rows the earlier lines posted.
bool tbdj_save::post_line(long line, key_sequence& mxbh, key_sequence& code, key_sequence& spmc) {
    auto used_up = [this](const key_sequence& k) {
        base::report_keys_used_up(k.table);
        return fail(step::keys_used_up);
    };
    if (mxbh.current.empty()) return used_up(mxbh);
    lines_.set_item(line, "mxbh", mxbh.current);
    lines_.set_item(line, "tbbh", tbbh_);
    const std::string b = trimmed(lines_.get_item(line, "barcode"));
    const std::int64_t q = lines_.get_item(line, "tbsl").long_or(0);

    stock_.transfer_goods_out(s_, b, q);
    show_sizes_of(b);
    // Size column n goes to index n - 1, so columns 1 to 20 fill 0 to 19.
    auto slots_of = [this](long row) {
        size_slots m;
        for (int n = 1; n <= 20; ++n) m[std::size_t(n - 1)] = sizes_.get_item(row, base::slot(n));
        return m;
    };
    for (long i = 1; i <= sizes_.row_count(); ++i)
        stock_.transfer_colour_out(s_, b, sizes_.get_item(i, "color").string_or(""), slots_of(i));
    // Unlike mxbh, an empty code or spmc is not refused beforehand; a false return from the
    // posting is what counts as used up.
    if (!stock_.transfer_goods_in(s_, r_, b, q, code.current)) return used_up(code);
    for (long i = 1; i <= sizes_.row_count(); ++i, spmc.advance()) {
        sizes_.set_item(i, "mxbh", mxbh.current);
        if (!stock_.transfer_colour_in(s_, r_, b, sizes_.get_item(i, "color").string_or(""), slots_of(i),
                                       spmc.current))
            return used_up(spmc);
    }
    // Both keys move on once per line, while spmc moves on once per size row.
    mxbh.advance();
    code.advance();
    return true;
}

tbdj_save::step tbdj_save::write() {
    struct stage {
        step s;
        std::function<long()> update;
    };
    // The second argument false keeps the rows' update flags, so rows from a save that is rolled
    // back can be written again.
    const stage stages[] = {{step::header, [this] { return header_.update(true, false); }},
                            {step::lines, [this] { return lines_.update(true, false); }},
                            {step::sizes, [this] { return sizes_.update(true, false); }},
                            {step::goods, [this] { return stock_.update_goods(); }},
                            {step::colours, [this] { return stock_.update_colours(); }}};
    for (const stage& st : stages) {
        if (st.update() == 1) continue;
        error_ = st.s == step::goods || st.s == step::colours ? stock_.last_error() : t_.sqlerrtext;
        fail(st.s);
        return failed_;
    }
    return step::none;
}

}  // namespace remove_lib
