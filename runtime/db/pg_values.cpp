/*
 * Converts values between the program's types and the forms PostgreSQL uses on the wire. Results
 * are read by field_from_text or field_from_binary, which must give the same value for the same
 * column. Parameters go out as text through pg_params::fill, with the types type_sent names. Bulk
 * loads use the binary COPY format: start_copy_data begins the buffer, append_copy_row adds one
 * whole row or nothing, and end_copy_data closes the stream. Dates count from 1970-01-01 in the
 * program and from 2000-01-01 on the server, so both directions shift by server_epoch_days.
 */
#include "runtime/db/pg_values.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace rt::db::pg {

namespace {

// A zone offset ("+01", "-05:30") after the time part is dropped: the system
// keeps local times.
std::string_view without_zone(std::string_view s, std::size_t time_start) {
    // The search starts after the seconds so that the hyphens of a date are not taken for a sign:
    // 8 characters for "hh:mm:ss", 19 with a date before it. A fraction survives: "12:30:00.25+01"
    // gives "12:30:00.25".
    auto pos = s.find_first_of("+-", time_start);
    return pos == std::string_view::npos ? s : s.substr(0, pos);
}

std::uint16_t be16(const char* p) {
    // Plain char may be signed, and a byte such as 0xFF would then spread its sign over the upper
    // bits.
    auto u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(u[0] << 8 | u[1]);
}
std::uint32_t be32(const char* p) {
    return std::uint32_t(be16(p)) << 16 | be16(p + 2);
}
std::uint64_t be64(const char* p) {
    return std::uint64_t(be32(p)) << 32 | be32(p + 4);
}

// Wider than 64 bits because a digit of 9999 at weight 3 is already about 10^22 millionths, while
// an int64 ends near 9.2 * 10^18.
__extension__ typedef __int128 int128;

// Days from 1970-01-01 to 2000-01-01, the server's day 0.
constexpr std::int64_t server_epoch_days = 10957;
constexpr std::int64_t day_us = 86'400'000'000;

// Expects 0 <= us < day_us; the callers sort out 24:00:00 and negative remainders first.
// 45,296,000,007 gives 12:34:56.000007.
time_of_day time_of_us(std::int64_t us) {
    time_of_day t;
    t.microsecond = static_cast<int>(us % 1'000'000);
    std::int64_t s = us / 1'000'000;
    t.second = static_cast<int>(s % 60);
    t.minute = static_cast<int>(s / 60 % 60);
    t.hour = static_cast<int>(s / 3600);
    return t;
}

// A numeric in its binary form: digits of base 10000, the first worth
// 10000^weight. Read into a decimal as decimal::parse reads the same number's
// text (rounding half away from zero at the 7th place); a number that does not
// fit, and infinities, become a double, as their text does.
void numeric_from_binary(const char* p, int len, field& f) {
    // A value shorter than its header, or than the digits it announces below, leaves f as the
    // caller set it, which is null.
    if (len < 8) return;
    const int ndigits = be16(p);
    const int weight = static_cast<std::int16_t>(be16(p + 2));
    const std::uint16_t sign = be16(p + 4);
    if (len < 8 + 2 * ndigits) return;
    if (sign == 0xC000) return f.set_text("NaN");
    if (sign == 0xD000 || sign == 0xF000) return f.set_double(sign == 0xD000 ? HUGE_VAL : -HUGE_VAL);
    int128 units = 0;
    bool fits = true, round_up = false;
    for (int i = 0; i < ndigits; ++i) {
        const int d = be16(p + 8 + 2 * i);
        const int w = weight - i;
        if (w >= 4) {
            fits = false;  // 10^16 and more: past any decimal
        } else if (w >= -1) {
            // 12.5 arrives as digits 12 and 5000 with weight 0: 12 * 1,000,000 + 5000 * 100 =
            // 12,500,000 millionths.
            int128 m = 100;  // 10000^-1 in millionths
            for (int k = -1; k < w; ++k) m *= 10000;
            units += d * m;
        } else if (w == -2) {
            // This digit holds places 5 to 8. The first two are kept and the last two only decide
            // the rounding: 0.12345678 gives 123,400 + 56, and 78 rounds it up to 123,457. Later
            // digits cannot change that decision.
            units += d / 100;
            round_up = d % 100 >= 50;
        }
    }
    // Rounding comes before the sign is applied, so that a half moves away from zero for negative
    // numbers too.
    if (round_up) ++units;
    if (sign == 0x4000) units = -units;
    constexpr auto most = std::numeric_limits<std::int64_t>::max();
    if (fits && units <= most && units >= -most)
        return f.set_decimal(decimal::from_units(static_cast<std::int64_t>(units)));
    // The digits are summed again from the start, since units lacks those that were too large for
    // it.
    double approx = 0;
    for (int i = 0; i < ndigits; ++i) approx += be16(p + 8 + 2 * i) * std::pow(10000.0, weight - i);
    f.set_double(sign == 0x4000 ? -approx : approx);
}

// Gives the fewest digits that read back as the same double, so 0.1 is sent as 0.1 and no
// precision is lost.
std::string shortest(double d) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(d);
}

}  // namespace

// Makes one line of a message: a run of newlines and tabs becomes one space and trailing spaces
// go, so "a\n\tb\n" gives "a b". Null gives an empty string.
std::string tidy(const char* text) {
    std::string s;
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n' || *p == '\t') {
            if (!s.empty() && s.back() != ' ') s += ' ';
        } else {
            s += *p;
        }
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Only a state made of digits has a number: "23505" gives 23505, while "42P01", an empty state and
// null give -1.
long code_of_sqlstate(const char* state) {
    if (!state || !*state) return -1;
    long n = 0;
    for (const char* p = state; *p; ++p) {
        if (*p < '0' || *p > '9') return -1;
        n = n * 10 + (*p - '0');
    }
    return n;
}

column_info column_from_oid(const char* name, Oid oid, int mod) {
    column_info c;
    c.name = name ? name : "";
    // Only ASCII capitals change; the bytes of other UTF-8 characters pass through untouched.
    for (char& ch : c.name)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    switch (oid) {
        case oid_bool:
        case oid_int2:
        case oid_int4:
        case oid_int8:
        case oid_oid:
            c.type = value_type::long_;
            break;
        case oid_float4:
        case oid_float8:
            c.type = value_type::double_;
            break;
        case oid_numeric:
            c.type = value_type::decimal;
            // The modifier packs precision and scale and adds 4: numeric(10,2) has 655366, and
            // 655362 splits into 10 and 2. A column declared without them has -1 and keeps the
            // defaults.
            if (mod >= 4) {
                c.length = ((mod - 4) >> 16) & 0xffff;
                c.scale = (mod - 4) & 0xffff;
            }
            break;
        case oid_date:
            c.type = value_type::date;
            break;
        case oid_time:
        case oid_timetz:
            c.type = value_type::time;
            break;
        case oid_timestamp:
        case oid_timestamptz:
            c.type = value_type::datetime;
            break;
        case oid_bpchar:
        case oid_varchar:
            c.type = value_type::string;
            // The modifier is the declared length plus 4, so varchar(20) has 24.
            if (mod >= 4) c.length = mod - 4;
            break;
        default:
            c.type = value_type::string;
            break;
    }
    return c;
}

// The column's type chooses the parser, and text the parser refuses, such as a date of "infinity",
// is kept as a string instead of being lost. The strtod calls read up to a terminating zero, so s
// must be followed by one, as the values of PQgetvalue are.
void field_from_text(std::string_view s, Oid oid, value_type type, field& f) {
    switch (type) {
        case value_type::long_: {
            f.type = value_type::long_;
            if (oid == oid_bool) {
                f.whole = s == "t" ? 1 : 0;
                return;
            }
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), f.whole);
            // The whole text must be used up; a number with something after it falls through to
            // the string.
            if (ec == std::errc() && end == s.data() + s.size()) return;
            break;
        }
        case value_type::decimal:
            // A numeric too large for a decimal becomes a double. NaN stays text, as in
            // numeric_from_binary.
            if (auto d = decimal::parse(s)) return f.set_decimal(*d);
            if (s != "NaN") return f.set_double(std::strtod(s.data(), nullptr));
            break;
        case value_type::double_:
            return f.set_double(std::strtod(s.data(), nullptr));
        case value_type::date:
            if (auto d = rt::date::parse(s)) return f.set_date(*d);
            break;
        case value_type::time:
            if (auto t = time_of_day::parse(without_zone(s, 8))) return f.set_time(*t);
            break;
        case value_type::datetime:
            if (auto t = rt::datetime::parse(without_zone(s, 19))) return f.set_datetime(*t);
            break;
        default:
            break;
    }
    f.set_text(s);
}

// prepare_statement asks this for each result column. A type added here needs its own case in
// field_from_binary unless its binary form is its plain text, because the default there passes the
// bytes on as a string.
bool binary_readable(Oid oid) {
    switch (oid) {
        case oid_bool:
        case oid_int2:
        case oid_int4:
        case oid_int8:
        case oid_oid:
        case oid_float8:
        case oid_numeric:
        case oid_date:
        case oid_time:
        case oid_timestamp:
        case oid_text:
        case oid_name:
        case oid_unknown:
        case oid_bpchar:
        case oid_varchar:
            return true;
        default:
            return false;
    }
}

void field_from_binary(const char* p, int len, Oid oid, field& f) {
    // Set first so that a numeric with too few bytes comes out as null and not as the previous
    // row's value.
    f.type = value_type::null;
    switch (oid) {
        case oid_bool:
            return f.set_long(len > 0 && p[0] != 0);
        case oid_int2:
            return f.set_long(static_cast<std::int16_t>(be16(p)));
        case oid_int4:
            return f.set_long(static_cast<std::int32_t>(be32(p)));
        case oid_oid:
            // An oid is unsigned, so unlike int4 it is widened without a sign and stays positive
            // above 2^31.
            return f.set_long(be32(p));
        case oid_int8:
            return f.set_long(static_cast<std::int64_t>(be64(p)));
        case oid_float8:
            return f.set_double(std::bit_cast<double>(be64(p)));
        case oid_numeric:
            numeric_from_binary(p, len, f);
            return;
        case oid_date: {
            const auto days = static_cast<std::int32_t>(be32(p));
            // The two extreme values stand for the infinities and must be caught before the epoch
            // shift, which would make ordinary dates of them.
            if (days == std::numeric_limits<std::int32_t>::max() ||
                days == std::numeric_limits<std::int32_t>::min())
                return f.set_text(days > 0 ? "infinity" : "-infinity");
            return f.set_date(rt::date::from_serial(days + server_epoch_days));
        }
        case oid_time: {
            const auto us = static_cast<std::int64_t>(be64(p));
            // The server accepts 24:00:00 as a time of day, but time_of_us would give it hour 24,
            // so it is handed over as text.
            if (us >= day_us) return f.set_text("24:00:00");
            return f.set_time(time_of_us(us));
        }
        case oid_timestamp: {
            const auto us = static_cast<std::int64_t>(be64(p));
            if (us == std::numeric_limits<std::int64_t>::max() ||
                us == std::numeric_limits<std::int64_t>::min())
                return f.set_text(us > 0 ? "infinity" : "-infinity");
            std::int64_t days = us / day_us, rest = us % day_us;
            // Division rounds toward zero, so moments before 2000 leave a negative remainder. For
            // us = -1, days 0 and rest -1 become days -1 and the last microsecond of the day:
            // 1999-12-31 23:59:59.999999.
            if (rest < 0) rest += day_us, --days;
            return f.set_datetime({rt::date::from_serial(days + server_epoch_days), time_of_us(rest)});
        }
        default:
            return f.set_text(std::string_view(p, static_cast<std::size_t>(len)));
    }
}

// 0 leaves the type for the server to infer from the place in the statement; strings and nulls
// take this way. The results also enter the key of a prepared statement, so the same text with a
// null in place of a number is another statement.
Oid type_sent(const value_view& v) {
    switch (v.type()) {
        case value_type::long_:
            return oid_int8;
        case value_type::decimal:
            return oid_numeric;
        case value_type::double_:
            return oid_float8;
        case value_type::date:
            return oid_date;
        case value_type::time:
            return oid_time;
        case value_type::datetime:
            return oid_timestamp;
        default:
            return 0;
    }
}

void pg_params::fill(std::span<const value_view> params) {
    types.clear();
    values.clear();
    // Grown before the loop, since values keeps pointers into these strings and a later resize
    // could move them. The vector does not shrink, so its strings can be reused by the next call.
    // The pointers hold until then.
    if (texts.size() < params.size()) texts.resize(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        const value_view& v = params[i];
        types.push_back(type_sent(v));
        std::string& t = texts[i];
        switch (v.type()) {
            case value_type::null:
                t.clear();
                break;
            case value_type::string:
                t.assign(*v.if_text());
                break;
            case value_type::long_:
                t = std::to_string(*v.if_long());
                break;
            case value_type::decimal:
                t = v.if_decimal()->to_string();
                break;
            case value_type::double_:
                t = shortest(*v.if_double());
                break;
            case value_type::date:
                t = v.if_date()->iso();
                break;
            case value_type::time:
                t = v.if_time()->iso();
                break;
            case value_type::datetime:
                t = v.if_datetime()->iso();
                break;
        }
        // A null pointer means SQL NULL to libpq, which keeps it apart from an empty string.
        values.push_back(v.is_null() ? nullptr : t.c_str());
    }
}

namespace {

// Big-endian numbers, written through a pointer into room made before for
// the whole row: a COPY of many rows writes millions of them, and an append
// each costs a check of room and a call.
template <class T>
void put_big(char*& p, T n) {
    if constexpr (std::endian::native == std::endian::little) {
        if constexpr (sizeof n == 2)
            n = __builtin_bswap16(n);
        else if constexpr (sizeof n == 4)
            n = __builtin_bswap32(n);
        else
            n = __builtin_bswap64(n);
    }
    // Copied bytewise because p may stand at an unaligned address after a text field.
    std::memcpy(p, &n, sizeof n);
    p += sizeof n;
}
void put16(char*& p, std::uint16_t n) {
    put_big(p, n);
}
void put32(char*& p, std::uint32_t n) {
    put_big(p, n);
}
void put64(char*& p, std::uint64_t n) {
    put_big(p, n);
}

// A decimal as a numeric: digits of base 10000, the first worth
// 10000^weight, no leading or trailing zero digit; the display scale its own
// places (the column's modifier rounds and pads it as for an INSERT).
void put_numeric(char*& p, decimal d) {
    const bool negative = d.units() < 0;
    // The negation is done in 128 bits because the smallest int64 has no positive counterpart in
    // 64.
    const auto u = static_cast<std::uint64_t>(negative ? -int128(d.units()) : int128(d.units()));
    std::uint64_t whole = u / std::uint64_t(decimal::scale);
    // Two more places make the six of a decimal fill two groups of four. The largest value,
    // 99,999,900, fits in 32 bits.
    const auto frac8 = std::uint32_t(u % std::uint64_t(decimal::scale)) * 100;  // eight places
    std::uint16_t groups[8];
    int n_whole = 0;
    // The whole part is below 10^13 and takes at most four groups, so with the two of the fraction
    // the array has room.
    for (std::uint64_t w = whole; w > 0; w /= 10000) ++n_whole;
    for (int i = n_whole - 1; i >= 0; --i, whole /= 10000) groups[i] = std::uint16_t(whole % 10000);
    int n = n_whole;
    groups[n++] = std::uint16_t(frac8 / 10000);
    groups[n++] = std::uint16_t(frac8 % 10000);
    int first = 0, last = n;
    while (first < last && groups[first] == 0) ++first;
    while (last > first && groups[last - 1] == 0) --last;
    // The places the decimal's shortest text shows.
    int places = 0;
    // Zero must stay out of the loop, which would never end for it. For one half, 500000 loses
    // five zeros and leaves one place.
    if (std::uint32_t f = frac8 / 100; f != 0) {
        places = decimal::places;
        while (f % 10 == 0) f /= 10, --places;
    }
    const int ndigits = last - first;
    // Leading zero groups lower the weight. 12000.5 has groups 1, 2000, 5000 and weight 1; 0.00005
    // has the single group 5000 and weight -2.
    const int weight = ndigits == 0 ? 0 : n_whole - 1 - first;
    // Its length (four bytes), the four header fields and the digits, each
    // two bytes.
    put32(p, std::uint32_t(8 + 2 * ndigits));
    put16(p, std::uint16_t(ndigits));
    put16(p, std::uint16_t(std::int16_t(weight)));
    put16(p, ndigits && negative ? 0x4000 : 0x0000);
    put16(p, std::uint16_t(places));
    for (int i = first; i < last; ++i) put16(p, groups[i]);
}

// The most bytes a numeric takes: its length, the header and eight digits.
constexpr std::size_t numeric_room = 4 + 8 + 2 * 8;

// The inverse of time_of_us.
std::int64_t us_of(const time_of_day& t) {
    return ((std::int64_t(t.hour) * 60 + t.minute) * 60 + t.second) * 1'000'000 + t.microsecond;
}

}  // namespace

// Replaces whatever the buffer held, so it must come before the first row.
void start_copy_data(std::string& out) {
    // The signature, no flags, no header extension.
    static constexpr char header[] = "PGCOPY\n\377\r\n\0\0\0\0\0\0\0\0\0";
    // One less than sizeof leaves out the literal's own terminating zero; the 19 bytes sent are
    // the signature and two four-byte zeros.
    out.assign(header, sizeof header - 1);
}

void end_copy_data(std::string& out) {
    // A field count of -1 where the next row would begin marks the end of the data.
    out.append("\xff\xff", 2);
}

namespace {

// The most bytes a field of the value takes.
std::size_t copy_room(const value_view& v) {
    // Counts by the value alone, not the column. A numeric is the longest of the fields that are
    // not text, so its room also covers the eight-byte ones.
    const std::string_view* s = v.if_text();
    return 4 + (s ? s->size() : numeric_room);
}

// Writes the field's length and then its bytes in the column's own binary form, since binary COPY
// does no conversion between types. Returns false, with nothing written for this field, when the
// value cannot be given in that type.
bool put_copy_field(char*& out, const value_view& v, Oid oid) {
    if (v.is_null()) {
        // A length of -1 means null, and no bytes follow it.
        put32(out, 0xffffffffu);
        return true;
    }
    switch (oid) {
        case oid_text:
        case oid_varchar:
        case oid_bpchar: {
            const std::string_view* s = v.if_text();
            // The length is a signed 32-bit number on the wire.
            if (!s || s->size() > 0x7fffffff) return false;
            put32(out, std::uint32_t(s->size()));
            // An empty view may have a null data pointer, which memcpy must not be given.
            if (!s->empty()) std::memcpy(out, s->data(), s->size());
            out += s->size();
            return true;
        }
        case oid_int2:
        case oid_int4:
        case oid_int8: {
            std::optional<std::int64_t> n;
            if (auto l = v.if_long()) n = *l;
            // A decimal goes into an integer column only when it has no fraction: 5.000000 is
            // taken as 5, and 5.5 is refused.
            if (!n)
                if (auto d = v.if_decimal(); d && d->units() % decimal::scale == 0) n = d->truncate();
            if (!n) return false;
            if (oid == oid_int8) {
                put32(out, 8);
                put64(out, std::uint64_t(*n));
            } else if (oid == oid_int4) {
                // Checked before the cast, which would otherwise wrap silently. The int2 branch
                // does the same, so 40000 is refused there.
                if (*n < std::numeric_limits<std::int32_t>::min() ||
                    *n > std::numeric_limits<std::int32_t>::max())
                    return false;
                put32(out, 4);
                put32(out, std::uint32_t(std::int32_t(*n)));
            } else {
                if (*n < std::numeric_limits<std::int16_t>::min() ||
                    *n > std::numeric_limits<std::int16_t>::max())
                    return false;
                put32(out, 2);
                put16(out, std::uint16_t(std::int16_t(*n)));
            }
            return true;
        }
        case oid_numeric: {
            std::optional<decimal> d;
            if (auto e = v.if_decimal()) d = *e;
            // A whole number is turned into a decimal only if multiplying it by the scale stays
            // within int64, so up to 9,223,372,036,854 either side of zero.
            if (!d)
                if (auto n = v.if_long(); n &&
                                          *n <= std::numeric_limits<std::int64_t>::max() / decimal::scale &&
                                          *n >= std::numeric_limits<std::int64_t>::min() / decimal::scale)
                    d = decimal(*n);
            if (!d) return false;
            put_numeric(out, *d);
            return true;
        }
        case oid_float8: {
            // Whole numbers beyond 2^53 may be rounded to a nearby double.
            double x = 0;
            if (auto r = v.if_double())
                x = *r;
            else if (auto d = v.if_decimal())
                x = d->to_double();
            else if (auto n = v.if_long())
                x = double(*n);
            else
                return false;
            put32(out, 8);
            put64(out, std::bit_cast<std::uint64_t>(x));
            return true;
        }
        case oid_date: {
            const auto d = v.if_date();
            if (!d) return false;
            put32(out, 4);
            // The reverse of the shift in field_from_binary: 2000-01-02 has serial 10958 and is
            // sent as 1; earlier dates are negative.
            put32(out, std::uint32_t(std::int32_t(d->serial() - server_epoch_days)));
            return true;
        }
        case oid_time: {
            const auto t = v.if_time();
            if (!t) return false;
            put32(out, 8);
            put64(out, std::uint64_t(us_of(*t)));
            return true;
        }
        case oid_timestamp: {
            const auto t = v.if_datetime();
            if (!t) return false;
            put32(out, 8);
            // Before 2000 the days are negative while the time still counts forward: 1999-12-31
            // 23:59:59.999999 is -day_us + (day_us - 1) = -1.
            put64(out, std::uint64_t((t->date.serial() - server_epoch_days) * day_us + us_of(t->time)));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

// oids must hold a type for each value of the row, in the same order. On false the buffer is as it
// was before the call.
bool append_copy_row(std::string& out, std::span<const value_view> row, std::span<const Oid> oids) {
    if (row.size() > 0xffff) return false;
    // Starts with the two bytes of the field count.
    std::size_t room = 2;
    for (const value_view& v : row) room += copy_room(v);
    const std::size_t before = out.size();
    // Made once for the largest size the row can take, so the writers need no checks and p stays
    // valid through the loop.
    out.resize(before + room);
    char* p = out.data() + before;
    put16(p, std::uint16_t(row.size()));
    for (std::size_t i = 0; i < row.size(); ++i)
        if (!put_copy_field(p, row[i], oids[i])) {
            // Fields before the refused one are already written; cutting back to the old size
            // removes them, so the buffer holds whole rows only.
            out.resize(before);
            return false;
        }
    // Gives back the unused room: an int8 value reserves 32 bytes and writes 12.
    out.resize(std::size_t(p - out.data()));
    return true;
}

}  // namespace rt::db::pg
