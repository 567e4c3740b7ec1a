#include "modules/remove/transfer_out/typed_code.hpp"

#include <algorithm>

#include "modules/base/entry/lookups.hpp"
#include "runtime/core/convert.hpp"
#include "runtime/core/text.hpp"
#include "services/globals.hpp"

namespace remove_lib {

namespace {

// A width past any code's length cuts the same as a huge one; keeping widths
// small keeps their sums from overflowing, and a negative width means none.
std::int64_t width(std::string_view text) {
    return std::clamp<std::int64_t>(rt::to_long_or_zero(text), 0, 1'000'000);
}

std::string zero_fill(const std::string& code, std::int64_t to) {
    std::int64_t missing = to - rt::len(code);
    return missing > 0 ? std::string(std::size_t(missing), '0') + code : code;
}

// Rules "2", "3" and "5": hyphens removed, fixed fields from the left.
cut_code cut_fields(const std::string& rule, std::string_view xm02, const std::string& text) {
    const std::string t = rt::replace_all(text, "-", "");
    if (rule == "5") {
        auto w = field_widths(xm02, 4);
        return {rt::mid(t, 1, w[0]), rt::mid(t, w[0] + w[1] + 1, w[2]), true, rt::mid(t, w[0] + 1, w[1])};
    }
    auto w = field_widths(xm02, 3);
    // Rule "2": barcode, colour, size; rule "3": barcode, size, colour.
    std::int64_t start = rule == "2" ? w[0] + w[1] + 1 : w[0] + 1, size_width = rule == "2" ? w[2] : w[1];
    const std::string colour = rule == "2" ? rt::mid(t, w[0] + 1, w[1]) : rt::mid(t, w[0] + w[1] + 1, w[2]);
    return {rt::mid(t, 1, w[0]), zero_fill(rt::mid(t, start, size_width), size_width), true, colour};
}

// Rule "4": a barcode of W1 characters, perhaps with a size code of W2 after
// it, told apart by the code's length. A code of W1 + W2 + 1 characters is a
// barcode with one "-" in it; without a "-" it is taken whole, as the other
// lengths are, rather than cut down to its first character.
cut_code cut_by_length(std::string_view xm02, const std::string& text, bool whole) {
    auto w = field_widths(xm02, 2);
    const std::int64_t l = rt::len(text), hyphen = rt::pos(text, "-");
    cut_code c{text, "", true, ""};
    if (whole || l == w[0] || l == w[0] + 1) {
    } else if (l == w[0] + w[1]) {
        c = {rt::left(text, w[0]), rt::right(text, w[1]), true, ""};
    } else if (l == w[0] + w[1] + 1 && hyphen > 0) {
        c = {rt::left(text, hyphen + 1), rt::right(text, w[1]), true, ""};
    }
    c.size_code = zero_fill(c.size_code, w[1]);
    return c;
}

bool store_has_barcode(const std::string& ckdm, const std::string& barcode) {
    std::vector<rt::value> row;
    return sqlca.select_into("SELECT COUNT(code) FROM kc_spxx WHERE ckdm = ? AND barcode = ?",
                             {ckdm, barcode}, row) == rt::db::sql_ok &&
           row[0].long_or(0) > 0;
}

}  // namespace

std::vector<std::int64_t> field_widths(std::string_view xm02, std::size_t count) {
    std::vector<std::int64_t> w;
    std::string rest(xm02);
    for (std::size_t n = 1; n < count; ++n) {
        std::int64_t plus = rt::pos(rest, "+");
        if (plus == 0) {
            w.push_back(0);
            continue;
        }
        w.push_back(width(rt::left(rest, plus - 1)));
        rest = rt::mid(rest, plus + 1);
    }
    if (count > 0) w.push_back(width(rest));
    return w;
}

cut_code cut_typed_code(const std::string& rule, std::string_view xm02, std::string_view typed,
                        const std::function<bool(const std::string&)>& is_store_barcode) {
    const std::string text = rt::trim(typed);
    if (rule != "2" && rule != "3" && rule != "4" && rule != "5") return {text, "", false};
    const bool whole = is_store_barcode(text);
    if (rule == "4") return cut_by_length(xm02, text, whole);
    if (whole) return {text, "", false};
    return cut_fields(rule, xm02, text);
}

decoded_code decode_typed_code(std::string_view ckdm, std::string_view typed) {
    std::string rule, xm02;
    std::vector<rt::value> row;
    if (sqlca.select_into("SELECT xm01, xm02 FROM sys_option WHERE name = ?", {"条形码编码规则"}, row) ==
        rt::db::sql_ok) {
        rule = row[0].is_null() ? "1" : row[0].string_or("");
        xm02 = row[1].string_or("");
    }
    const std::string store(ckdm);
    cut_code c =
        cut_typed_code(rule, xm02, typed, [&](const std::string& t) { return store_has_barcode(store, t); });
    return {c.barcode, c.sized ? base::code_name("尺码", c.size_code) : std::string(),
            c.colour_code.empty() ? std::string() : base::code_name("颜色", c.colour_code)};
}

}  // namespace remove_lib
