// Passwords are kept as salted hashes: a stored form opens with its password
// only, two users with one password get different stored forms, and anything
// that is not a stored form (a clear password left in the table) opens nothing.
#include "modules/base/signin/password.hpp"

#include <gtest/gtest.h>

namespace {

TEST(password, a_stored_form_verifies_its_password_only) {
    const std::string stored = base::hash_password("秘密 pass-1", 1000);
    ASSERT_EQ(stored.rfind("pbkdf2-sha256$1000$", 0), 0u) << stored;
    EXPECT_EQ(stored.find("秘密"), std::string::npos);
    EXPECT_TRUE(base::verify_password("秘密 pass-1", stored));
    for (const char* wrong : {"", "秘密 pass-2", "秘密 PASS-1", "秘密 pass-1 ", " 秘密 pass-1"})
        EXPECT_FALSE(base::verify_password(wrong, stored)) << wrong;
}

TEST(password, every_stored_form_has_its_own_salt) {
    const std::string a = base::hash_password("same", 1000), b = base::hash_password("same", 1000);
    EXPECT_NE(a, b);
    EXPECT_TRUE(base::verify_password("same", a));
    EXPECT_TRUE(base::verify_password("same", b));
    // The default strength is what new passwords get.
    EXPECT_EQ(base::hash_password("x").rfind("pbkdf2-sha256$600000$", 0), 0u);
}

TEST(password, what_is_not_a_stored_form_opens_nothing) {
    const std::string good = base::hash_password("pw", 1000);
    const std::string salt_and_hash = good.substr(good.find('$', 15));  // "$salt$hash"
    for (const std::string& stored :
         {std::string(), std::string("pw"), "sha1$1000" + salt_and_hash, "pbkdf2-sha256$0" + salt_and_hash,
          "pbkdf2-sha256$-5" + salt_and_hash, "pbkdf2-sha256$99999999999" + salt_and_hash,
          std::string("pbkdf2-sha256$1000$!!!$AAAA"), good.substr(0, good.size() - 4), good + "$extra"})
        EXPECT_FALSE(base::verify_password("pw", stored)) << stored;
    EXPECT_EQ(base::hash_password("pw", 0), "");
}

}  // namespace
