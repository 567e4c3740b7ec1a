/*
 * Reads numbers and dates from text and lays out numbers, dates and times by display formats. A
 * number format is parsed into digit places with literal text around them, and both overloads of
 * format_number then hand sign, whole digits and fraction digits to lay_out. A date or time format
 * is split into tokens, each "mm" is settled as month or minute, and render writes the tokens in
 * order. No state is kept between calls.
 */
#include "runtime/core/convert.hpp"

#include <cstdio>
#include <vector>

#include "runtime/core/text.hpp"

namespace rt {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// ---- number formats ------------------------------------------------------

struct number_format {
    std::string prefix, suffix;  // literal text around the digit places
    int min_whole = 1;           // a whole part of 0 still shows "0"
    bool grouped = false;
    int fixed_places = 0;     // "0" after the point
    int optional_places = 0;  // "#" after the point
};

bool is_place(char c) {
    return c == '#' || c == '0';
}

// Nothing for a format without digit places: the number is then shown plain.
std::optional<number_format> parse_format(std::string_view f) {
    std::size_t last = f.find_last_of("#0");
    if (last == std::string_view::npos) return std::nullopt;
    number_format nf;
    // The point counts as a start too, so ".00" has an empty prefix and keeps its two places. A
    // place was found above, so this search finds something at or before `last`.
    std::size_t first = f.find_first_of("#0.");
    nf.prefix = std::string(f.substr(0, first));
    nf.suffix = std::string(f.substr(last + 1));
    // For "#,##0.00" the body is the whole format: the whole part "#,##0" has one zero and a
    // comma, and the fraction gives two fixed places.
    std::string_view body = f.substr(first, last + 1 - first);
    std::size_t point = body.find('.');
    std::string_view whole = body.substr(0, point);
    int zeros = 0;
    for (char c : whole) {
        if (c == '0') ++zeros;
        if (c == ',') nf.grouped = true;
    }
    // Two or more zeros pad the whole part: "0000" shows 7 as "0007".
    nf.min_whole = zeros > 1 ? zeros : 1;
    if (point != std::string_view::npos) {
        for (char c : body.substr(point + 1)) {
            if (!is_place(c)) continue;
            // Places beyond the six a decimal holds would only ever show zeros.
            if (nf.fixed_places + nf.optional_places >= decimal::places) break;
            if (c == '0' && nf.optional_places == 0)
                ++nf.fixed_places;
            else
                ++nf.optional_places;
        }
    }
    return nf;
}

std::string group_by_three(const std::string& digits) {
    std::string out;
    std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes before a digit when the digits left, this one included, are a multiple of
        // three: in "1234567" that is at i = 1 (six left) and i = 4 (three left), giving
        // "1,234,567".
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Lays out a number given as its sign, whole digits and fraction digits (the
// fraction already rounded to the format's places).
std::string lay_out(const number_format& nf, bool negative, std::string whole, std::string frac) {
    while (frac.size() > static_cast<std::size_t>(nf.fixed_places) && frac.back() == '0') frac.pop_back();
    // Padding comes before grouping, so that the added zeros are grouped as well: 7 in "0,000"
    // becomes "0007" and then "0,007".
    if (whole.size() < static_cast<std::size_t>(nf.min_whole))
        whole.insert(0, static_cast<std::size_t>(nf.min_whole) - whole.size(), '0');
    // The sign stands before the literal prefix: -2.5 in "$0.00" gives "-$2.50".
    std::string out = negative ? "-" : "";
    out += nf.prefix;
    out += nf.grouped ? group_by_three(whole) : whole;
    // The point belongs to the fraction and goes when no fraction digit is left: 5 in "0.##" shows
    // as "5".
    if (!frac.empty()) out += '.' + frac;
    out += nf.suffix;
    return out;
}

// ---- date and time formats -----------------------------------------------

enum class field { none, year4, year2, month, minute, month_or_minute, day, hour, second };

// One piece of a format: a field, or with field::none the single byte in `literal` to copy.
struct token {
    field f = field::none;
    char literal = 0;
};

// Only `s` is folded to lower case, so `what` must be given in lower case.
bool starts_with_ci(std::string_view s, std::size_t i, std::string_view what) {
    if (i + what.size() > s.size()) return false;
    for (std::size_t k = 0; k < what.size(); ++k) {
        char c = s[i + k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != what[k]) return false;
    }
    return true;
}

std::vector<token> tokenize(std::string_view f) {
    // Tried in this order at each position: "yyyy" has to come before "yy", or a four-digit year
    // would be read as two short ones.
    static const struct {
        std::string_view text;
        field f;
    } fields[] = {{"yyyy", field::year4}, {"yy", field::year2}, {"mm", field::month_or_minute},
                  {"dd", field::day},     {"hh", field::hour},  {"ss", field::second}};
    std::vector<token> out;
    for (std::size_t i = 0; i < f.size();) {
        bool matched = false;
        for (auto& x : fields) {
            if (starts_with_ci(f, i, x.text)) {
                out.push_back({x.f, 0});
                i += x.text.size();
                matched = true;
                break;
            }
        }
        // Copied byte by byte, so text of several bytes per character comes out unchanged.
        if (!matched) out.push_back({field::none, f[i++]});
    }
    return out;
}

// Decides each "mm": minutes next to hours or seconds, else the month (or
// always minutes in a time-only format).
void resolve_mm(std::vector<token>& toks, bool time_only) {
    for (std::size_t i = 0; i < toks.size(); ++i) {
        if (toks[i].f != field::month_or_minute) continue;
        field prev = field::none, next = field::none;
        // Looks past the literals for the nearest field on each side. In "yyyy-mm-dd hh:mm:ss" the
        // first "mm" stands between year and day and becomes the month; the second follows the
        // hour and becomes minutes.
        for (std::size_t k = i; k-- > 0;)
            if (toks[k].f != field::none) {
                prev = toks[k].f;
                break;
            }
        for (std::size_t k = i + 1; k < toks.size(); ++k)
            if (toks[k].f != field::none) {
                next = toks[k].f;
                break;
            }
        toks[i].f = time_only || prev == field::hour || next == field::second ? field::minute : field::month;
    }
}

std::string two(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// Expects each "mm" to be settled already; one still open is shown as minutes. Callers with only a
// date or only a time pass a default value for the other half, and its fields show that default.
std::string render(const std::vector<token>& toks, const date& d, const time_of_day& t) {
    std::string out;
    for (const token& k : toks) {
        switch (k.f) {
            case field::none:
                out += k.literal;
                break;
            case field::year4: {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%04d", d.year);
                out += buf;
                break;
            }
            case field::year2:
                // The remainder of a negative year is negative in C++; adding 100 brings it back
                // into 0 to 99.
                out += two(((d.year % 100) + 100) % 100);
                break;
            case field::month:
                out += two(d.month);
                break;
            case field::day:
                out += two(d.day);
                break;
            case field::hour:
                out += two(t.hour);
                break;
            case field::minute:
            case field::month_or_minute:
                out += two(t.minute);
                break;
            case field::second:
                out += two(t.second);
                break;
        }
    }
    return out;
}

}  // namespace

bool is_number(std::string_view text) {
    text = trim_view(text);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    bool digit = false, point = false;
    for (char c : text) {
        if (is_digit(c)) {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // A sign or a point alone has no digit and fails here, while "5." and ".5" pass.
    return digit;
}

std::int64_t to_long_or_zero(std::string_view text) {
    if (!is_number(text)) return 0;
    text = trim_view(text);
    // is_number has passed, so the text is not empty once trimmed and holds only a sign, digits
    // and at most one point.
    bool negative = text.front() == '-';
    if (text.front() == '+' || text.front() == '-') text.remove_prefix(1);
    std::int64_t n = 0;
    for (char c : text) {
        if (c == '.') break;
        int digit = c - '0';
        // Digits are added with the sign already applied, so that the smallest 64-bit number can
        // be reached without overflowing first. "-12.7" runs through -1 and -12 and stops at the
        // point.
        if (__builtin_mul_overflow(n, 10, &n) || __builtin_add_overflow(n, negative ? -digit : digit, &n))
            return 0;
    }
    return n;
}

decimal to_decimal_or_zero(std::string_view text) {
    if (!is_number(text)) return {};
    return decimal::parse(text).value_or(decimal{});
}

std::int64_t truncate(decimal d) {
    return d.truncate();
}

std::optional<std::int64_t> truncate(const value& v) {
    switch (v.type()) {
        case value_type::long_:
        case value_type::decimal:
        case value_type::double_:
            return v.as_long();
        // Text gives nothing here even when it reads as a number; to_long_or_zero is the way for
        // that.
        default:
            return std::nullopt;
    }
}

std::string format_number(decimal d, std::string_view format) {
    auto parsed = parse_format(format);
    if (!parsed) return d.to_string();
    const number_format& nf = *parsed;
    int places = nf.fixed_places + nf.optional_places;
    // The rounding must come before the split, because it can carry into the whole part: 9.999 in
    // "0.00" becomes "10.00".
    std::string text = d.to_string(places);  // rounded half away from zero
    bool negative = !text.empty() && text.front() == '-';
    if (negative) text.erase(0, 1);
    std::size_t point = text.find('.');
    std::string whole = text.substr(0, point);
    std::string frac = point == std::string::npos ? "" : text.substr(point + 1);
    if (whole == "0") whole.clear();  // min_whole puts the zero back
    return lay_out(nf, negative, whole, frac);
}

std::string format_number(std::int64_t n, std::string_view format) {
    auto parsed = parse_format(format);
    if (!parsed) return std::to_string(n);
    const number_format& nf = *parsed;
    bool negative = n < 0;
    // Through unsigned, so that the smallest long has a magnitude too.
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    std::string whole = magnitude == 0 ? "" : std::to_string(magnitude);
    // A whole number has only zeros after the point, and lay_out would drop those in the optional
    // places, so just the fixed ones are passed.
    return lay_out(nf, negative, whole, std::string(static_cast<std::size_t>(nf.fixed_places), '0'));
}

std::string fill_left(std::string_view text, std::int64_t width, char fill) {
    std::int64_t n = len(text);
    std::string out;
    // Counts characters by len, not bytes. A width of zero or less adds nothing.
    if (n < width) out.assign(static_cast<std::size_t>(width - n), fill);
    out += text;
    return out;
}

std::string yyyymmdd(const date& d) {
    return d.yyyymmdd();
}
std::string hhmmss(const time_of_day& t) {
    return t.hhmmss();
}

std::string format_date(const date& d, std::string_view format) {
    auto toks = tokenize(format);
    // Without a time there is nothing to choose between: even beside "hh" or "ss" an "mm" is the
    // month here.
    for (auto& k : toks)
        if (k.f == field::month_or_minute) k.f = field::month;
    return render(toks, d, {});
}

std::string format_time(const time_of_day& t, std::string_view format) {
    auto toks = tokenize(format);
    resolve_mm(toks, true);
    return render(toks, {}, t);
}

std::string format_datetime(const datetime& dt, std::string_view format) {
    auto toks = tokenize(format);
    resolve_mm(toks, false);
    return render(toks, dt.date, dt.time);
}

std::optional<date> parse_date(std::string_view text) {
    return date::parse(text);
}
std::optional<time_of_day> parse_time(std::string_view text) {
    return time_of_day::parse(text);
}
std::optional<datetime> parse_datetime(std::string_view text) {
    return datetime::parse(text);
}
// Uses the same parser as parse_date, so text accepted here also parses there.
bool is_date(std::string_view text) {
    return date::parse(text).has_value();
}
bool is_time(std::string_view text) {
    return time_of_day::parse(text).has_value();
}

date relative_date(const date& d, std::int64_t n) {
    return d.add_days(n);
}
std::int64_t days_after(const date& from, const date& to) {
    // Works on day numbers, so month lengths and leap years need no care here.
    return to.serial() - from.serial();
}

}  // namespace rt
