/*
 * Turns passwords into salted PBKDF2 hashes, checks typed passwords against them and draws random
 * ones. Making and checking a hash share one derivation, and the check takes the salt and
 * iteration count from the stored text, so forms made with another count still verify after the
 * default changes. A failure of the random source or of the derivation gives an empty string or a
 * refused password, never a weaker hash.
 */
#include "modules/base/signin/password.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <optional>

#include "services/base64.hpp"

namespace base {

namespace {

constexpr std::string_view scheme = "pbkdf2-sha256";
constexpr std::size_t salt_size = 16;
// Both the length derived and the length compared. Changing it makes verify_password refuse the
// hashes already stored.
constexpr std::size_t hash_size = 32;
// Beyond this a stored form would only stall the sign-in.
constexpr int max_iterations = 10'000'000;

std::optional<std::string> derive(std::string_view password, std::string_view salt, int iterations) {
    std::string out(hash_size, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), static_cast<int>(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        return std::nullopt;
    return out;
}

// Splits "a$b$c$d" into its four fields.
bool split(std::string_view s, std::array<std::string_view, 4>& f) {
    // Three cuts take a, b and c off "a$b$c$d" and leave d; "a$b$c$d$e" would leave "d$e" and is
    // refused. Base64 has no '$', so the separators are unambiguous. The fields are views into the
    // caller's text and must not outlive it.
    for (std::size_t i = 0; i < 3; ++i) {
        auto d = s.find('$');
        if (d == std::string_view::npos) return false;
        f[i] = s.substr(0, d);
        s.remove_prefix(d + 1);
    }
    f[3] = s;
    return s.find('$') == std::string_view::npos;
}

}  // namespace

std::string hash_password(std::string_view password, int iterations) {
    // The same bounds as in verify_password, so no form is made that could not be verified later.
    if (iterations < 1 || iterations > max_iterations) return {};
    std::string salt(salt_size, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size())) != 1)
        return {};
    auto hash = derive(password, salt, iterations);
    if (!hash) return {};
    return std::string(scheme) + "$" + std::to_string(iterations) + "$" + services::base64_encode(salt) +
           "$" + services::base64_encode(*hash);
}

bool verify_password(std::string_view password, std::string_view stored) {
    std::array<std::string_view, 4> f;
    if (!split(stored, f) || f[0] != scheme) return false;
    int iterations = 0;
    auto [end, ec] = std::from_chars(f[1].data(), f[1].data() + f[1].size(), iterations);
    // from_chars stops at the first character that is no digit, so without the test of `end` a
    // field "600000x" would pass as 600000. A number too large for int is reported in ec.
    if (ec != std::errc() || end != f[1].data() + f[1].size() || iterations < 1 ||
        iterations > max_iterations)
        return false;
    auto salt = services::base64_decode(f[2]);
    auto expected = services::base64_decode(f[3]);
    // The size must be right before the comparison below, which reads hash_size bytes from both
    // sides.
    if (!salt || salt->empty() || !expected || expected->size() != hash_size) return false;
    auto hash = derive(password, *salt, iterations);
    // CRYPTO_memcmp takes the same time wherever the bytes differ, so timing does not tell how
    // much of a hash matched.
    return hash && CRYPTO_memcmp(hash->data(), expected->data(), hash_size) == 0;
}

std::string generated_password() {
    static constexpr char alphabet[] = "abcdefghjkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // The 1 leaves out the terminating zero, which gives n = 55. 256 % 55 is 36, so bytes 0 to 219
    // are used, four for each character, and 220 to 255 are drawn again.
    constexpr unsigned n = sizeof alphabet - 1;
    std::string out;
    while (out.size() < 12) {
        unsigned char b = 0;
        if (RAND_bytes(&b, 1) != 1) return {};
        // Bytes beyond the last whole run of the alphabet would favour its start.
        if (b < 256 - 256 % n) out += alphabet[b % n];
    }
    return out;
}

}  // namespace base
