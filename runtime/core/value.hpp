// Values of items, variables and SQL parameters: null-able text, whole numbers,
// exact decimals, doubles, dates, times and datetimes.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace rt {

// A calendar date. The default date (0000-00-00) is "no date"; valid() says
// whether the three parts name a real day of the Gregorian calendar.
struct date {
    int year = 0;
    int month = 0;
    int day = 0;

    bool valid() const;
    // "yyyymmdd", the form in which the system stores dates as text.
    std::string yyyymmdd() const;
    // "yyyy-mm-dd".
    std::string iso() const;
    // Days since 1970-01-01 (negative before); only for valid dates.
    std::int64_t serial() const;
    static date from_serial(std::int64_t days);
    // The date n days later (earlier for negative n); a result outside the
    // years 1 to 9999 is the invalid date{}.
    date add_days(std::int64_t n) const;
    // Parses "yyyymmdd", "yyyy-mm-dd" and "yyyy/mm/dd"; nothing for anything else
    // or for a day that does not exist.
    static std::optional<date> parse(std::string_view text);
    // A day as people write it: "yyyymmdd", or the year's four digits, the
    // month and the day (one or two digits each) joined by "-", "/" or "."
    // alike ("2026-1-5"), blanks around allowed; nothing for anything else or
    // for a day that does not exist.
    static std::optional<date> typed(std::string_view text);

    auto operator<=>(const date&) const = default;
};

struct time_of_day {
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;

    bool valid() const;
    // "hhmmss", the form in which the system stores times as text.
    std::string hhmmss() const;
    // "hh:mm:ss".
    std::string iso() const;
    // Parses "hhmmss", "hh:mm:ss" and "hh:mm:ss.ffffff".
    static std::optional<time_of_day> parse(std::string_view text);

    auto operator<=>(const time_of_day&) const = default;
};

struct datetime {
    rt::date date;
    time_of_day time;

    bool valid() const { return date.valid() && time.valid(); }
    // "yyyy-mm-dd hh:mm:ss" (with ".ffffff" when there are microseconds).
    std::string iso() const;
    // Parses "yyyy-mm-dd hh:mm:ss[.ffffff]" (a "T" may stand for the blank) and
    // "yyyymmddhhmmss".
    static std::optional<datetime> parse(std::string_view text);

    auto operator<=>(const datetime&) const = default;
};

// An exact decimal number with six places, held as a scaled 64-bit integer:
// money and prices never pass through binary floating point. The range is
// about ±9.2 × 10^12, far beyond any amount of a store chain.
class decimal {
  public:
    static constexpr int places = 6;
    static constexpr std::int64_t scale = 1'000'000;

    constexpr decimal() = default;
    constexpr decimal(std::int64_t whole) : units_(whole * scale) {}  // NOLINT: implicit on purpose
    static constexpr decimal from_units(std::int64_t units) {
        decimal d;
        d.units_ = units;
        return d;
    }
    // Parses "-12", "12.5", "+0.25", ".5"; more than six places round half away
    // from zero. Nothing for text that is not a number or is out of range.
    static std::optional<decimal> parse(std::string_view text);
    // The nearest decimal to a double (rounded half away from zero at six places).
    static decimal from_double(double d);

    constexpr std::int64_t units() const { return units_; }
    double to_double() const { return static_cast<double>(units_) / scale; }
    // Truncation toward zero: 2.7 gives 2, -2.7 gives -2.
    std::int64_t truncate() const { return units_ / scale; }
    // Rounded to n places (0..6), half away from zero.
    decimal round(int n) const;
    // Shortest text without trailing zeros: "12", "12.5", "-0.25".
    std::string to_string() const;
    // Exactly n places: to_string(2) of 12.5 is "12.50".
    std::string to_string(int n) const;

    decimal operator-() const { return from_units(-units_); }
    decimal operator+(decimal o) const { return from_units(units_ + o.units_); }
    decimal operator-(decimal o) const { return from_units(units_ - o.units_); }
    decimal operator*(decimal o) const;
    // Division rounds half away from zero at six places; division by zero gives
    // nothing.
    std::optional<decimal> divided_by(decimal o) const;
    decimal& operator+=(decimal o) { return *this = *this + o; }
    decimal& operator-=(decimal o) { return *this = *this - o; }

    auto operator<=>(const decimal&) const = default;

  private:
    std::int64_t units_ = 0;
};

enum class value_type { null, string, long_, decimal, double_, date, time, datetime };

const char* to_string(value_type t);

// A value that may be null. Arithmetic with a null operand gives null, as the
// runtime's scripts expect; conversions that fail give nothing rather than
// throwing.
class value {
  public:
    value() = default;
    value(std::nullptr_t) {}
    value(std::string s) : v_(std::move(s)) {}
    value(std::string_view s) : v_(std::string(s)) {}
    value(const char* s) {  // a null pointer is a null value
        if (s) v_ = std::string(s);
    }
    value(int n) : v_(static_cast<std::int64_t>(n)) {}
    value(long n) : v_(static_cast<std::int64_t>(n)) {}
    value(long long n) : v_(static_cast<std::int64_t>(n)) {}
    value(decimal d) : v_(d) {}
    value(double d) : v_(d) {}
    value(rt::date d) : v_(d) {}
    value(time_of_day t) : v_(t) {}
    value(rt::datetime t) : v_(t) {}

    value_type type() const { return static_cast<value_type>(v_.index()); }
    bool is_null() const { return v_.index() == 0; }

    // Exact accessors: the stored alternative, or nothing.
    const std::string* if_string() const { return std::get_if<std::string>(&v_); }
    std::optional<std::int64_t> if_long() const;
    std::optional<rt::decimal> if_decimal() const;
    std::optional<double> if_double() const;
    std::optional<rt::date> if_date() const;
    std::optional<time_of_day> if_time() const;
    std::optional<rt::datetime> if_datetime() const;

    // Converting accessors, as scripts convert: nothing for null or for a
    // value that does not convert (text that is not a number, say).
    std::optional<std::string> as_string() const;
    std::optional<std::int64_t> as_long() const;  // decimals and doubles truncate toward zero
    std::optional<rt::decimal> as_decimal() const;
    std::optional<double> as_double() const;
    std::optional<rt::date> as_date() const;
    std::optional<time_of_day> as_time() const;
    std::optional<rt::datetime> as_datetime() const;

    // Converting accessors with a fallback for null or a failed conversion.
    std::string string_or(std::string_view fallback = "") const;
    std::int64_t long_or(std::int64_t fallback = 0) const;
    rt::decimal decimal_or(rt::decimal fallback = {}) const;

    // The value converted to type t, or null when it does not convert.
    value converted_to(value_type t) const;

    // Text for messages and debugging: "NULL" for null.
    std::string debug_string() const;

    // Same type and same content (null equals null). For SQL-like comparison
    // use compare().
    bool operator==(const value& o) const { return v_ == o.v_; }

    // Orders two values: numbers by value across long, decimal and double,
    // text by bytes (UTF-8 keeps code point order), dates and times by time.
    // Null sorts before everything. Values of unrelated types order by type.
    friend std::strong_ordering compare(const value& a, const value& b);

  private:
    std::variant<std::monostate, std::string, std::int64_t, rt::decimal, double, rt::date, time_of_day,
                 rt::datetime>
        v_;
};

// A value as a statement's parameter sees it, without owning it: numbers,
// dates and times held, a text as its bytes where they are kept (a value's
// string, a packed row's item), which stay put until the statement has run.
// Binding from views lets rows hand their items to the drivers without making
// a value of each.
class value_view {
  public:
    value_view() = default;
    value_view(const value& v);  // NOLINT: implicit on purpose
    value_view(std::string_view s) : v_(s) {}
    value_view(int n) : v_(static_cast<std::int64_t>(n)) {}
    value_view(long n) : v_(static_cast<std::int64_t>(n)) {}
    value_view(long long n) : v_(static_cast<std::int64_t>(n)) {}
    value_view(decimal d) : v_(d) {}
    value_view(double d) : v_(d) {}
    value_view(rt::date d) : v_(d) {}
    value_view(time_of_day t) : v_(t) {}
    value_view(rt::datetime t) : v_(t) {}

    // The same order of types as value's.
    value_type type() const { return static_cast<value_type>(v_.index()); }
    bool is_null() const { return v_.index() == 0; }
    const std::string_view* if_text() const { return std::get_if<std::string_view>(&v_); }
    const std::int64_t* if_long() const { return std::get_if<std::int64_t>(&v_); }
    const rt::decimal* if_decimal() const { return std::get_if<rt::decimal>(&v_); }
    const double* if_double() const { return std::get_if<double>(&v_); }
    const rt::date* if_date() const { return std::get_if<rt::date>(&v_); }
    const time_of_day* if_time() const { return std::get_if<time_of_day>(&v_); }
    const rt::datetime* if_datetime() const { return std::get_if<rt::datetime>(&v_); }

    // A value of its own holding the same.
    value to_value() const;

  private:
    std::variant<std::monostate, std::string_view, std::int64_t, rt::decimal, double, rt::date, time_of_day,
                 rt::datetime>
        v_;
};

// Arithmetic as scripts do it: null in, null out. long op long stays long;
// with a decimal the result is decimal; with a double it is double. Text and
// dates do not add (null). Division by zero gives null.
value operator+(const value& a, const value& b);
value operator-(const value& a, const value& b);
value operator*(const value& a, const value& b);
value operator/(const value& a, const value& b);

}  // namespace rt
