/*
 * Reads, prints, converts, calculates with and compares dates, times, fixed-point decimals and the
 * value type that holds one of these, another number, a string or null. A decimal is a whole count
 * of units, scale of them to 1, and value arithmetic works on it in int128 and checks the range
 * before storing. The parse functions ignore blanks around the text and return nothing for what
 * they cannot read; the as_ functions build on them, and converted_to turns their failures into
 * null. The operators go through arith, which picks the wider numeric kind of the two operands.
 */
#include "runtime/core/value.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

namespace rt {

namespace {

// Holds the full product of two 64-bit numbers, so decimals can be multiplied or scaled before the
// range is tested; __extension__ quiets the pedantic warning about a non-standard type.
__extension__ typedef __int128 int128;

bool is_leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int days_in_month(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12, as it indexes the table; valid() tests the month before it calls this.
    return m == 2 && is_leap(y) ? 29 : days[m - 1];
}

// Reads exactly n digits at text[pos].
std::optional<int> digits(std::string_view text, std::size_t pos, std::size_t n) {
    // The length is tested first, so short text gives nothing; callers ask for at most 6 digits,
    // which an int holds.
    if (pos + n > text.size()) return std::nullopt;
    int v = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::int64_t pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// Divides with rounding half away from zero.
int128 div_round(int128 num, int128 den) {
    // 7 / 2 gives q = 3 and r = 1; twice 1 reaches 2, so the result is 4, and -7 / 2 gives -4. The
    // sign is taken from the operands because q is 0, without a sign, in a case such as -1 / 2.
    int128 q = num / den;
    int128 r = num % den;
    if (r < 0) r = -r;
    int128 d = den < 0 ? -den : den;
    if (2 * r >= d) q += ((num < 0) != (den < 0)) ? -1 : 1;
    return q;
}

bool fits(int128 v) {
    return v >= std::numeric_limits<std::int64_t>::min() && v <= std::numeric_limits<std::int64_t>::max();
}

// Decimal results of value arithmetic beyond the decimal's range give null, as
// whole-number overflow does, instead of wrapping around.
value decimal_result(int128 units) {
    if (!fits(units)) return {};
    return value(decimal::from_units(static_cast<std::int64_t>(units)));
}

}  // namespace

// ---- date -------------------------------------------------------------

bool date::valid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= days_in_month(year, month);
}

std::string date::yyyymmdd() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", year, month, day);
    return buf;
}

std::string date::iso() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

// Howard Hinnant's days-from-civil algorithm.
std::int64_t date::serial() const {
    // Years are counted from March here, so the leap day comes last and January and February
    // belong to the year before.
    int y = year - (month <= 2 ? 1 : 0);
    // An era is 400 years or 146097 days, after which the calendar repeats; the - 399 makes the
    // division round down for negative years.
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    unsigned mp = static_cast<unsigned>(month + (month > 2 ? -3 : 9));
    // (153 * mp + 2) / 5 is the number of days before month mp, with March as 0: 31 for April, 61
    // for May.
    unsigned doy = (153 * mp + 2) / 5 + static_cast<unsigned>(day) - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 puts day 0 at 1970-01-01: that date has era 4 and doe 135080, and 4 * 146097 + 135080
    // is 719468.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

date date::from_serial(std::int64_t z) {
    // Undoes serial step by step: z = 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, which
    // is 1 January of the year 1969 + 1.
    z += 719468;
    std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Taking out the leap days passed so far makes each year 365 days long, so that the division
    // finds the year within the era.
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    unsigned d = doy - (153 * mp + 2) / 5 + 1;
    unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return date{static_cast<int>(y + (m <= 2 ? 1 : 0)), static_cast<int>(m), static_cast<int>(d)};
}

date date::add_days(std::int64_t n) const {
    // Beyond this span no result can lie within the years 1 to 9999, and the
    // serial arithmetic stays far from overflow.
    constexpr std::int64_t span = 3'700'000;
    if (n > span || n < -span) return date{};
    date r = from_serial(serial() + n);
    // A sum outside the years 1 to 9999 gives date{}, as a step beyond the span does: one day
    // after 9999-12-31, for instance.
    return r.valid() ? r : date{};
}

std::optional<date> date::parse(std::string_view text) {
    text = trim_blanks(text);
    std::optional<int> y, m, d;
    // The length picks the form; any other length leaves y, m and d empty and fails below.
    // "2026-1-5" also has 8 characters but fails at its first "-", where a digit is needed;
    // typed() takes it.
    if (text.size() == 8) {
        y = digits(text, 0, 4), m = digits(text, 4, 2), d = digits(text, 6, 2);
    } else if (text.size() == 10 && (text[4] == '-' || text[4] == '/') && text[7] == text[4]) {
        y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
    }
    if (!y || !m || !d) return std::nullopt;
    date r{*y, *m, *d};
    if (!r.valid()) return std::nullopt;
    return r;
}

std::optional<date> date::typed(std::string_view text) {
    text = trim_blanks(text);
    int parts[3] = {0, 0, 0};
    int digits_in[3] = {0, 0, 0};
    int n = 0;
    char separator = 0;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') {
            // Eight digits at most keep parts[n] within an int.
            if (++digits_in[n] > 8) return std::nullopt;
            parts[n] = parts[n] * 10 + (ch - '0');
        } else if ((ch == '-' || ch == '/' || ch == '.') && (!separator || ch == separator) && n < 2) {
            // The first separator fixes the one allowed after it, and n stops at 2, which keeps
            // the indexes inside the three parts.
            separator = ch;
            ++n;
        } else {
            return std::nullopt;
        }
    }
    date d;
    // 20261230 splits into 20261230 / 10000 = 2026, 202612 % 100 = 12 and 20261230 % 100 = 30. The
    // separated form needs a year of 4 digits and a month and a day of 1 or 2.
    if (n == 0 && digits_in[0] == 8)
        d = {parts[0] / 10000, parts[0] / 100 % 100, parts[0] % 100};
    else if (n == 2 && digits_in[0] == 4 && digits_in[1] >= 1 && digits_in[1] <= 2 && digits_in[2] >= 1 &&
             digits_in[2] <= 2)
        d = {parts[0], parts[1], parts[2]};
    if (!d.valid()) return std::nullopt;
    return d;
}

// ---- time -------------------------------------------------------------

bool time_of_day::valid() const {
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 &&
           microsecond >= 0 && microsecond <= 999999;
}

std::string time_of_day::hhmmss() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", hour, minute, second);
    return buf;
}

std::string time_of_day::iso() const {
    char buf[24];
    // Microseconds appear only when there are any, and then as six digits, a form that parse reads
    // back.
    if (microsecond)
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%06d", hour, minute, second, microsecond);
    else
        std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
    return buf;
}

std::optional<time_of_day> time_of_day::parse(std::string_view text) {
    text = trim_blanks(text);
    std::optional<int> h, m, s;
    int us = 0;
    if (text.size() == 6) {
        h = digits(text, 0, 2), m = digits(text, 2, 2), s = digits(text, 4, 2);
    } else if (text.size() >= 8 && text[2] == ':' && text[5] == ':') {
        h = digits(text, 0, 2), m = digits(text, 3, 2), s = digits(text, 6, 2);
        if (text.size() > 8) {
            // After the seconds come a point and 1 to 6 digits; a bare point or a seventh digit is
            // refused.
            if (text[8] != '.' || text.size() == 9 || text.size() > 15) return std::nullopt;
            std::string frac(text.substr(9));
            // Padding on the right turns the digits into microseconds: ".25" becomes "250000".
            frac.resize(6, '0');
            auto f = digits(frac, 0, 6);
            if (!f) return std::nullopt;
            us = *f;
        }
    }
    if (!h || !m || !s) return std::nullopt;
    time_of_day r{*h, *m, *s, us};
    if (!r.valid()) return std::nullopt;
    return r;
}

// ---- datetime -----------------------------------------------------------

std::string datetime::iso() const {
    return date.iso() + " " + time.iso();
}

std::optional<datetime> datetime::parse(std::string_view text) {
    text = trim_blanks(text);
    if (text.size() == 14) {
        auto d = date::parse(text.substr(0, 8));
        auto t = time_of_day::parse(text.substr(8));
        if (d && t) return datetime{*d, *t};
        return std::nullopt;
    }
    // The least length, 19, is 10 for the date, 1 for the separator and 8 for "hh:mm:ss"; a longer
    // text carries a fraction that time_of_day::parse checks.
    if (text.size() >= 19 && (text[10] == ' ' || text[10] == 'T')) {
        auto d = date::parse(text.substr(0, 10));
        auto t = time_of_day::parse(text.substr(11));
        if (d && t) return datetime{*d, *t};
        return std::nullopt;
    }
    if (text.size() == 10) {  // a date alone is midnight of that day
        if (auto d = date::parse(text)) return datetime{*d, {}};
    }
    return std::nullopt;
}

// ---- decimal ------------------------------------------------------------

std::optional<decimal> decimal::parse(std::string_view text) {
    text = trim_blanks(text);
    if (text.empty()) return std::nullopt;
    // The sign is set aside until the end, so rounding acts on the magnitude and goes away from
    // zero for both signs.
    bool negative = false;
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int128 whole = 0, frac = 0;
    int frac_digits = 0;
    bool any = false, round_up = false, in_frac = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.') {
            if (in_frac) return std::nullopt;
            in_frac = true;
            continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        any = true;
        if (!in_frac) {
            whole = whole * 10 + (c - '0');
            // Tested after each digit, so that whole cannot overflow int128 however long the text
            // is.
            if (whole > std::numeric_limits<std::int64_t>::max() / scale) return std::nullopt;
        } else if (frac_digits < places) {
            frac = frac * 10 + (c - '0');
            ++frac_digits;
        } else if (frac_digits == places) {
            // Only the first digit beyond places decides the rounding; the rest are still checked
            // to be digits.
            round_up = c >= '5';
            ++frac_digits;  // later digits no longer matter
        }
    }
    // A digit must appear on at least one side of the point: "5." and ".5" are read, "." and "-"
    // are not.
    if (!any) return std::nullopt;
    // Fills the fraction up to places digits, so that ".5" counts as five tenths and not as five
    // units. frac_digits is places + 1 after a rounding digit, hence the min.
    for (int i = std::min(frac_digits, places); i < places; ++i) frac *= 10;
    // Rounding up a fraction of nines carries into the whole part by itself, since both are one
    // count of units; fits() then catches a sum past the limit.
    int128 units = whole * scale + frac + (round_up ? 1 : 0);
    if (negative) units = -units;
    if (!fits(units)) return std::nullopt;
    return from_units(static_cast<std::int64_t>(units));
}

decimal decimal::from_double(double d) {
    return from_units(static_cast<std::int64_t>(std::llround(d * static_cast<double>(scale))));
}

decimal decimal::round(int n) const {
    if (n >= places) return *this;
    if (n < 0) n = 0;
    // step is the number of units in the last digit kept. Rounding 2.345 to n = 2 divides it into
    // 234.5 steps, rounds to 235 and multiplies back to 2.35.
    std::int64_t step = pow10(places - n);
    return from_units(static_cast<std::int64_t>(div_round(units_, step) * step));
}

std::string decimal::to_string() const {
    // Printed with all its places first; zeros are then cut from the end until another digit or
    // the point stops the loop, so 100 keeps its own zeros.
    std::string s = to_string(places);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string decimal::to_string(int n) const {
    if (n < 0) n = 0;
    if (n > places) n = places;
    // Rounded before the sign is read, so that -0.4 with n = 0 prints as "0" and not "-0".
    int128 u = round(n).units_;
    bool negative = u < 0;
    // Negated as int128 because the lowest 64-bit number has no positive counterpart.
    if (negative) u = -u;
    std::int64_t whole = static_cast<std::int64_t>(u / scale);
    std::int64_t frac = static_cast<std::int64_t>(u % scale) / pow10(places - n);
    std::string s = negative && u != 0 ? "-" : "";
    s += std::to_string(whole);
    if (n > 0) {
        std::string f = std::to_string(frac);
        s += '.';
        // Restores the leading zeros of the fraction: 0.05 with n = 2 has frac 5 and needs one "0"
        // before it.
        s.append(static_cast<std::size_t>(n) - f.size(), '0');
        s += f;
    }
    return s;
}

decimal decimal::operator*(decimal o) const {
    // Both factors carry scale, so the product carries it twice and one is divided out.
    return from_units(static_cast<std::int64_t>(div_round(static_cast<int128>(units_) * o.units_, scale)));
}

std::optional<decimal> decimal::divided_by(decimal o) const {
    if (o.units_ == 0) return std::nullopt;
    // Multiplied by scale first, since dividing units by units alone would cancel it and lose the
    // fraction.
    int128 q = div_round(static_cast<int128>(units_) * scale, o.units_);
    if (!fits(q)) return std::nullopt;
    return from_units(static_cast<std::int64_t>(q));
}

// ---- value --------------------------------------------------------------

const char* to_string(value_type t) {
    switch (t) {
        case value_type::null:
            return "null";
        case value_type::string:
            return "string";
        case value_type::long_:
            return "long";
        case value_type::decimal:
            return "decimal";
        case value_type::double_:
            return "double";
        case value_type::date:
            return "date";
        case value_type::time:
            return "time";
        case value_type::datetime:
            return "datetime";
    }
    return "?";
}

// The if_ functions return the content only when it is of exactly that kind and convert nothing;
// the as_ functions below convert.
std::optional<std::int64_t> value::if_long() const {
    if (auto p = std::get_if<std::int64_t>(&v_)) return *p;
    return std::nullopt;
}
std::optional<decimal> value::if_decimal() const {
    if (auto p = std::get_if<rt::decimal>(&v_)) return *p;
    return std::nullopt;
}
std::optional<double> value::if_double() const {
    if (auto p = std::get_if<double>(&v_)) return *p;
    return std::nullopt;
}
std::optional<date> value::if_date() const {
    if (auto p = std::get_if<rt::date>(&v_)) return *p;
    return std::nullopt;
}
std::optional<time_of_day> value::if_time() const {
    if (auto p = std::get_if<time_of_day>(&v_)) return *p;
    return std::nullopt;
}
std::optional<datetime> value::if_datetime() const {
    if (auto p = std::get_if<rt::datetime>(&v_)) return *p;
    return std::nullopt;
}

namespace {
std::string double_text(double d) {
    char buf[64];
    // 15 significant digits hide the binary remainder: 0.1 + 0.2 prints as 0.3.
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}
}  // namespace

std::optional<std::string> value::as_string() const {
    switch (type()) {
        case value_type::null:
            return std::nullopt;
        case value_type::string:
            return std::get<std::string>(v_);
        case value_type::long_:
            return std::to_string(std::get<std::int64_t>(v_));
        case value_type::decimal:
            return std::get<rt::decimal>(v_).to_string();
        case value_type::double_:
            return double_text(std::get<double>(v_));
        case value_type::date:
            return std::get<rt::date>(v_).iso();
        case value_type::time:
            return std::get<time_of_day>(v_).iso();
        case value_type::datetime:
            return std::get<rt::datetime>(v_).iso();
    }
    return std::nullopt;
}

std::optional<std::int64_t> value::as_long() const {
    switch (type()) {
        case value_type::long_:
            return std::get<std::int64_t>(v_);
        case value_type::decimal:
            return std::get<rt::decimal>(v_).truncate();
        case value_type::double_: {
            double d = std::get<double>(v_);
            // Tested before the cast, which is undefined for a number outside 64 bits; 2^63 is
            // about 9.22e18. NaN and the infinities give nothing too.
            if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
            return static_cast<std::int64_t>(d);
        }
        case value_type::string: {
            // Text is read as a decimal, so it may have a fraction, and a number beyond the
            // decimal's range gives nothing.
            auto d = rt::decimal::parse(std::get<std::string>(v_));
            if (!d) return std::nullopt;
            return d->truncate();
        }
        default:
            return std::nullopt;
    }
}

std::optional<decimal> value::as_decimal() const {
    switch (type()) {
        case value_type::long_: {
            int128 u = static_cast<int128>(std::get<std::int64_t>(v_)) * rt::decimal::scale;
            if (!fits(u)) return std::nullopt;
            return rt::decimal::from_units(static_cast<std::int64_t>(u));
        }
        case value_type::decimal:
            return std::get<rt::decimal>(v_);
        case value_type::double_: {
            double d = std::get<double>(v_);
            // from_double multiplies by scale and rounds to 64 bits, so the range is tested before
            // it is called.
            if (!std::isfinite(d) || std::fabs(d) >= 9.2e12) return std::nullopt;
            return rt::decimal::from_double(d);
        }
        case value_type::string:
            return rt::decimal::parse(std::get<std::string>(v_));
        default:
            return std::nullopt;
    }
}

std::optional<double> value::as_double() const {
    switch (type()) {
        case value_type::long_:
            return static_cast<double>(std::get<std::int64_t>(v_));
        case value_type::decimal:
            return std::get<rt::decimal>(v_).to_double();
        case value_type::double_:
            return std::get<double>(v_);
        case value_type::string: {
            const std::string& s = std::get<std::string>(v_);
            std::string_view t = trim_blanks(s);
            if (t.empty()) return std::nullopt;
            double d = 0;
            auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
            // The number must fill the whole text: "12abc" is refused. An exponent as in "1e3" is
            // accepted, unlike in decimal::parse.
            if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
            return d;
        }
        default:
            return std::nullopt;
    }
}

std::optional<date> value::as_date() const {
    switch (type()) {
        case value_type::date:
            return std::get<rt::date>(v_);
        case value_type::datetime:
            return std::get<rt::datetime>(v_).date;
        case value_type::string: {
            const std::string& s = std::get<std::string>(v_);
            // Both readers are needed: datetime::parse does not take "yyyymmdd" alone, and
            // date::parse does not take a text with a time.
            if (auto d = rt::date::parse(s)) return d;
            if (auto dt = rt::datetime::parse(s)) return dt->date;
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

std::optional<time_of_day> value::as_time() const {
    switch (type()) {
        case value_type::time:
            return std::get<time_of_day>(v_);
        case value_type::datetime:
            return std::get<rt::datetime>(v_).time;
        case value_type::string:
            return time_of_day::parse(std::get<std::string>(v_));
        default:
            return std::nullopt;
    }
}

std::optional<datetime> value::as_datetime() const {
    switch (type()) {
        case value_type::datetime:
            return std::get<rt::datetime>(v_);
        case value_type::date:
            return rt::datetime{std::get<rt::date>(v_), {}};
        case value_type::string:
            return rt::datetime::parse(std::get<std::string>(v_));
        default:
            return std::nullopt;
    }
}

std::string value::string_or(std::string_view fallback) const {
    auto s = as_string();
    return s ? *s : std::string(fallback);
}
std::int64_t value::long_or(std::int64_t fallback) const {
    return as_long().value_or(fallback);
}
decimal value::decimal_or(rt::decimal fallback) const {
    return as_decimal().value_or(fallback);
}

value value::converted_to(value_type t) const {
    // A conversion that fails gives null, so the result is either of kind t or null.
    switch (t) {
        case value_type::null:
            return {};
        case value_type::string: {
            auto s = as_string();
            return s ? value(*s) : value();
        }
        case value_type::long_: {
            auto n = as_long();
            return n ? value(static_cast<long long>(*n)) : value();
        }
        case value_type::decimal: {
            auto d = as_decimal();
            return d ? value(*d) : value();
        }
        case value_type::double_: {
            auto d = as_double();
            return d ? value(*d) : value();
        }
        case value_type::date: {
            auto d = as_date();
            return d ? value(*d) : value();
        }
        case value_type::time: {
            auto d = as_time();
            return d ? value(*d) : value();
        }
        case value_type::datetime: {
            auto d = as_datetime();
            return d ? value(*d) : value();
        }
    }
    return {};
}

value_view::value_view(const value& v) {
    switch (v.type()) {
        case value_type::null:
            break;
        case value_type::string:
            // This borrows the characters, so the view must not be used after the string is
            // changed or gone; the other kinds are copied.
            v_ = std::string_view(*v.if_string());
            break;
        case value_type::long_:
            v_ = *v.if_long();
            break;
        case value_type::decimal:
            v_ = *v.if_decimal();
            break;
        case value_type::double_:
            v_ = *v.if_double();
            break;
        case value_type::date:
            v_ = *v.if_date();
            break;
        case value_type::time:
            v_ = *v.if_time();
            break;
        case value_type::datetime:
            v_ = *v.if_datetime();
            break;
    }
}

value value_view::to_value() const {
    // A viewed string is copied into the new value, which then no longer depends on the source.
    return std::visit(
        [](const auto& x) -> value {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return value();
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return value(static_cast<long long>(x));
            else
                return value(x);
        },
        v_);
}

std::string value::debug_string() const {
    return is_null() ? "NULL" : *as_string();
}

namespace {

bool is_number(value_type t) {
    return t == value_type::long_ || t == value_type::decimal || t == value_type::double_;
}

// The numeric kind two operands combine into: long < decimal < double.
value_type wider(value_type a, value_type b) {
    if (a == value_type::double_ || b == value_type::double_) return value_type::double_;
    if (a == value_type::decimal || b == value_type::decimal) return value_type::decimal;
    return value_type::long_;
}

template <class LongOp, class DecOp, class DblOp>
value arith(const value& a, const value& b, LongOp lop, DecOp dop, DblOp fop) {
    // Strings are not read as numbers here: "5" + 1 is null.
    if (a.is_null() || b.is_null() || !is_number(a.type()) || !is_number(b.type())) return {};
    switch (wider(a.type(), b.type())) {
        case value_type::long_:
            return lop(*a.if_long(), *b.if_long());
        case value_type::decimal: {
            auto x = a.as_decimal(), y = b.as_decimal();
            // A long operand may be too large for the decimal's range, and then the result is
            // null.
            if (!x || !y) return {};
            return dop(*x, *y);
        }
        default:
            return fop(*a.as_double(), *b.as_double());
    }
}

}  // namespace

value operator+(const value& a, const value& b) {
    return arith(
        a, b,
        [](std::int64_t x, std::int64_t y) {
            std::int64_t r;
            return __builtin_add_overflow(x, y, &r) ? value() : value(static_cast<long long>(r));
        },
        [](decimal x, decimal y) { return decimal_result(static_cast<int128>(x.units()) + y.units()); },
        [](double x, double y) { return value(x + y); });
}

value operator-(const value& a, const value& b) {
    return arith(
        a, b,
        [](std::int64_t x, std::int64_t y) {
            std::int64_t r;
            return __builtin_sub_overflow(x, y, &r) ? value() : value(static_cast<long long>(r));
        },
        [](decimal x, decimal y) { return decimal_result(static_cast<int128>(x.units()) - y.units()); },
        [](double x, double y) { return value(x - y); });
}

value operator*(const value& a, const value& b) {
    return arith(
        a, b,
        [](std::int64_t x, std::int64_t y) {
            std::int64_t r;
            return __builtin_mul_overflow(x, y, &r) ? value() : value(static_cast<long long>(r));
        },
        [](decimal x, decimal y) {
            // The product is scaled back before its range is tested, so only the final result has
            // to fit.
            return decimal_result(div_round(static_cast<int128>(x.units()) * y.units(), decimal::scale));
        },
        [](double x, double y) { return value(x * y); });
}

value operator/(const value& a, const value& b) {
    // Whole numbers divide exactly, as decimals, so 7 / 2 is 3.5.
    return arith(
        a, b,
        [](std::int64_t x, std::int64_t y) {
            // Beyond the decimal's range the quotient is null, like overflow.
            auto dx = value(static_cast<long long>(x)).as_decimal();
            auto dy = value(static_cast<long long>(y)).as_decimal();
            if (!dx || !dy) return value();
            // divided_by gives nothing for a zero divisor, so x / 0 is null; 6 / 3 is the decimal
            // 2, not a long.
            auto q = dx->divided_by(*dy);
            return q ? value(*q) : value();
        },
        [](decimal x, decimal y) {
            auto q = x.divided_by(y);
            return q ? value(*q) : value();
        },
        [](double x, double y) { return y == 0 ? value() : value(x / y); });
}

std::strong_ordering compare(const value& a, const value& b) {
    if (a.is_null() || b.is_null()) {
        // Null sorts before every other value and equals null, which gives it a fixed place in a
        // sort.
        if (a.is_null() && b.is_null()) return std::strong_ordering::equal;
        return a.is_null() ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    value_type ta = a.type(), tb = b.type();
    if (is_number(ta) && is_number(tb)) {
        if (ta == value_type::double_ || tb == value_type::double_) {
            double x = *a.as_double(), y = *b.as_double();
            if (x < y) return std::strong_ordering::less;
            if (x > y) return std::strong_ordering::greater;
            return std::strong_ordering::equal;
        }
        // Two longs are compared as they are, which stays exact where a double or a decimal could
        // not hold them.
        if (ta == value_type::long_ && tb == value_type::long_) return *a.if_long() <=> *b.if_long();
        auto x = a.as_decimal(), y = b.as_decimal();
        if (x && y) return *x <=> *y;
        // Here one operand is a long beyond the decimal's range, so it cannot equal the decimal on
        // the other side, and equal is not among the results.
        return *a.as_double() < *b.as_double() ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    if (ta != tb) {
        // A date against a datetime compares by time; anything else by type.
        auto da = a.as_datetime(), db = b.as_datetime();
        // A date counts as midnight here. Strings are left out even when they read as dates, so a
        // string against a date is ordered by kind.
        if (da && db && ta != value_type::string && tb != value_type::string) return *da <=> *db;
        return static_cast<int>(ta) <=> static_cast<int>(tb);
    }
    switch (ta) {
        case value_type::string: {
            // Compares bytes, so the case of letters counts; for UTF-8 text this is also code
            // point order.
            int c = a.if_string()->compare(*b.if_string());
            return c < 0 ? std::strong_ordering::less
                         : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
        }
        case value_type::date:
            return *a.if_date() <=> *b.if_date();
        case value_type::time:
            return *a.if_time() <=> *b.if_time();
        case value_type::datetime:
            return *a.if_datetime() <=> *b.if_datetime();
        default:
            return std::strong_ordering::equal;
    }
}

}  // namespace rt
