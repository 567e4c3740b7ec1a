#include "runtime/core/text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Mixed text: ASCII, Chinese (3 UTF-8 bytes each) and a 4-byte character.
const std::string mixed = "ab中文c😀d";  // 7 characters

TEST(Text, CountsCharactersNotBytes) {
    EXPECT_EQ(rt::len(mixed), 7);
    EXPECT_EQ(rt::len(""), 0);

    struct {
        std::string got, want;
    } cases[] = {
        {rt::left(mixed, 3), "ab中"},
        {rt::left(mixed, 0), ""},
        {rt::left(mixed, -1), ""},
        {rt::left(mixed, 99), mixed},
        {rt::right(mixed, 3), "c😀d"},
        {rt::right(mixed, 99), mixed},
        {rt::right(mixed, 0), ""},
        {rt::mid(mixed, 3), "中文c😀d"},
        {rt::mid(mixed, 3, 2), "中文"},
        {rt::mid(mixed, 7, 5), "d"},
        {rt::mid(mixed, 8), ""},
        {rt::mid(mixed, 0, 2), ""},
        {rt::mid(mixed, 2, 0), ""},
        // The slip's date: characters 1-4, 5-6, 7-8 of "yyyymmdd".
        {rt::mid("20240501", 1, 4) + "-" + rt::mid("20240501", 5, 2) + "-" + rt::mid("20240501", 7, 2),
         "2024-05-01"},
    };
    for (auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Text, PosFindsCharacterPositions) {
    EXPECT_EQ(rt::pos(mixed, "文"), 4);
    EXPECT_EQ(rt::pos(mixed, "c"), 5);
    EXPECT_EQ(rt::pos(mixed, "d"), 7);
    EXPECT_EQ(rt::pos(mixed, "x"), 0);
    EXPECT_EQ(rt::pos(mixed, ""), 0);
    EXPECT_EQ(rt::pos("a-b-c", "-", 3), 4);
    EXPECT_EQ(rt::pos("a-b-c", "-", 0), 2);  // a start below 1 counts as 1
    EXPECT_EQ(rt::pos("a-b-c", "-", 9), 0);
    // The needle's bytes inside a character do not count as a match: 中 is
    // E4 B8 AD, and "\xB8\xAD" alone must not be found in it.
    EXPECT_EQ(rt::pos("中", "\xB8\xAD"), 0);
}

TEST(Text, DashedDaySlicesTheTextAsItStands) {
    EXPECT_EQ(rt::dashed_day("20240305"), "2024-03-05");
    EXPECT_EQ(rt::dashed_day("202403"), "2024-03-");  // what is missing stays missing
    EXPECT_EQ(rt::dashed_day(""), "--");
}

TEST(Text, MalformedUtf8CountsByteByByteAndRoundTrips) {
    // A stray continuation byte, a cut-off sequence, an overlong form, an
    // encoded surrogate and a byte that never occurs in UTF-8.
    std::vector<std::string> texts = {
        "a\200b", "x\xE4\xB8", "\xC0\xAF", "\355\240\200z", "\xFF\xFE", "中\344文", mixed,
    };
    EXPECT_EQ(rt::len("a\200b"), 3);
    EXPECT_EQ(rt::len("x\xE4\xB8"), 3);
    EXPECT_EQ(rt::len("\355\240\200z"), 4);
    for (const std::string& s : texts) {
        std::int64_t n = rt::len(s);
        for (std::int64_t k = 0; k <= n + 1; ++k) {
            EXPECT_EQ(rt::left(s, k) + rt::mid(s, k + 1), s) << k;
            EXPECT_EQ(rt::right(s, n - k), rt::mid(s, k + 1)) << k;
        }
        EXPECT_EQ(rt::replace(s, 2, 1, "") + "", rt::left(s, 1) + rt::mid(s, 3));
        EXPECT_EQ(rt::gbk_left(s, 1000), s);
    }
}

TEST(Text, FillSpaceTrimAndCase) {
    EXPECT_EQ(rt::fill("ab", 5), "ababa");
    EXPECT_EQ(rt::fill("=", 40), std::string(40, '='));
    EXPECT_EQ(rt::fill("中文", 3), "中文中");
    EXPECT_EQ(rt::fill("", 3), "");
    EXPECT_EQ(rt::fill("x", -1), "");
    EXPECT_EQ(rt::space(3), "   ");
    EXPECT_EQ(rt::space(-2), "");

    EXPECT_EQ(rt::trim(" \t a b \t "), "a b");
    EXPECT_EQ(rt::ltrim("  a "), "a ");
    EXPECT_EQ(rt::rtrim("  a "), "  a");
    EXPECT_EQ(rt::trim("　中　"), "　中　");  // the full-width space is no blank
    EXPECT_EQ(rt::trim("   "), "");
    // What a Chinese keyboard types around a number, and copies bring along.
    EXPECT_EQ(rt::trim_typed_blanks("\u3000 D1\u00A0\t"), "D1");
    EXPECT_EQ(rt::trim_typed_blanks("\uFEFF中\u3000文\u200B\u2003"), "中\u3000文");
    EXPECT_EQ(rt::trim_typed_blanks("\u3000\u3000"), "");
    EXPECT_EQ(rt::trim_typed_blanks("\u3001D1\uFF01"), "\u3001D1\uFF01");  // a comma and a "!" stay

    EXPECT_EQ(rt::upper("aBz中ß"), "ABZ中ß");
    EXPECT_EQ(rt::lower("AbZ中Ä"), "abz中Ä");
}

TEST(Text, PositionalAndGlobalReplace) {
    struct {
        std::string got, want;
    } cases[] = {
        {rt::replace("abcdef", 2, 3, "XY"), "aXYef"},
        {rt::replace("中文字", 2, 1, "ab"), "中ab字"},
        {rt::replace("abc", 4, 2, "Z"), "abcZ"},  // past the end appends
        {rt::replace("abc", 9, 2, "Z"), "abcZ"},
        {rt::replace("abc", 2, 99, "Z"), "aZ"},    // n beyond the end
        {rt::replace("abc", 0, 1, "Z"), "Zbc"},    // start below 1 counts as 1
        {rt::replace("abc", 2, -1, "Z"), "aZbc"},  // negative n counts as 0
        // Toolbar pictures: all but the last five characters, "4.", the last three.
        {rt::replace("delete1.gif", 7, 1, "4"), "delete4.gif"},
        {rt::replace_all("a.b.c", ".", ".."), "a..b..c"},
        {rt::replace_all("aaa", "aa", "b"), "ba"},
        {rt::replace_all("中文中", "中", "x"), "x文x"},
        {rt::replace_all("abc", "", "x"), "abc"},
    };
    for (auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(Text, GbkWidthsOfSlipLines) {
    // Widths as the receipt slip counts them.
    struct {
        std::string text;
        std::int64_t width;
    } cases[] = {
        {"", 0},
        {"NO:", 3},
        {"日期:", 5},
        {"调拔：01 店 至 05 店", 20},  // the full-width colon is two columns
        {"     货  号    品牌     颜色  尺码  数量", 40},
        {"€", 1},                 // code page 936 holds the euro in one byte
        {"\xF0\x9F\x98\x80", 1},  // no GBK form: counts as the "?" printed for it
        {"a\377b", 3},            // a malformed byte counts 1
    };
    for (auto& c : cases) EXPECT_EQ(rt::gbk_len(c.text), c.width) << c.text;
}

TEST(Text, GbkConversionRoundTripsAndRefusesWhatItCannotHold) {
    auto g = rt::to_gbk("调 拔 单 据 A1");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->size(), 14u);
    EXPECT_EQ(rt::to_gbk("中"), std::string("\xD6\xD0"));
    EXPECT_EQ(rt::from_gbk(*g), std::string("调 拔 单 据 A1"));
    EXPECT_EQ(rt::to_gbk(""), std::string());

    EXPECT_FALSE(rt::to_gbk("a\xF0\x9F\x98\x80"));  // emoji: no GBK form
    EXPECT_FALSE(rt::to_gbk("a\xFF"));              // malformed UTF-8
    EXPECT_FALSE(rt::from_gbk("\xD6"));             // half a character
    EXPECT_FALSE(rt::from_gbk("\x81\x20"));         // no such double byte

    // A long text converts whole (the output buffer grows as needed).
    std::string many = rt::fill("汉字ab", 20000);
    auto long_gbk = rt::to_gbk(many);
    ASSERT_TRUE(long_gbk);
    EXPECT_EQ(static_cast<std::int64_t>(long_gbk->size()), rt::gbk_len(many));
    EXPECT_EQ(rt::from_gbk(*long_gbk), many);
}

TEST(Text, GbkLeftNeverSplitsACharacter) {
    EXPECT_EQ(rt::gbk_left("AB中文", 3), "AB");
    EXPECT_EQ(rt::gbk_left("AB中文", 4), "AB中");
    EXPECT_EQ(rt::gbk_left("AB中文", 5), "AB中");
    EXPECT_EQ(rt::gbk_left("AB中文", 6), "AB中文");
    EXPECT_EQ(rt::gbk_left("AB中文", 0), "");
    EXPECT_EQ(rt::gbk_left("AB中文", -3), "");
    std::string remark = rt::fill("轻", 50);
    EXPECT_EQ(rt::gbk_len(rt::gbk_left(remark, 40)), 40);
}

}  // namespace
