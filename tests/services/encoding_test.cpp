/*
 * Checks the text conversions of uo_function, which need neither a database nor a folder: base64
 * decoding, the one-way form of a word, and amounts written in Chinese money words. Most cases
 * stand in tables of input and expected text, and each failure names its input.
 */
#include <gtest/gtest.h>

#include "services/base64.hpp"
#include "services/uo_function.hpp"

namespace {

struct decode_case {
    const char* text;
    const char* expected;
};

TEST(f_decode, decodes_standard_base64_and_gives_empty_text_for_malformed_input) {
    // Padding bits must be zero: in "YQ==" the digit Q is 16, 010000, whose low four bits are
    // unused and zero, while R in "YR==" is 17, 010001, and makes the whole text malformed.
    const decode_case cases[] = {
        {"", ""},
        {"YQ==", "a"},
        {"YWI=", "ab"},
        {"YWJj", "abc"},
        {"c2E=", "sa"},
        {"5bKa5bed", "岚川"},
        {"YWJj\r\nZGVm", "abcdef"},  // line breaks are skipped
        {"+/+/", "\xfb\xff\xbf"},    // the standard alphabet's last two digits
        // malformed: each gives the empty text
        {"YQ", ""},  // not a whole group
        {"YQ=", ""},
        {"Y===", ""},      // three padding characters
        {"YQ==YQ==", ""},  // padding inside the text
        {"Y=Q=", ""},
        {"YR==", ""},  // padding bits not zero
        {"-_-_", ""},  // the URL alphabet is not the standard one
        {"YW*j", ""},
        {"5bKa\xe5\xb2\x9a", ""},
    };
    uo_function fun;
    for (const auto& c : cases) EXPECT_EQ(fun.f_decode(c.text), c.expected) << "input: " << c.text;
}

TEST(f_decode, reads_back_what_base64_encode_writes) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    uo_function fun;
    // Steps of 37 give the lengths 0, 37, 74 and so on to 222, which leave 0, 1 and 2 bytes over a
    // multiple of three, so all three forms of padding are met.
    for (std::size_t n = 0; n <= all.size(); n += 37) {
        const std::string bytes = all.substr(0, n);
        EXPECT_EQ(fun.f_decode(services::base64_encode(bytes)), bytes) << n;
    }
}

TEST(f_encrypt, is_deterministic_keyless_and_does_not_show_the_word) {
    uo_function one;
    uo_function two;
    EXPECT_EQ(one.f_encrypt("隐藏公司"), two.f_encrypt("隐藏公司"));
    EXPECT_NE(one.f_encrypt("隐藏公司"), one.f_encrypt("隐藏公司 "));
    EXPECT_NE(one.f_encrypt(""), "");  // an empty stored value never matches
    // A literal result catches a change of the function that the comparisons between two calls
    // would miss.
    EXPECT_EQ(one.f_encrypt("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(one.f_encrypt("隐藏公司").find("隐藏"), std::string::npos);
}

struct amount_case {
    const char* amount;
    const char* words;
};

TEST(f_numcovert, writes_amounts_in_capital_money_words) {
    // A run of zeros is read as one 零, as in 1001. A zero jiao is written only after whole yuan:
    // 1409.05 ends in 零伍分, but 0.05 is just 伍分. 整 closes an amount without fen.
    const amount_case cases[] = {
        {"0", "零元整"},
        {"0.001", "零元整"},  // below half a fen
        {"-0.004", "零元整"},
        {"1", "壹元整"},
        {"10", "壹拾元整"},
        {"15", "壹拾伍元整"},
        {"100", "壹佰元整"},
        {"101", "壹佰零壹元整"},
        {"110", "壹佰壹拾元整"},
        {"1001", "壹仟零壹元整"},
        {"1010", "壹仟零壹拾元整"},
        {"1409.50", "壹仟肆佰零玖元伍角整"},
        {"6007.14", "陆仟零柒元壹角肆分"},
        {"1680.32", "壹仟陆佰捌拾元叁角贰分"},
        {"1409.05", "壹仟肆佰零玖元零伍分"},
        {"0.5", "伍角整"},
        {"0.05", "伍分"},
        {"0.15", "壹角伍分"},
        {"0.005", "壹分"},  // rounded half away from zero to the fen
        {"10000", "壹万元整"},
        {"10001", "壹万零壹元整"},
        {"10100", "壹万零壹佰元整"},
        {"11000", "壹万壹仟元整"},
        {"107000.53", "壹拾万柒仟元伍角叁分"},
        {"325000", "叁拾贰万伍仟元整"},
        {"1000000", "壹佰万元整"},
        {"100000000", "壹亿元整"},
        {"100010000", "壹亿零壹万元整"},
        {"100000001", "壹亿零壹元整"},
        {"120000000", "壹亿贰仟万元整"},
        {"10005000000", "壹佰亿零伍佰万元整"},
        {"1000000000000", "壹万亿元整"},
        {"123456789.12", "壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖元壹角贰分"},
        {"-1", "负壹元整"},
        {"-1234.5", "负壹仟贰佰叁拾肆元伍角整"},
        {"-0.05", "负伍分"},
    };
    uo_function fun;
    for (const auto& c : cases) {
        // Parsed from text as a decimal, so 0.005 is exactly half a fen and tests the rounding.
        const auto amount = rt::decimal::parse(c.amount);
        ASSERT_TRUE(amount) << c.amount;
        EXPECT_EQ(fun.f_numcovert(*amount), c.words) << c.amount;
    }
}

}  // namespace
