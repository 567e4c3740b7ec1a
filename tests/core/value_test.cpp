/*
 * Pins down the arithmetic, parsing and conversion rules of decimal, date and the nullable value
 * that can carry either. Decimal and date are tested on their own first, then through value, whose
 * operators pick a result type from their operands. Failure shows up as a result to test: an empty
 * parse or quotient, a null value, or a date that is not valid(). The tests share no state and can
 * run in any order.
 */
#include "runtime/core/value.hpp"

#include <gtest/gtest.h>

#include <limits>

using rt::date;
using rt::decimal;
using rt::value;
using rt::value_type;

TEST(Decimal, ParsesAndPrintsExactly) {
    struct {
        const char* text;
        const char* shortest;
        const char* two_places;
    } cases[] = {
        {"12", "12", "12.00"},         {"12.5", "12.5", "12.50"}, {"-0.25", "-0.25", "-0.25"},
        {"+.5", "0.5", "0.50"},        {"0.1", "0.1", "0.10"},    {"1.0000005", "1.000001", "1.00"},
        {"-2.005", "-2.005", "-2.01"}, {" 3 ", "3", "3.00"},
    };
    for (auto& c : cases) {
        auto d = decimal::parse(c.text);
        ASSERT_TRUE(d) << c.text;
        // Without a count, trailing zeros are dropped and six places are the limit: 1.0000005
        // gives 1.000001. Halves round away from zero, so -2.005 at two places gives -2.01.
        EXPECT_EQ(d->to_string(), c.shortest) << c.text;
        EXPECT_EQ(d->to_string(2), c.two_places) << c.text;
    }
    for (const char* bad : {"", "abc", "1.2.3", "-", ".", "1e5", "99999999999999999999"})
        EXPECT_FALSE(decimal::parse(bad)) << bad;
}

TEST(Decimal, MoneyArithmeticHasNoBinaryDrift) {
    decimal sum;
    // The same ten additions in binary double end at 0.9999999999999999, not 1.
    for (int i = 0; i < 10; ++i) sum += *decimal::parse("0.1");
    EXPECT_EQ(sum, decimal(1));
    EXPECT_EQ((*decimal::parse("19.99") * decimal(3)).to_string(2), "59.97");
    EXPECT_EQ(decimal(10).divided_by(decimal(3))->to_string(), "3.333333");
    EXPECT_FALSE(decimal(1).divided_by(decimal(0)));
    EXPECT_EQ(decimal::parse("2.7")->truncate(), 2);
    // Truncation cuts toward zero; rounding down would give -3.
    EXPECT_EQ(decimal::parse("-2.7")->truncate(), -2);
}

TEST(Date, ParsesTheStoredForms) {
    // The parentheses around date{...} keep its commas from splitting the macro's arguments.
    EXPECT_EQ(date::parse("20261217"), (date{2026, 12, 17}));
    EXPECT_EQ(date::parse("2026-12-17"), (date{2026, 12, 17}));
    EXPECT_EQ(date::parse("2024/02/29"), (date{2024, 2, 29}));
    // Refused here are a 29 February outside a leap year, month 13, seven digits, letters, empty
    // text and two different separators.
    for (const char* bad : {"20230229", "2026-13-01", "2026121", "abcdefgh", "", "2026-12/17"})
        EXPECT_FALSE(date::parse(bad)) << bad;
    EXPECT_EQ((date{2026, 12, 31}).add_days(1).yyyymmdd(), "20270101");
    EXPECT_EQ((date{2024, 3, 1}).add_days(-1).yyyymmdd(), "20240229");
}

TEST(Value, NullPropagatesThroughArithmetic) {
    EXPECT_TRUE((value() + value(1)).is_null());
    EXPECT_TRUE((value(2) * value()).is_null());
    EXPECT_TRUE((value(1) / value(0)).is_null());
    // Text that is no number acts like null in a sum.
    EXPECT_TRUE((value("a") + value(1)).is_null());
}

TEST(Value, ArithmeticWidensLongToDecimalToDouble) {
    EXPECT_EQ(value(2) + value(3), value(5));
    // Two whole numbers divide to a decimal, so 7 / 2 keeps its half instead of becoming 3.
    EXPECT_EQ((value(7) / value(2)).type(), value_type::decimal);
    EXPECT_EQ((value(7) / value(2)).decimal_or().to_string(), "3.5");
    value money = value(*decimal::parse("12.30")) * value(3);
    EXPECT_EQ(money.type(), value_type::decimal);
    EXPECT_EQ(money.decimal_or().to_string(2), "36.90");
    EXPECT_EQ((value(1.5) + value(1)).type(), value_type::double_);
}

TEST(Value, ConversionsFailSoftly) {
    EXPECT_EQ(value("42").as_long(), 42);
    // Text with a fraction still converts, losing what follows the point.
    EXPECT_EQ(value("4.9").as_long(), 4);
    EXPECT_FALSE(value("x42").as_long());
    EXPECT_EQ(value("x42").long_or(0), 0);
    EXPECT_FALSE(value().as_string());
    EXPECT_EQ(value().string_or("-"), "-");
    EXPECT_EQ(value("20261217").as_date(), (date{2026, 12, 17}));
    EXPECT_TRUE(value("nope").converted_to(value_type::date).is_null());
    EXPECT_EQ(value(5).converted_to(value_type::string), value("5"));
}

TEST(Value, CompareOrdersAcrossNumericTypesWithNullFirst) {
    // Argument-dependent lookup finds compare through value's namespace, so it needs no using
    // line.
    EXPECT_EQ(compare(value(2), value(*decimal::parse("2.0"))), std::strong_ordering::equal);
    EXPECT_EQ(compare(value(1), value(1.5)), std::strong_ordering::less);
    EXPECT_EQ(compare(value(), value(0)), std::strong_ordering::less);
    EXPECT_EQ(compare(value(), value()), std::strong_ordering::equal);
    EXPECT_EQ(compare(value("b"), value("a")), std::strong_ordering::greater);
}

TEST(Value, OverflowGivesNullNotWrapAround) {
    const long long max_long = std::numeric_limits<long long>::max();
    // Close enough to the 64-bit limit that doubling overflows, while the negation still fits.
    decimal big = decimal::from_units(std::numeric_limits<std::int64_t>::max() - 1);
    EXPECT_TRUE((value(max_long) + value(1)).is_null());
    EXPECT_TRUE((value(big) + value(big)).is_null());
    EXPECT_TRUE((value(-big) - value(big)).is_null());
    EXPECT_TRUE((value(big) * value(decimal(2))).is_null());
    EXPECT_TRUE((value(max_long) / value(2)).is_null());  // beyond the decimal's range
    EXPECT_EQ((value(big) - value(big)), value(decimal(0)));
    // A large dividend alone must not give null when the quotient fits.
    EXPECT_EQ((value(1'000'000'000'000LL) / value(4)).decimal_or().to_string(), "250000000000");
}

TEST(Value, NullPointerTextIsNull) {
    const char* none = nullptr;
    EXPECT_TRUE(value(none).is_null());
}

TEST(Date, AddDaysOutsideTheCalendarGivesNoDate) {
    EXPECT_FALSE((date{2024, 1, 1}).add_days(std::numeric_limits<std::int64_t>::max()).valid());
    EXPECT_FALSE((date{2024, 1, 1}).add_days(std::numeric_limits<std::int64_t>::min()).valid());
    // 1 January of year 1 is the earliest date: one day back is invalid, a shift of zero stays
    // valid.
    EXPECT_FALSE((date{1, 1, 1}).add_days(-1).valid());
    EXPECT_EQ((date{1, 1, 1}).add_days(0), (date{1, 1, 1}));
}
