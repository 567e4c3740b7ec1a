#include "modules/order/entry/order_save.hpp"

#include "modules/base/functions/script_helpers.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"

namespace order_lib {

namespace {

using rt::value;

using base::trimmed;

void unfiltered(rt::dw::datastore& ds) {
    ds.set_filter(nullptr);
    ds.filter();
}

}  // namespace

order_save::order_save(rt::db::transaction& t, rt::dw::datastore& header, rt::dw::datastore& lines,
                       rt::dw::datastore& sizes)
    : document_save(t), header_(header), lines_(lines), sizes_(sizes) {}

bool order_save::belongs(const value& size_barcode, const value& line_barcode) {
    return !size_barcode.is_null() && trimmed(size_barcode) == trimmed(line_barcode);
}

std::string order_save::message(step s) {
    switch (s) {
        case step::header:
        case step::commit:
            return "采购单数据库更新失败，请再试更新一遍!!!";
        case step::lines:
            return "采购商品明细数据库更新失败，请再试更新一遍!!!";
        case step::sizes:
            return "采购单尺码数据库更新失败，请再试更新一遍!!!";
        case step::number_taken:
            return "采购编号不能重复，请重新输入!!!";
        default:
            return shared_message(s);
    }
}

void order_save::after_commit() {
    for (rt::dw::datastore* ds : {&header_, &lines_, &sizes_}) ds->reset_update();
}

// Size rows left behind by a line whose goods changed or was refused: a new
// one would go out without keys, a stored one would stay behind its line.
void order_save::drop_size_rows_of_no_line() {
    for (long s = sizes_.row_count(); s >= 1; --s) {
        const value barcode = sizes_.get_item(s, "barcode");
        bool carried = false;
        for (long n = 1; n <= lines_.row_count() && !carried; ++n)
            carried = belongs(barcode, lines_.get_item(n, "barcode"));
        if (!carried) sizes_.delete_row(s);
    }
}

// No other order is stored under the number, with or without blanks around
// it: the number the header was read with is its own ("modify"). The
// headers read are those of the number with anything after it and those
// beginning with a blank, through the key's index.
bool order_save::number_free(const value& ddbh) {
    const long h = header_row(header_);
    const rt::dw::row_status st = header_.get_row_status(h);
    const bool stored = st == rt::dw::row_status::not_modified || st == rt::dw::row_status::data_modified;
    const std::string own =
        stored ? header_.get_item(h, "ddbh", rt::dw::buffer::primary, true).string_or("") : "";
    const std::string bare = ddbh.string_or("");
    const std::vector<value> params = {value(bare), value(bare + "!")};
    auto cur =
        t_.open_cursor("SELECT ddbh FROM dd_dingdan WHERE (ddbh >= ? AND ddbh < ?) OR ddbh < '!'", params);
    if (!cur) return fail(step::header);
    while (cur->fetch()) {
        const std::string held = cur->get(0).string_or("");
        if ((!stored || held != own) && rt::trim(held) == bare) {
            error_ = "another order holds the number";
            return fail(step::number_taken);
        }
    }
    if (t_.sqlcode == rt::db::sql_error) return fail(step::header);
    return true;
}

bool order_save::number_and_post() {
    // A key source that cannot be read fails with the message of the
    // table's write.
    key_sequence lines{"spbh", "dd_spxx", step::lines}, sizes{"mxbh", "dd_spmx", step::sizes};
    const long h0 = header_row(header_);
    if (!number_free(trimmed(header_.get_item(h0, "ddbh")))) return false;
    if (!draw(lines) || !draw(sizes)) return false;
    unfiltered(lines_);
    unfiltered(sizes_);
    drop_size_rows_of_no_line();
    const long h = header_row(header_);
    // One number for the whole order: the header is stored under the number
    // its lines carry, without the blanks around it (a stored header taking
    // it in place), so that no other order's lines or deletion can meet it.
    const value ddbh = trimmed(header_.get_item(h, "ddbh"));
    if (!(header_.get_item(h, "ddbh") == ddbh)) header_.set_item(h, "ddbh", ddbh);
    for (long n = 1; n <= lines_.row_count(); ++n) {
        if (!take(lines)) return false;
        const std::string spbh = lines.current;
        lines_.set_item(n, "spbh", spbh);
        lines_.set_item(n, "ddbh", ddbh);
        for (const char* c : {"ckdm", "riqi", "cjdm", "yqdhr"}) lines_.set_item(n, c, header_.get_item(h, c));
        const value barcode = lines_.get_item(n, "barcode");
        for (long s = 1; s <= sizes_.row_count(); ++s) {
            if (!belongs(sizes_.get_item(s, "barcode"), barcode)) continue;
            if (!take(sizes)) return false;
            sizes_.set_item(s, "mxbh", sizes.current);
            sizes_.set_item(s, "ddbh", ddbh);
            for (const char* c : {"cjdm", "ckdm", "yqdhr", "riqi"})
                sizes_.set_item(s, c, header_.get_item(h, c));
            sizes_.set_item(s, "spbh", spbh);
            for (const char* c : {"sphh", "name"}) sizes_.set_item(s, c, lines_.get_item(n, c));
        }
    }
    return true;
}

order_save::step order_save::write() {
    const step failed =
        write_in_order({{step::header, header_}, {step::lines, lines_}, {step::sizes, sizes_}});
    if (failed != step::header || !t_.duplicate_key()) return failed;
    // Another computer stored an order of this number meanwhile.
    fail(step::number_taken);
    return step::number_taken;
}

}  // namespace order_lib
