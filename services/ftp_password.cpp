/*
 * Seals passwords with AES-256-GCM into marked text for storage and opens them again, with the key
 * kept as hex in a file of the program folder. Sealing goes through read_or_make_key, so the first
 * call may create the key file; opening uses read_key alone and creates nothing. Both directions
 * share one byte layout: nonce, cipher text, tag. Failures come back as an empty optional, which
 * clear_password turns into empty text and password_opens into false.
 */
#include "services/ftp_password.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <fstream>
#include <memory>
#include <sstream>

#include "services/base64.hpp"
#include "services/private_file.hpp"

namespace services {
namespace {

constexpr std::string_view mark = "enc1:";
constexpr std::size_t key_size = 32;
constexpr std::size_t nonce_size = 12;
constexpr std::size_t tag_size = 16;
using key_bytes = std::array<unsigned char, key_size>;

std::string key_path(const std::string& folder) {
    return folder + "/ftp.key";
}

// Takes the first whitespace-delimited word, so the newline written after the digits does no harm.
// A missing file, a word that is not 64 characters long or a digit outside 0-9 and a-f (capitals
// included) all count as no key.
std::optional<key_bytes> read_key(const std::string& folder) {
    std::ifstream in(key_path(folder));
    std::string hex;
    if (!(in >> hex) || hex.size() != key_size * 2) return std::nullopt;
    key_bytes key{};
    for (std::size_t i = 0; i < key_size; ++i) {
        unsigned value = 0;
        for (char c : hex.substr(i * 2, 2)) {
            const int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
            if (d < 0) return std::nullopt;
            // Two hex digits make one byte: "1f" gives 1, then 1 * 16 + 15 = 31.
            value = value * 16 + static_cast<unsigned>(d);
        }
        key[i] = static_cast<unsigned char>(value);
    }
    return key;
}

// A new key is made once (services::make_private_file_once): when another
// program made the key first, that key holds.
std::optional<key_bytes> read_or_make_key(const std::string& folder) {
    if (auto key = read_key(folder)) return key;
    key_bytes key{};
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return std::nullopt;
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : key) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    hex += '\n';
    switch (make_private_file_once(key_path(folder), hex)) {
        case private_file::made:
            return key;
        case private_file::there:
            // The key generated above is dropped here; the one on disk must be used, or values
            // sealed now would not open later.
            return read_key(folder);
        case private_file::failed:
            break;
    }
    return std::nullopt;
}

}  // namespace

bool make_ftp_key(const std::string& program_folder, bool& made) {
    // Looked up before read_or_make_key runs, since afterwards the key file exists either way.
    made = !read_key(program_folder) && !program_folder.empty();
    if (program_folder.empty() || !read_or_make_key(program_folder)) return made = false;
    return true;
}

std::string ftp_key_path(const std::string& program_folder) {
    return key_path(program_folder);
}

namespace {

struct cipher_deleter {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using cipher_ptr = std::unique_ptr<EVP_CIPHER_CTX, cipher_deleter>;

}  // namespace

std::optional<std::string> protect_password(const std::string& program_folder, std::string_view clear) {
    if (program_folder.empty()) return std::nullopt;
    const auto key = read_or_make_key(program_folder);
    if (!key) return std::nullopt;
    // Cipher text in GCM is as long as the clear text, so an 8-character password takes 12 + 8 +
    // 16 = 36 bytes before Base64.
    std::string sealed(nonce_size + clear.size() + tag_size, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    auto* body = nonce + nonce_size;
    // A fresh random nonce for each call, because GCM must not repeat one under the same key;
    // sealing the same password twice therefore gives different texts.
    if (RAND_bytes(nonce, nonce_size) != 1) return std::nullopt;

    cipher_ptr ctx(EVP_CIPHER_CTX_new());
    int n = 0;
    int tail = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) != 1 ||
        EVP_EncryptUpdate(ctx.get(), body, &n, reinterpret_cast<const unsigned char*>(clear.data()),
                          static_cast<int>(clear.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), body + n, &tail) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, tag_size, body + clear.size()) != 1)
        return std::nullopt;
    return std::string(mark) + base64_encode(sealed);
}

namespace {

std::optional<std::string> opened(const std::string& program_folder, std::string_view stored) {
    if (!stored.starts_with(mark)) return std::string(stored);
    const auto sealed = base64_decode(stored.substr(mark.size()));
    // Anything under 28 bytes cannot hold nonce and tag, and would make the length below wrap
    // around. Exactly 28 bytes is a sealed empty password.
    if (!sealed || sealed->size() < nonce_size + tag_size || program_folder.empty()) return std::nullopt;
    const auto key = read_key(program_folder);
    if (!key) return std::nullopt;

    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed->data());
    const auto* body = nonce + nonce_size;
    const std::size_t length = sealed->size() - nonce_size - tag_size;
    std::string clear(length, '\0');
    auto* out = reinterpret_cast<unsigned char*>(clear.data());
    std::array<unsigned char, tag_size> tag{};
    std::copy(body + length, body + length + tag_size, tag.begin());

    cipher_ptr ctx(EVP_CIPHER_CTX_new());
    int n = 0;
    int tail = 0;
    // The tag must be set before the final call, which checks it; the decrypted bytes are handed
    // out only once that check has passed.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key->data(), nonce) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out, &n, body, static_cast<int>(length)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, tag_size, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out + n, &tail) != 1)
        return std::nullopt;
    return clear;
}

}  // namespace

// Empty text can mean a failure or a password that is really empty; password_opens tells the two
// apart.
std::string clear_password(const std::string& program_folder, std::string_view stored) {
    return opened(program_folder, stored).value_or(std::string());
}

bool password_opens(const std::string& program_folder, std::string_view stored) {
    return opened(program_folder, stored).has_value();
}

}  // namespace services
