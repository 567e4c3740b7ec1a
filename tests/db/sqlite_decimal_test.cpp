// Decimals to and from SQLite without text: the results must be exactly those
// of the text they replace (printf's "%.15g" read back, decimal::to_string).
#include "runtime/db/sqlite_decimal.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

namespace {

using rt::decimal;
using rt::db::decimal_of_real;

// The reference result. Forty bytes are ample for a sign, 15 digits, leading zeros or an exponent.
std::optional<decimal> through_text(double d) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return decimal::parse(buf);
}

// Compares the optionals, so a value that both ways turn down counts as agreement. The message
// prints 17 digits, enough to identify the exact double.
testing::AssertionResult same_as_text(double d) {
    auto got = decimal_of_real(d);
    auto want = through_text(d);
    if (got == want) return testing::AssertionSuccess();
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return testing::AssertionFailure() << buf << ": " << (got ? got->to_string() : "nothing")
                                       << " instead of " << (want ? want->to_string() : "nothing");
}

TEST(SqliteDecimal, RealsReadAsTheirFifteenDigitText) {
    // The list covers both points where "%.15g" changes to exponent form: 0.0001 prints as it is
    // but 1e-5 as "1e-05", and 1e15 as "1e+15".
    const double edges[] = {0.0,
                            -0.0,
                            0.1,
                            19.99,
                            -0.01,
                            999999999999.99,
                            0.0001,
                            0.00009999999999999999,
                            1e-5,
                            123.4565,  // ties at the seventh place
                            2.0000005,
                            100000000000.0625,  // an exact tie at the 15th digit: to even
                            100000000000.1875,
                            999999999.9999995,
                            1e9,
                            1e12,
                            9.2e12,
                            1e15,
                            1e300,
                            std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::denorm_min()};
    for (double d : edges) {
        EXPECT_TRUE(same_as_text(d));
        EXPECT_TRUE(same_as_text(-d));
        // One step to either side of an edge catches rounding that is right on a tie but wrong
        // just beside it.
        EXPECT_TRUE(same_as_text(std::nextafter(d, 0.0)));
        EXPECT_TRUE(same_as_text(std::nextafter(d, 1e308)));
    }
    // Every power of ten and its neighbours, where the digit count changes.
    for (int e = -6; e <= 14; ++e) {
        double p = std::pow(10.0, e);
        // Three values each way: the power itself and its two nearest doubles on that side.
        for (double d = p, n = 0; n < 3; ++n, d = std::nextafter(d, 0.0)) EXPECT_TRUE(same_as_text(d));
        for (double d = p, n = 0; n < 3; ++n, d = std::nextafter(d, 1e308)) EXPECT_TRUE(same_as_text(d));
    }
    // A fixed seed draws the same numbers on each run, so a failure can be repeated.
    std::mt19937_64 rng(20240229);
    int failures = 0;
    auto check = [&](double x) {
        if (auto r = same_as_text(x); !r) ++failures, ADD_FAILURE() << r.message();
    };
    // The limit keeps a broken conversion from flooding the log. It is tested once per turn and a
    // turn makes two checks, so up to six failures can appear.
    for (int i = 0; i < 300'000 && failures < 5; ++i) {
        double d = 0;
        switch (i % 4) {
            case 0:  // money: cents up to 10^12
                d = double(std::int64_t(rng() % 100'000'000'000'000ULL)) / 100.0;
                break;
            case 1:  // six places
                // Reaches 1999999999.999999, which has 16 digits, so the larger values must be
                // rounded to 15.
                d = double(std::int64_t(rng() % 2'000'000'000'000'000ULL)) / 1e6;
                break;
            case 2:  // any fraction, scaled over the whole range
                // The shift leaves 53 bits, which a double holds exactly, giving a fraction from 0
                // up to but not including 1. The scale runs from 10^-6 to 10^13; the cast to int
                // lets the exponent go negative.
                d = std::ldexp(double(rng() >> 11), -53) * std::pow(10.0, int(rng() % 20) - 6);
                break;
            default:  // few binary places: exact ties at the 15th digit
                // The sum needs at most 44 bits (40 for the whole part, 4 for the sixteenths), so
                // it and the division by up to 2^23 are exact and a tie stays a tie.
                d = std::ldexp(std::floor(double(rng() % 1'000'000'000'000ULL)) + double(rng() % 16) / 16.0,
                               -int(rng() % 24));
                break;
        }
        if (rng() & 1) d = -d;
        check(d);
        check(std::nextafter(d, 0.0));
    }
}

TEST(SqliteDecimal, DigitsWrittenAsToStringWrites) {
    // The smallest 64-bit value has no positive counterpart, so writing its digits by plain
    // negation would overflow.
    std::vector<decimal> cases = {decimal(),
                                  decimal(7),
                                  decimal(-7),
                                  decimal::from_units(1),
                                  decimal::from_units(-1),
                                  decimal::from_units(1'250'000),
                                  decimal::from_units(-10'000),
                                  decimal::from_units(std::numeric_limits<std::int64_t>::max()),
                                  decimal::from_units(std::numeric_limits<std::int64_t>::min())};
    std::mt19937_64 rng(7);
    // Shifting by 0 to 59 bits spreads the sizes, down to -16 to 15 at the largest shift;
    // unshifted numbers would nearly all have 18 or 19 digits.
    for (int i = 0; i < 100'000; ++i)
        cases.push_back(decimal::from_units(std::int64_t(rng()) >> (rng() % 60)));
    char buf[rt::db::decimal_text_size];
    for (decimal d : cases) {
        // The string is built from the returned length, so the test needs no terminator in buf,
        // which still holds the previous text.
        std::size_t n = rt::db::decimal_text(d, buf);
        ASSERT_EQ(std::string(buf, n), d.to_string()) << d.units();
    }
}

}  // namespace
