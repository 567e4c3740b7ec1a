/*
 * Builds the text of a transfer slip from the header, goods lines and size rows in memory, and
 * writes it to the direct-print port. print() asks for the port first and has text() compose the
 * copy only when there is one. text() lays out heading, body, total and remarks in paper order;
 * body() adds the goods rows and the sum. For each goods line narrow_to() refilters the shared
 * size datastore, so its filter changes as a side effect.
 */
#include "modules/remove/transfer_out/dcdj_slip.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/slip/slip_printer.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/row_view.hpp"

namespace remove_lib {

namespace {

using text_or_null = std::optional<std::string>;
using base::slip_blanks;
using base::slip_field;
using base::slip_text;

// "yyyymmdd" as "yyyy-mm-dd".
std::string shown_date(const std::string& d) {
    return rt::dashed_day(d);
}

}  // namespace

// The datastores and the transaction are held by reference and must outlive the slip; the header
// row is fixed here.
dcdj_slip::dcdj_slip(rt::db::transaction& t, const rt::dw::datastore& header, long header_row,
                     const rt::dw::datastore& lines, rt::dw::datastore& sizes, bool never_saved)
    : t_(t), header_(header), h_(header_row), lines_(lines), sizes_(sizes), never_saved_(never_saved) {}

std::int64_t dcdj_slip::width(const std::string& s) {
    return base::slip_width(s);
}

void dcdj_slip::print() {
    if (auto port = base::direct_print_port(t_)) base::write_port(*port, text());
}

std::vector<std::string> dcdj_slip::text() {
    std::vector<std::string> out;
    // A null line is dropped whole, while an empty string still takes a line on the paper.
    auto put = [&out](const text_or_null& line) {
        if (line) out.push_back(*line);
    };
    auto item = [this](const char* c) { return slip_text(header_.get_item(h_, c)); };
    const text_or_null number = item("dcbh"), from = item("dcdh"), to = item("jsdh"), day = item("dcrq");
    const std::string handler = item("jsr").value_or(""), delivery = item("shy").value_or("");
    text_or_null route, date;
    if (from && to) route = "调拔：" + *from + " 店 至 " + *to + " 店";
    if (day) date = shown_date(*day);

    put(slip_blanks(14) + "调 拔 单 据");
    if (route) put(slip_blanks((40 - width(*route)) / 2) + *route);
    put(base::slip_blank_line);
    // The 8 is the columns of "NO:" (3) and "日期:" (5). A 12-column number and a 10-column date
    // leave 10 blanks, filling 40.
    if (number && date)
        put("NO:" + *number + slip_blanks(40 - width(*date) - width(*number) - 8) + "日期:" + *date);
    put(base::slip_rule);
    put("     货  号    品牌     颜色  尺码  数量");
    std::int64_t total = 0;
    // Must run before the total line is composed, since it does the summing.
    body(out, total);
    put(base::slip_rule);
    const std::string t = std::to_string(total);
    // The label takes 5 columns and the padded number 33, so the total ends at column 38 whatever
    // its digits.
    put("合计:" + slip_blanks(33 - width(t)) + t);
    put("经手人:" + slip_field(handler, 16) + "送货员:" + delivery);
    put(base::slip_rule);

    base::append_remark_lines(item("bz").value_or(""), out);
    for (int i = 0; i < 6; ++i) put(base::slip_blank_line);
    return out;
}

void dcdj_slip::narrow_to(long line, const std::string& store) {
    int c = sizes_.column_index("ckdm"), b = sizes_.column_index("barcode"), m = sizes_.column_index("mxbh");
    if (never_saved_) {
        const std::string barcode = rt::trim(lines_.get_item(line, "barcode").string_or(""));
        // The filter stays installed after this method returns, so it captures its values by copy.
        sizes_.set_filter([=](const rt::dw::row_view& r) {
            return !r.is_null(c) && !r.is_null(b) && r.text(c) == store && r.text(b) == barcode;
        });
    } else {
        const std::string mxbh = rt::trim(lines_.get_item(line, "mxbh").string_or(""));
        sizes_.set_filter([=](const rt::dw::row_view& r) { return !r.is_null(m) && r.text(m) == mxbh; });
    }
    sizes_.filter();
}

// A body line per colour and size with pieces: goods number, brand, colour,
// size name, quantity. A line without a barcode matches no size rows.
void dcdj_slip::body(std::vector<std::string>& out, std::int64_t& total) {
    const std::string store = header_.get_item(h_, "dcdh").string_or("");
    rt::dw::datastore names("dw_storage_size_list");
    names.set_transaction(t_);
    for (long line = 1; line <= lines_.row_count(); ++line) {
        const std::string barcode = rt::trim(lines_.get_item(line, "barcode").string_or(""));
        const std::string sphh = lines_.get_item(line, "sphh").string_or("");
        const std::string brand = lines_.get_item(line, "brand").string_or("");
        narrow_to(line, store);
        // The goods' size names at the sending store, read once per line.
        long named = -1;
        for (long i = 1; i <= sizes_.row_count(); ++i) {
            const text_or_null colour = slip_text(sizes_.get_item(i, "color"));
            for (int n = 1; n <= base::size_slot_count; ++n) {
                const std::int64_t q = sizes_.get_item(i, base::slot(n)).long_or(0);
                // Null counts as 0; zero and negative quantities neither print nor enter the
                // total.
                if (q < 1) continue;
                // Lines without pieces cost no query. A result of 0 is kept too, and the size then
                // prints blank.
                if (named < 0) named = names.retrieve({store, barcode});
                const std::string size = named > 0 ? names.get_item(named, base::slot(n)).string_or("") : "";
                if (colour)
                    out.push_back(slip_field(sphh, 15) + slip_field(brand, 8) + slip_field(*colour, 8) +
                                  slip_field(size, 6) + std::to_string(q));
                total += q;
            }
        }
    }
}

}  // namespace remove_lib
