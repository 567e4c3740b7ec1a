/*
 * Signs a file with an Ed25519 key kept in a folder, and checks such a signature against a file.
 * Both directions build the same short message from a fixed prefix and the file's SHA-512, so a
 * change to how it is built must reach both and makes earlier signatures fail. Signing loads the
 * key, or makes and stores one first, then writes public key and signature as two Base64 lines;
 * checking splits those lines again and hands back the public key found there. Failures come back
 * as an empty result with a message for the user.
 */
#include "services/upload_signature.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <array>
#include <fstream>
#include <memory>

#include "services/base64.hpp"
#include "services/private_file.hpp"

namespace services {
namespace {

constexpr std::string_view domain = "tavrel-upload-1\n";
constexpr std::string_view scheme = "ed25519";
constexpr std::size_t public_size = 32;
constexpr std::size_t signature_size = 64;

// These deleters let every early return below release its OpenSSL object; unique_ptr doesn't call
// them for a null pointer.
struct key_deleter {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using key_ptr = std::unique_ptr<EVP_PKEY, key_deleter>;
struct md_deleter {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using md_ptr = std::unique_ptr<EVP_MD_CTX, md_deleter>;
struct bio_deleter {
    void operator()(BIO* b) const { BIO_free(b); }
};
using bio_ptr = std::unique_ptr<BIO, bio_deleter>;

std::string key_path(const std::string& folder) {
    return folder + "/upload.key";
}

key_ptr read_key(const std::string& folder) {
    std::ifstream in(key_path(folder), std::ios::binary);
    if (!in) return nullptr;
    // BIO_new_mem_buf reads from this string without copying it, so the string has to outlive the
    // BIO; being declared first, it is destroyed last.
    const std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bio_ptr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return nullptr;
    key_ptr key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    // A PEM key of another type, such as RSA, counts as no key, since the signing code relies on
    // Ed25519's fixed sizes.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
    return key;
}

key_ptr read_or_make_key(const std::string& folder) {
    if (key_ptr key = read_key(folder)) return key;
    EVP_PKEY* made = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &made) != 1)
        return nullptr;
    // Takes ownership at once, so the returns below free the new key.
    key_ptr key(made);
    bio_ptr bio(BIO_new(BIO_s_mem()));
    if (!bio ||
        PEM_write_bio_PKCS8PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return nullptr;
    char* data = nullptr;
    // Only lends a pointer into the BIO's own memory, so the BIO must stay alive until the file is
    // written.
    const long length = BIO_get_mem_data(bio.get(), &data);
    switch (make_private_file_once(key_path(folder), std::string_view(data, std::size_t(length)))) {
        case private_file::made:
            return key;
        // A key file already exists, so the new key is dropped and the stored one used; otherwise
        // uploads would be signed with a key that is kept nowhere. If that file is one read_key
        // has just turned down, the result is null again and the file is left as it is.
        case private_file::there:
            return read_key(folder);
        case private_file::failed:
            break;
    }
    return nullptr;
}

// "tavrel-upload-1\n" and the SHA-512 of the file, read in pieces.
std::optional<std::string> message_of(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    md_ptr md(EVP_MD_CTX_new());
    if (!md || EVP_DigestInit_ex(md.get(), EVP_sha512(), nullptr) != 1) return std::nullopt;
    std::array<char, 1 << 16> piece{};
    // The last piece usually comes up short, which makes read fail although bytes arrived; gcount
    // keeps them in. 70000 bytes come as 65536, then 4464, then 0, which ends the loop.
    while (in.read(piece.data(), piece.size()) || in.gcount() > 0)
        if (EVP_DigestUpdate(md.get(), piece.data(), std::size_t(in.gcount())) != 1) return std::nullopt;
    // The loop ends the same way on a read error as at the end of the file; without this test the
    // digest of a part would pass for the whole.
    if (in.bad()) return std::nullopt;
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(md.get(), digest.data(), &size) != 1) return std::nullopt;
    // The digest may hold zero bytes, so its length is passed along: 16 bytes of prefix and 64 of
    // digest make 80.
    return std::string(domain) + std::string(reinterpret_cast<const char*>(digest.data()), size);
}

// Cuts the first line off `text` and leaves the rest there, so successive calls walk through the
// lines. Without a newline the whole remainder is the line and `text` becomes empty; a CR before
// the newline is dropped.
std::string_view line_of(std::string_view& text) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

std::optional<std::string> sign_upload(const std::string& program_folder, const std::string& file,
                                       std::string& error) {
    // An empty folder is refused here, as key_path would turn it into "/upload.key" in the root
    // directory.
    const key_ptr key = program_folder.empty() ? nullptr : read_or_make_key(program_folder);
    if (!key) {
        error = "本店的上传签名密钥" + key_path(program_folder) + "不能读取或建立!";
        return std::nullopt;
    }
    const auto message = message_of(file);
    if (!message) {
        error = "文件" + file + "不能读取!";
        return std::nullopt;
    }
    std::array<unsigned char, public_size> pub{};
    std::size_t pub_size = pub.size();
    std::array<unsigned char, signature_size> sig{};
    // Holds the buffer's room going in and the length written coming out.
    std::size_t sig_size = sig.size();
    md_ptr md(EVP_MD_CTX_new());
    // The order matters: `md` is tested before it is used. No digest is named, because Ed25519
    // takes the message whole in one call, which is why message_of shortens the file first.
    if (EVP_PKEY_get_raw_public_key(key.get(), pub.data(), &pub_size) != 1 || !md ||
        EVP_DigestSignInit(md.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(md.get(), sig.data(), &sig_size,
                       reinterpret_cast<const unsigned char*>(message->data()), message->size()) != 1) {
        error = "上传文件签名失败!";
        return std::nullopt;
    }
    return std::string(scheme) + " " +
           base64_encode(std::string_view(reinterpret_cast<const char*>(pub.data()), pub_size)) + "\n" +
           base64_encode(std::string_view(reinterpret_cast<const char*>(sig.data()), sig_size)) + "\n";
}

std::optional<std::string> upload_signer(std::string_view signature, const std::string& file,
                                         std::string& why) {
    std::string_view text = signature;
    const std::string_view first = line_of(text);
    const std::string_view second = line_of(text);
    const auto pub = first.starts_with(std::string(scheme) + " ")
                         ? base64_decode(first.substr(scheme.size() + 1))
                         : std::nullopt;
    const auto sig = base64_decode(second);
    // Checks both lengths before the file is read, so a malformed text is reported as such and not
    // as a changed file.
    if (!pub || pub->size() != public_size || !sig || sig->size() != signature_size) {
        why = "签名文件不是上传文件的签名。";
        return std::nullopt;
    }
    const auto message = message_of(file);
    if (!message) {
        why = "文件不能读取。";
        return std::nullopt;
    }
    // This key comes from the signature text itself, so success proves only that its holder signed
    // these bytes. Whether it belongs to a known store is for the caller to decide from the
    // returned key.
    key_ptr key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(pub->data()), pub->size()));
    md_ptr md(EVP_MD_CTX_new());
    if (!key || !md || EVP_DigestVerifyInit(md.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestVerify(md.get(), reinterpret_cast<const unsigned char*>(sig->data()), sig->size(),
                         reinterpret_cast<const unsigned char*>(message->data()), message->size()) != 1) {
        why = "签名与文件内容不符(文件在签名后被改动过)。";
        return std::nullopt;
    }
    // Encoded afresh from the 32 bytes, so it equals what sign_upload writes for the same key.
    return base64_encode(*pub);
}

}  // namespace services
