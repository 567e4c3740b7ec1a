// Amounts written into a column of two places and what the column keeps on
// every engine (PostgreSQL's numeric rounds half away from zero by the
// decimal digits): halves at each place, negative ones, sixteen and more
// significant digits, and values that need no rounding. Every road that
// writes an amount is tested with them on both engines.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tests {

struct decimal_case {
    const char* written;
    const char* kept;  // as rt::decimal::to_string() shows it
};

inline const std::vector<decimal_case>& two_place_cases() {
    static const std::vector<decimal_case> cases = {
        {"18.555", "18.56"},
        {"2.675", "2.68"},
        {"1.005", "1.01"},
        {"0.125", "0.13"},
        {"0.005", "0.01"},
        {"0.0005", "0"},
        {"0.00005", "0"},
        {"0.000005", "0"},
        {"0.004999", "0"},
        {"-18.555", "-18.56"},
        {"-0.005", "-0.01"},
        {"-0.004999", "0"},
        {"18.5", "18.5"},
        {"39", "39"},
        {"-7.25", "-7.25"},
        {"123456.004999", "123456"},
        // Sixteen and more significant digits: a REAL would round them wrong.
        {"9999999999.994999", "9999999999.99"},
        {"9999999999.985", "9999999999.99"},
        {"-9999999999.994999", "-9999999999.99"},
        {"1234567890.125001", "1234567890.13"},
        {"8888888888.884999", "8888888888.88"},
    };
    return cases;
}

// Texts given for an amount: numbers that are read by their own digits, and
// texts that are no number.
inline const std::vector<decimal_case>& two_place_text_cases() {
    static const std::vector<decimal_case> cases = {
        {"18.555", "18.56"},
        {" 2.675 ", "2.68"},
        {"0.0049999999", "0"},
        {"-1.00500000001", "-1.01"},
    };
    return cases;
}
inline const std::vector<std::string>& no_number_texts() {
    static const std::vector<std::string> texts = {"abc", "12.5x", "1.0051abc"};
    return texts;
}

}  // namespace tests
