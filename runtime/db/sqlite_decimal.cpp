#include "runtime/db/sqlite_decimal.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace rt::db {

namespace {

__extension__ typedef unsigned __int128 uint128;

constexpr std::uint64_t pow10(int n) {
    std::uint64_t p = 1;
    while (n-- > 0) p *= 10;
    return p;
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
std::optional<decimal> decimal_of_real(double d) {
    double a = std::fabs(d);
    if (!(a >= 1e-4 && a < 1e12)) return through_text(d);
    int exp2 = 0;
    double f = std::frexp(a, &exp2);  // a = f * 2^exp2, 0.5 <= f < 1
    auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
    int s = 53 - exp2;  // between 14 and 67 in this range
    int e = static_cast<int>(std::floor(std::log10(a)));
    e = e < -4 ? -4 : e > 11 ? 11 : e;
    constexpr std::uint64_t lo = pow10(14), hi = pow10(15);
    uint128 n = 0, q = 0;
    for (;;) {
        n = uint128(m) * pow10(14 - e);
        q = n >> s;
        if (q < lo && e > -4) {
            --e;
        } else if (q >= hi && e < 11) {
            ++e;
        } else {
            break;
        }
    }
    uint128 rest = n - (q << s);
    uint128 half = uint128(1) << (s - 1);
    if (rest > half || (rest == half && (q & 1))) ++q;
    // The 15 digits q stand for q * 10^(e - 14); as millionths that is
    // q * 10^(e - 8).
    std::uint64_t units = 0;
    if (e >= 8) {
        units = static_cast<std::uint64_t>(q) * pow10(e - 8);
    } else {
        std::uint64_t div = pow10(8 - e);
        units = static_cast<std::uint64_t>(q / div);
        if (static_cast<std::uint64_t>(q % div) >= div / 2) ++units;
    }
    auto signed_units = static_cast<std::int64_t>(units);
    return decimal::from_units(d < 0 ? -signed_units : signed_units);
}

std::size_t decimal_text(decimal d, char (&buf)[decimal_text_size]) {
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
