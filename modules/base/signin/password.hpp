// Users' passwords are kept only as salted hashes (PBKDF2 with HMAC-SHA-256):
// sys_user.password holds the stored form, which the store upload and the
// head-office user merge copy as it is. The stored form reads
//   pbkdf2-sha256$<iterations>$<salt, Base64>$<hash, Base64>
#pragma once

#include <string>
#include <string_view>

namespace base {

inline constexpr int password_iterations = 600000;

// The stored form of a password, with a fresh random salt; "" when no random
// salt can be had.
std::string hash_password(std::string_view password, int iterations = password_iterations);

// A password of twelve letters and digits that cannot be mistaken for one
// another, for a site to be shown once; "" when no random bytes can be had.
std::string generated_password();

// True when `password` is the one whose stored form is `stored`. Anything that
// is not a stored form (an empty value, a clear text) matches no password.
bool verify_password(std::string_view password, std::string_view stored);

}  // namespace base
