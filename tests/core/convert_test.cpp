/*
 * Checks the conversions between text, numbers, dates and times, mostly through tables of inputs
 * and expected results. Input that cannot be converted has to give a defined result, which is 0
 * for the or_zero functions, an empty result for the parsers and an invalid date for day
 * arithmetic. Some cases chain several functions, since numbering a record takes a text apart,
 * counts it up and pads it again.
 */
#include "runtime/core/convert.hpp"

#include <gtest/gtest.h>

#include <limits>

#include "runtime/core/text.hpp"

using rt::date;
using rt::decimal;
using rt::value;

namespace {

// The parse result is dereferenced unchecked, so this is only for literals that are valid
// decimals.
decimal dec(const char* text) {
    return *decimal::parse(text);
}

TEST(Convert, WholeNumbersFromTextGiveZeroForNonNumbers) {
    struct {
        const char* text;
        bool number;
        std::int64_t whole;
    } cases[] = {
        {"12", true, 12},
        {" 7 ", true, 7},
        {"09", true, 9},
        {"+5", true, 5},
        {"-2.7", true, -2},
        {"2.7", true, 2},
        {".5", true, 0},
        {"9223372036854775807", true, std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", true, std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", true, 0},  // out of range
        {"", false, 0},
        {"   ", false, 0},
        {"abc", false, 0},
        {"12abc", false, 0},
        {"1e3", false, 0},
        {"1,000", false, 0},
        {"1.2.3", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"\xFF", false, 0},
    };
    // Both functions are checked for each text because a result of 0 is ambiguous: "abc" and
    // 9223372036854775808 both convert to 0, yet is_number accepts the second.
    for (auto& c : cases) {
        EXPECT_EQ(rt::is_number(c.text), c.number) << c.text;
        EXPECT_EQ(rt::to_long_or_zero(c.text), c.whole) << c.text;
    }
    EXPECT_EQ(rt::to_decimal_or_zero("12.345"), dec("12.345"));
    EXPECT_EQ(rt::to_decimal_or_zero("x"), decimal(0));
    // Seventeen nines are digits throughout and still give 0, so a number too large for the
    // decimal type ends like text that is no number.
    EXPECT_EQ(rt::to_decimal_or_zero("99999999999999999"), decimal(0));
}

TEST(Convert, TruncatesTowardZero) {
    EXPECT_EQ(rt::truncate(dec("2.7")), 2);
    EXPECT_EQ(rt::truncate(dec("-2.7")), -2);
    EXPECT_EQ(rt::truncate(value(dec("-2.7"))), -2);
    EXPECT_EQ(rt::truncate(value(2.9)), 2);
    EXPECT_EQ(rt::truncate(value(-2.9)), -2);
    EXPECT_EQ(rt::truncate(value(5)), 5);
    EXPECT_FALSE(rt::truncate(value()));
    EXPECT_FALSE(rt::truncate(value("3")));  // text is not a number value
    // 1e300 lies far beyond a 64-bit integer, so the result has to be empty rather than a wrapped
    // or clamped number.
    EXPECT_FALSE(rt::truncate(value(1e300)));
}

TEST(Convert, DecimalDisplayFormats) {
    struct {
        const char* number;
        const char* format;
        const char* text;
    } cases[] = {
        {"1234.5", "#########.00", "1234.50"},
        {"1234.567", "#########.00", "1234.57"},
        {"0", "#########.00", "0.00"},
        {"0.5", "#########.00", "0.50"},
        {"-0.5", "#########.00", "-0.50"},
        {"-0.001", "0.00", "0.00"},  // rounds to zero: no minus sign
        {"2.005", "0.00", "2.01"},   // half away from zero
        {"-2.005", "0.00", "-2.01"},
        {"8", "#########", "8"},
        {"0", "#########", "0"},
        {"2.5", "#########", "3"},
        {"1234567.891", "#,##0.00", "1,234,567.89"},
        {"-1234.5", "#,##0.00", "-1,234.50"},
        {"123", "#,##0", "123"},
        {"1234567", "#########", "1234567"},     // no separators unless asked
        {"12345678901", "####", "12345678901"},  // more digits than places: all shown
        {"5.5", "00.00", "05.50"},
        {"1.5", "0.##", "1.5"},
        {"1", "0.##", "1"},
        {"1.25", "0.0#", "1.25"},
        {"1.2", "0.0#", "1.2"},
        {"3.14159", "", "3.14159"},
        {"3.14159", "General", "3.14159"},  // no digit places: shown plain
        {"12", "¥#,##0.00元", "¥12.00元"},
    };
    for (auto& c : cases)
        EXPECT_EQ(rt::format_number(dec(c.number), c.format), c.text) << c.number << " " << c.format;
}

TEST(Convert, WholeNumberDisplayFormats) {
    EXPECT_EQ(rt::format_number(std::int64_t{8}, "#########"), "8");
    EXPECT_EQ(rt::format_number(std::int64_t{0}, "#########"), "0");
    EXPECT_EQ(rt::format_number(std::int64_t{-42}, "#########.00"), "-42.00");
    EXPECT_EQ(rt::format_number(std::int64_t{1234567}, "#,##0.##"), "1,234,567");
    // The smallest 64-bit integer has no positive counterpart in its own type, so a formatter that
    // simply negated it before grouping the digits would overflow here.
    EXPECT_EQ(rt::format_number(std::numeric_limits<std::int64_t>::min(), "#,##0"),
              "-9,223,372,036,854,775,808");
    EXPECT_EQ(rt::format_number(std::int64_t{5}, ""), "5");
}

TEST(Convert, FillLeftKeepsLongerTextWhole) {
    EXPECT_EQ(rt::fill_left("7", 2, '0'), "07");
    EXPECT_EQ(rt::fill_left("10", 2, '0'), "10");
    EXPECT_EQ(rt::fill_left("100", 2, '0'), "100");
    EXPECT_EQ(rt::fill_left("", 6, '0'), "000000");
    // The character takes three bytes in UTF-8, so counting bytes would find the width already
    // reached and add no blanks.
    EXPECT_EQ(rt::fill_left("中", 3, ' '), "  中");  // width counts characters
    // A negative width has to mean no padding; converted to an unsigned count it would become
    // enormous.
    EXPECT_EQ(rt::fill_left("x", -1, '0'), "x");

    // The POS number rule: the highest number plus one, two digits at least;
    // text that is not a number counts as 0.
    struct {
        const char* highest;
        const char* next;
    } pos[] = {{"0", "01"}, {"09", "10"}, {"99", "100"}, {"x", "01"}, {"", "01"}};
    for (auto& p : pos)
        EXPECT_EQ(rt::fill_left(std::to_string(rt::to_long_or_zero(p.highest) + 1), 2, '0'), p.next)
            << p.highest;

    // Advancing a key: eight characters of prefix, six-digit serial plus one.
    std::string key = "AB123456999999";
    // Reading the serial as a number loses its leading zeros and fill_left restores them, so
    // 000041 would become 42 and then 000042. Here 999999 plus one is 1000000, which is already
    // wider than six, and the key grows from 14 to 15 characters.
    std::string next =
        rt::left(key, 8) + rt::fill_left(std::to_string(rt::to_long_or_zero(rt::right(key, 6)) + 1), 6, '0');
    EXPECT_EQ(next, "AB1234561000000");  // a seventh digit stays
}

TEST(Convert, DateAndTimeTexts) {
    date d{2024, 5, 1};
    rt::time_of_day t{9, 7, 5};
    rt::datetime dt{d, t};
    EXPECT_EQ(rt::yyyymmdd(d), "20240501");
    EXPECT_EQ(rt::hhmmss(t), "090705");

    struct {
        std::string got, want;
    } cases[] = {
        {rt::format_date(d, "yyyy-mm-dd"), "2024-05-01"},
        {rt::format_date(d, "yyyymmdd"), "20240501"},
        {rt::format_date(d, "yy/mm/dd"), "24/05/01"},
        {rt::format_date(d, "YYYY年MM月DD日"), "2024年05月01日"},
        {rt::format_time(t, "hh:mm:ss"), "09:07:05"},
        {rt::format_time(t, "hhmmss"), "090705"},
        {rt::format_time(t, "mm:ss"), "07:05"},
        {rt::format_datetime(dt, "yyyy-mm-dd hh:mm:ss"), "2024-05-01 09:07:05"},
        {rt::format_datetime(dt, "mm/dd hh:mm"), "05/01 09:07"},
        {rt::format_datetime(dt, "yyyymmddhhmmss"), "20240501090705"},
    };
    // The letters mm mean month or minute by their place. In "mm/dd hh:mm" the first pair is the
    // month, 05, and the pair after hh is the minute, 07. The same holds without separators in
    // yyyymmddhhmmss, while format_time reads a leading mm as minutes.
    for (auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Convert, ParsesDatesAndTimesOrSaysNo) {
    EXPECT_EQ(rt::parse_date("20240229"), (date{2024, 2, 29}));
    EXPECT_EQ(rt::parse_time("235959"), (rt::time_of_day{23, 59, 59}));
    EXPECT_EQ(rt::parse_datetime("2024-02-29 23:59:59"), (rt::datetime{{2024, 2, 29}, {23, 59, 59}}));
    for (const char* good : {"20240229", "2024-02-29", "2024/02/29"}) EXPECT_TRUE(rt::is_date(good)) << good;
    // The right shape is not enough: 2023 is no leap year, so 20230229 names no day. A month of
    // one digit is refused as well.
    for (const char* bad : {"20230229", "2024-2-29", "abcdefgh", "", "2024022", "\xFF\xFE"})
        EXPECT_FALSE(rt::is_date(bad)) << bad;
    for (const char* good : {"000000", "23:59:59", "12:00:00.5"}) EXPECT_TRUE(rt::is_time(good)) << good;
    // The fields are checked for range, as 126000 has a minute of 60, and a time without seconds
    // is not accepted.
    for (const char* bad : {"240000", "126000", "12:60:00", "12:00", "x"})
        EXPECT_FALSE(rt::is_time(bad)) << bad;
    EXPECT_FALSE(rt::parse_datetime("2024-02-30 10:00:00"));
}

TEST(Convert, DayArithmetic) {
    EXPECT_EQ(rt::relative_date({2024, 2, 28}, 1), (date{2024, 2, 29}));
    EXPECT_EQ(rt::relative_date({2024, 3, 1}, -1), (date{2024, 2, 29}));
    EXPECT_EQ(rt::relative_date({2023, 12, 25}, 7), (date{2024, 1, 1}));
    // The count runs from the first date to the second, so swapping them changes the sign. It is
    // 366 because 29 February 2024 lies between the two.
    EXPECT_EQ(rt::days_after({2024, 1, 1}, {2025, 1, 1}), 366);
    EXPECT_EQ(rt::days_after({2025, 1, 1}, {2024, 1, 1}), -366);
    // A count of days read from a setting may be anything: a result outside the
    // calendar is the invalid date, never an overflow.
    EXPECT_FALSE(rt::relative_date({2024, 1, 1}, std::numeric_limits<std::int64_t>::max()).valid());
    EXPECT_FALSE(rt::relative_date({2024, 1, 1}, std::numeric_limits<std::int64_t>::min()).valid());
    // The year 9999 is the last one, so even a single day more has no valid date.
    EXPECT_FALSE(rt::relative_date({9999, 12, 31}, 1).valid());
}

}  // namespace
