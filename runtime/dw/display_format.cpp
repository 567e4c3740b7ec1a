/*
 * Turns a value into the text shown for it, choosing by the format string: empty, a date, a time
 * or a number pattern. format_value is the entry; it leaves number patterns to number_style_of and
 * format_number, and what fits no case comes out as plain text.
 */
#include "runtime/dw/display_format.hpp"

#include <cctype>

#include "runtime/core/text.hpp"

namespace rt::dw {

namespace {

// True for an empty text, so the caller checks the length itself. isdigit needs the cast, as a
// negative char is undefined for it.
bool all_digits(std::string_view s) {
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string group_thousands(const std::string& s) {
    std::size_t start = s[0] == '-' ? 1 : 0;
    std::size_t point = s.find('.');
    std::size_t int_end = point == std::string::npos ? s.size() : point;
    std::string out = s.substr(0, start);
    for (std::size_t i = start; i < int_end; ++i) {
        // A comma goes in wherever a multiple of three digits remains, but not before the first
        // digit: "-1234567.5" becomes "-1,234,567.5" and "-123" stays.
        if (i > start && (int_end - i) % 3 == 0) out += ',';
        out += s[i];
    }
    return out + s.substr(int_end);
}

}  // namespace

std::string format_number(const value& v, int places, bool thousands) {
    auto d = v.as_decimal();
    // A value that is no number is shown as its text.
    if (!d) return v.string_or("");
    std::string s = d->round(places).to_string(places);
    return thousands ? group_thousands(s) : s;
}

// "#,##0.00" gives 2 places with separators; a single character outside "#,0." rejects the format.
std::optional<number_style> number_style_of(std::string_view format) {
    if (format.empty() || format.find_first_not_of("#,0.") != std::string_view::npos) return std::nullopt;
    const std::size_t point = format.find('.');
    return number_style{.places = point == std::string_view::npos ? 0 : int(format.size() - point - 1),
                        .thousands = format.find(',') != std::string_view::npos};
}

std::string format_value(const value& v, std::string_view format) {
    if (v.is_null()) return "";
    if (format.empty()) {
        if (auto d = v.if_date()) return d->iso();
        if (auto dt = v.if_datetime()) return dt->iso();
        if (auto t = v.if_time()) return t->iso();
        return v.string_or("");
    }
    if (format == "yyyy-mm-dd") {
        // A day kept in another form than yyyymmdd (typed before the field
        // took dates in) shows as the day it names.
        if (auto s = v.if_string()) {
            if (auto d = rt::date::typed(*s)) return d->iso();
            // Eight digits that name no day are still dashed.
            if (s->size() == 8 && all_digits(*s)) return rt::dashed_day(*s);
            return *s;
        }
        if (auto d = v.as_date()) return d->iso();
        return v.string_or("");
    }
    if (format == "hh:mm:ss") {
        // Eight characters are exactly hh:mm:ss; a fraction of a second is cut off.
        if (auto t = v.as_time()) return t->iso().substr(0, 8);
        return v.string_or("");
    }
    if (auto n = number_style_of(format)) return format_number(v, n->places, n->thousands);
    return v.string_or("");
}

}  // namespace rt::dw
