#include "runtime/core/text_index.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

TEST(TextIndex, FindsWhatWasAddedAndKeepsTheFirstValue) {
    rt::text_index at;
    EXPECT_EQ(at.find("a"), nullptr);  // nothing added yet
    // Keys that differ only past a shared start, in length, by a NUL byte or
    // not at all, and the empty key.
    for (const std::string& key : {"a"s, "ab"s, "a\0b"s, ""s, "a very long key past any short buffer"s}) {
        const auto [value, added] = at.emplace(key, long(key.size()) + 1);
        EXPECT_TRUE(added) << key;
        EXPECT_EQ(*value, long(key.size()) + 1) << key;
    }
    const auto [kept, added] = at.emplace("ab", 99);
    EXPECT_FALSE(added);
    EXPECT_EQ(*kept, 3);  // the first row of a key stays its row
    *kept = -1;           // the value found is the one kept
    ASSERT_NE(at.find("ab"), nullptr);
    EXPECT_EQ(*at.find("ab"), -1);
    ASSERT_NE(at.find("a\0b"s), nullptr);
    EXPECT_EQ(*at.find("a\0b"s), 4);
    ASSERT_NE(at.find(""), nullptr);
    EXPECT_EQ(*at.find(""), 1);
    for (const char* absent : {"b", "abc", "A", "a very long key past any short buffe"})
        EXPECT_EQ(at.find(absent), nullptr) << absent;
    EXPECT_EQ(at.size(), 5u);
    at.clear();
    EXPECT_TRUE(at.empty());
    EXPECT_EQ(at.find("a"), nullptr);
    EXPECT_TRUE(at.emplace("a", 7).second);  // usable again after clear
}

// Growing moves every key to new slots: each is found with its own value
// afterwards, and a key never added is not, with or without room reserved.
TEST(TextIndex, KeepsEveryKeyAcrossGrowth) {
    for (const bool reserved : {false, true}) {
        rt::text_index at;
        constexpr long n = 50000;
        if (reserved) at.reserve(n);
        for (long i = 0; i < n; ++i) ASSERT_TRUE(at.emplace("U" + std::to_string(i * 7), i).second);
        EXPECT_EQ(at.size(), std::size_t(n));
        for (long i = 0; i < n; ++i) {
            const long* row = at.find("U" + std::to_string(i * 7));
            ASSERT_NE(row, nullptr) << i;
            EXPECT_EQ(*row, i);
            EXPECT_EQ(at.find("U" + std::to_string(i * 7 + 1)), nullptr) << i;
        }
    }
}

}  // namespace
