#include "runtime/db/sqlite_decimal.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace rt::db {

namespace {

__extension__ typedef unsigned __int128 uint128;

constexpr std::uint64_t powers[] = {1,
                                    10,
                                    100,
                                    1000,
                                    10000,
                                    100000,
                                    1000000,
                                    10000000,
                                    100000000,
                                    1000000000,
                                    10000000000,
                                    100000000000,
                                    1000000000000,
                                    10000000000000,
                                    100000000000000,
                                    1000000000000000,
                                    10000000000000000,
                                    100000000000000000,
                                    1000000000000000000};

constexpr std::uint64_t pow10(int n) {
    return powers[n];
}

// What the text does, for the values the fast path leaves out.
std::optional<decimal> through_text(double d) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return decimal::parse(buf);
}

}  // namespace

// For 1e-4 <= |d| < 1e12 the text has no exponent and at most 12 whole digits,
// so it always reads as a decimal. With |d| = m * 2^-s exactly (m < 2^53) and
// E the decimal exponent of |d|, the 15 digits are |d| * 10^(14 - E) rounded
// to nearest, ties to even (as printf rounds the exact binary value); m *
// 10^(14 - E) < 2^113 fits in 128 bits. Reading that text keeps six places,
// rounding half away from zero.
// Most REALs are the nearest double to an amount of at most six places, and
// below 1e9 such an amount has at most 15 digits: d is then within a quarter
// of the 15th digit of it (2^-53 against 5 * 10^-16 relative), so its text is
// that amount. A guess u from d * 10^6 is right exactly when u / 10^6 rounds
// back to d; every other REAL takes the exact path below.
std::optional<decimal> decimal_of_real(double d) {
    double a = std::fabs(d);
    if (a >= 1e-4 && a < 1e9) {
        double x = d * 1e6;
        auto u = static_cast<std::int64_t>(x < 0 ? x - 0.5 : x + 0.5);
        if (static_cast<double>(u) / 1e6 == d) return decimal::from_units(u);
    }
    if (!(a >= 1e-4 && a < 1e12)) return through_text(d);
    // Every double in this range is normal: 52 stored bits and the implicit one.
    auto bits = std::bit_cast<std::uint64_t>(a);
    std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    int exp2 = static_cast<int>(bits >> 52) - 1022;  // a = m * 2^(exp2 - 53)
    int s = 53 - exp2;                               // between 14 and 67 here
    // log10(2) ~ 1233 / 4096 puts e within one of the decimal exponent; the
    // loop settles it.
    int e = ((exp2 - 1) * 1233) >> 12;
    e = e < -4 ? -4 : e > 11 ? 11 : e;
    constexpr std::uint64_t lo = pow10(14), hi = pow10(15);
    uint128 n = 0;
    std::uint64_t q = 0;
    for (;;) {
        n = uint128(m) * pow10(14 - e);
        uint128 whole = n >> s;
        if (whole < lo && e > -4) {
            --e;
        } else if (whole >= hi && e < 11) {
            ++e;
        } else {
            q = static_cast<std::uint64_t>(whole);
            break;
        }
    }
    uint128 rest = n - (uint128(q) << s);
    uint128 half = uint128(1) << (s - 1);
    if (rest > half || (rest == half && (q & 1))) ++q;
    // The 15 digits q stand for q * 10^(e - 14); as millionths that is
    // q * 10^(e - 8).
    std::uint64_t units = 0;
    if (e >= 8) {
        units = q * pow10(e - 8);
    } else {
        std::uint64_t div = pow10(8 - e);
        units = q / div;
        if (q % div >= div / 2) ++units;
    }
    auto signed_units = static_cast<std::int64_t>(units);
    return decimal::from_units(d < 0 ? -signed_units : signed_units);
}

std::size_t decimal_text(decimal d, char* buf) {
    __extension__ typedef __int128 int128;
    int128 u = d.units();
    char* p = buf;
    if (u < 0) {
        *p++ = '-';
        u = -u;
    }
    auto whole = static_cast<std::uint64_t>(u / decimal::scale);
    auto frac = static_cast<std::uint64_t>(u % decimal::scale);
    p = std::to_chars(p, buf + decimal_text_size, whole).ptr;
    if (frac != 0) {
        *p++ = '.';
        for (std::uint64_t div = decimal::scale / 10; frac != 0; div /= 10) {
            *p++ = static_cast<char>('0' + frac / div);
            frac %= div;
        }
    }
    return static_cast<std::size_t>(p - buf);
}

}  // namespace rt::db
