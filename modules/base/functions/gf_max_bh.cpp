#include "modules/base/functions/gf_max_bh.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <array>

#include "runtime/core/convert.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/sql_text.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"

namespace base {

namespace {

constexpr std::size_t prefix_length = 8;

bool plain_code(std::string_view s, std::size_t max) {
    return s.size() <= max && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

bool digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string digest_prefix(std::string_view ckdm, std::string_view pos) {
    std::string text = std::string(ckdm) + '\x1f' + std::string(pos);
    std::array<unsigned char, EVP_MAX_MD_SIZE> d{};
    unsigned int n = 0;
    EVP_Digest(text.data(), text.size(), d.data(), &n, EVP_sha256(), nullptr);
    static constexpr char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string out = "#";
    for (int i = 0; i < 7; ++i) out += alphabet[d[static_cast<std::size_t>(i)] % 36];
    return out;
}

// A store code written in six characters, filled on the left with "0", says
// which store it is only if no other code fills to the same: "1", "01",
// "001" and "0001" all give "000001". So only codes of three characters
// ("001") and longer ones that do not begin with "0" ("1234", "A0001") are
// written so: no two of them fill alike.
bool fills_uniquely(std::string_view store) {
    return plain_code(store, 6) && (store.size() == 3 || (store.size() > 3 && store[0] != '0'));
}

}  // namespace

std::string key_prefix(std::string_view ckdm, std::string_view pos) {
    std::string store = rt::trim(ckdm), till = rt::trim(pos);
    if (fills_uniquely(store) && plain_code(till, 2))
        return rt::fill_left(store, 6, '0') + rt::fill_left(till, 2, '0');
    return digest_prefix(store, till);
}

void report_keys_used_up(std::string_view table) {
    rt::ui::message_box(box_title(), "表" + std::string(table) + "的编号已经用完，不能再增加记录!!!",
                        rt::ui::icon::exclamation);
}

std::string max_bh(rt::db::transaction& t, std::string_view column, std::string_view table, long width) {
    // Table and column names go into the statement's text, so only plain names pass.
    if (!rt::dw::plain_name(column) || !rt::dw::plain_name(table) || width < 1 || width > 9) return {};
    const std::string prefix = key_prefix(gs_ckdm, gs_pos);
    const std::string col(column);
    // The highest key of this prefix and length: a range of the key's own
    // index, read from its top, so that the cost does not grow with the table.
    std::vector<rt::value> row;
    long rc = t.select_into("SELECT " + col + " FROM " + std::string(table) + " WHERE " + col + " >= ? AND " +
                                col + " <= ? AND LENGTH(" + col + ") = ? ORDER BY " + col + " DESC LIMIT 1",
                            {prefix + std::string(std::size_t(width), '0'),
                             prefix + std::string(std::size_t(width), '9'), long(prefix_length) + width},
                            row);
    if (rc == rt::db::sql_error) return {};
    std::int64_t highest =
        rc == rt::db::sql_not_found ? 0 : rt::to_long_or_zero(rt::mid(row[0].string_or(""), 9));
    std::int64_t limit = 1;
    for (long i = 0; i < width; ++i) limit *= 10;
    if (highest + 1 >= limit) {
        report_keys_used_up(table);
        return {};
    }
    return prefix + rt::fill_left(std::to_string(highest + 1), width, '0');
}

std::string next_bh(std::string_view key) {
    if (key.size() <= prefix_length) return {};
    std::string_view serial = key.substr(prefix_length);
    if (!digits(serial) || serial.size() > 18) return {};
    std::string next = std::to_string(std::stoll(std::string(serial)) + 1);
    if (next.size() > serial.size()) return {};
    return std::string(key.substr(0, prefix_length)) + std::string(serial.size() - next.size(), '0') + next;
}

std::string attendance_number(std::string_view ckdm, std::string_view pos, std::string_view yymmdd,
                              long serial) {
    return key_prefix(ckdm, pos) + std::string(yymmdd) + rt::fill_left(std::to_string(serial), 4, '0');
}

namespace {

constexpr std::size_t till_length = 2, dated_length = 10;  // "yymmdd" and the serial

// The till of a number of the earlier form, and its date and serial.
bool earlier_form(std::string_view bh, std::string_view& till, std::string_view& dated) {
    if (bh.size() != till_length + dated_length || !digits(bh.substr(till_length))) return false;
    till = bh.substr(0, till_length);
    dated = bh.substr(till_length);
    return true;
}

}  // namespace

long attendance_serial(std::string_view bh, std::string_view ckdm, std::string_view pos,
                       std::string_view yymmdd) {
    std::string_view till, dated;
    std::string_view rest;
    if (earlier_form(bh, till, dated)) {
        if (till != rt::trim(pos)) return 0;
        rest = dated;
    } else {
        const std::string prefix = key_prefix(ckdm, pos);
        if (bh.size() != prefix.size() + dated_length || bh.substr(0, prefix.size()) != prefix) return 0;
        rest = bh.substr(prefix.size());
    }
    if (rest.substr(0, 6) != yymmdd || !digits(rest.substr(6))) return 0;
    return long(rt::to_long_or_zero(std::string(rest.substr(6))));
}

std::string attendance_number_of_store(std::string_view bh, std::string_view ckdm) {
    std::string_view till, dated;
    if (!earlier_form(bh, till, dated)) return {};
    return key_prefix(ckdm, till) + std::string(dated);
}

}  // namespace base

std::string gf_max_bh(std::string_view column, std::string_view table, long width) {
    return base::max_bh(sqlca, column, table, width);
}
