// Amounts in Chinese capital money words.
#include <array>
#include <cstdint>
#include <string>

#include "services/uo_function.hpp"

namespace {

constexpr std::array<const char*, 10> digit_words = {"零", "壹", "贰", "叁", "肆",
                                                     "伍", "陆", "柒", "捌", "玖"};

// 1 to 9999; a run of zeros between two digits reads as one "零".
std::string four_digits(std::uint64_t n) {
    static constexpr std::array<const char*, 4> places = {"仟", "佰", "拾", ""};
    static constexpr std::array<std::uint64_t, 4> weights = {1000, 100, 10, 1};
    std::string out;
    bool started = false;
    bool zero_pending = false;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto d = n / weights[i] % 10;
        if (d == 0) {
            // Set only once a digit has been written, so leading zeros stay silent. Zeros at the
            // end also set it, but no later digit reads it: 1005 gives 壹仟零伍, 50 gives 伍拾.
            zero_pending = started;
            continue;
        }
        if (zero_pending) out += digit_words[0];
        zero_pending = false;
        out += digit_words[d];
        out += places[i];
        started = true;
    }
    return out;
}

// A whole number above 0 in groups of four digits: 万 and 亿. A lower part
// that does not fill its group's top digit is joined with "零".
std::string whole_number(std::uint64_t n) {
    constexpr std::uint64_t yi = 100'000'000;
    constexpr std::uint64_t wan = 10'000;
    if (n >= yi) {
        const auto low = n % yi;
        // The count of 亿 can itself pass 9999, so it goes through this function again:
        // 1,234,500,000,000 holds 12345 of them and reads 壹万贰仟叁佰肆拾伍亿.
        std::string out = whole_number(n / yi) + "亿";
        if (low == 0) return out;
        if (low < yi / 10) out += digit_words[0];
        return out + whole_number(low);
    }
    if (n >= wan) {
        const auto low = n % wan;
        // Here n is below 亿, so the quotient is at most 9999 and fits four_digits.
        std::string out = four_digits(n / wan) + "万";
        if (low == 0) return out;
        // 10500 leaves 500, below 1000, and reads 壹万零伍佰; 15000 leaves 5000 and reads 壹万伍仟.
        if (low < wan / 10) out += digit_words[0];
        return out + four_digits(low);
    }
    return four_digits(n);
}

}  // namespace

std::string uo_function::f_numcovert(rt::decimal ld_amount) const {
    const std::int64_t units = ld_amount.round(2).units();
    // Negated as unsigned, because -units would overflow for the smallest int64 value.
    const std::uint64_t magnitude = units < 0 ? 0 - static_cast<std::uint64_t>(units) : units;
    const std::uint64_t fen_total = magnitude / (rt::decimal::scale / 100);
    // Zero leaves before the sign is chosen; further down it would come out as a bare 整.
    if (fen_total == 0) return "零元整";

    const std::uint64_t yuan = fen_total / 100;
    const auto jiao = fen_total / 10 % 10;
    const auto fen = fen_total % 10;
    std::string out = units < 0 ? "负" : "";
    if (yuan > 0) out += whole_number(yuan) + "元";
    // A missing 角 is read as 零 only between 元 and 分: 1.05 gives 壹元零伍分, but 0.05 just 伍分. Without 分
    // the text ends in 整, so 1.50 gives 壹元伍角整.
    if (jiao > 0) {
        out += digit_words[jiao];
        out += "角";
    } else if (fen > 0 && yuan > 0) {
        out += digit_words[0];
    }
    if (fen > 0) {
        out += digit_words[fen];
        out += "分";
    } else {
        out += "整";
    }
    return out;
}
