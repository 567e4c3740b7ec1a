/*
 * Signs the files exchanged between stores and head office with a site's Ed25519 key, and finds
 * out which key signed a received file. What is signed is a line naming the file's kind followed
 * by the file's SHA-512, so signer and verifier both go through message_of. The private key lies
 * as PEM in the program folder; the public key travels as Base64 inside the signature and in a
 * small text file of its own. Failures come back as nothing, mostly with a Chinese sentence for
 * the user.
 */
#include "services/file_signature.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>

#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "services/base64.hpp"
#include "services/private_file.hpp"

namespace services {
namespace {

constexpr std::string_view scheme = "ed25519";
constexpr std::string_view public_header = "tavrel public key";
// Raw sizes of an Ed25519 public key and signature. Decoded text is checked against them before
// its bytes reach OpenSSL.
constexpr std::size_t site_public_size = 32;
constexpr std::size_t signature_size = 64;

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

// The first line of the signed message: what the file is.
std::string_view domain_of(signed_kind kind) {
    switch (kind) {
        case signed_kind::upload:
            return "tavrel-upload-1\n";
        case signed_kind::snapshot:
            return "tavrel-snapshot-1\n";
        case signed_kind::transfer:
            return "tavrel-transfer-1\n";
        case signed_kind::gift_transfer:
            return "tavrel-gift-transfer-1\n";
    }
    return "";
}

// The kind's word on the signature file's third line.
std::string_view word_of(signed_kind kind) {
    switch (kind) {
        case signed_kind::upload:
            return "upload";
        case signed_kind::snapshot:
            return "snapshot";
        case signed_kind::transfer:
            return "transfer";
        case signed_kind::gift_transfer:
            return "gift-transfer";
    }
    return "";
}

// Searches word_of backwards. A new kind must join this list as well as the switches, or its word
// reads as unknown.
std::optional<signed_kind> kind_of_word(std::string_view word) {
    for (signed_kind k :
         {signed_kind::upload, signed_kind::snapshot, signed_kind::transfer, signed_kind::gift_transfer})
        if (word_of(k) == word) return k;
    return std::nullopt;
}

// Signatures and messages carry the bare file name, so the folders of the signing computer don't
// matter on the receiving one.
std::string plain_name(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

key_ptr read_site_key(const std::string& folder) {
    std::ifstream in(site_key_path(folder), std::ios::binary);
    if (!in) return nullptr;
    const std::string pem((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The BIO reads straight from pem without copying it, so pem has to be declared first and
    // outlive it.
    bio_ptr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return nullptr;
    key_ptr key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    // PEM can hold other key types, such as RSA; those are refused here because the signature
    // format has room for Ed25519 only.
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
    return key;
}

// The key of the folder, or nothing with the reason.
key_ptr site_key(const std::string& folder, std::string& error) {
    // A missing key and an unreadable one get different messages, as the user has to do different
    // things: copy or make a key, or look at the file and its access rights.
    if (folder.empty() || !rt::file_exists(site_key_path(folder))) {
        error = missing_site_key_text(folder);
        return nullptr;
    }
    key_ptr key = read_site_key(folder);
    if (!key) error = "本店的签名密钥" + site_key_path(folder) + "不能读取(不是签名密钥，或没有读取权限)!";
    return key;
}

std::optional<std::string> public_of(EVP_PKEY* key) {
    std::array<unsigned char, site_public_size> pub{};
    // The size goes in as the buffer's capacity and comes back as the length written.
    std::size_t size = pub.size();
    if (EVP_PKEY_get_raw_public_key(key, pub.data(), &size) != 1 || size != site_public_size)
        return std::nullopt;
    return base64_encode(std::string_view(reinterpret_cast<const char*>(pub.data()), size));
}

// The kind's line and the SHA-512 of the file, read in pieces.
std::optional<std::string> message_of(signed_kind kind, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    md_ptr md(EVP_MD_CTX_new());
    if (!md || EVP_DigestInit_ex(md.get(), EVP_sha512(), nullptr) != 1) return std::nullopt;
    std::array<char, 1 << 16> piece{};
    // The last, shorter piece makes read() fail yet still has to be hashed, hence the look at
    // gcount. A file of 100000 bytes gives 65536, then 34464, then 0, which ends the loop.
    while (in.read(piece.data(), piece.size()) || in.gcount() > 0)
        if (EVP_DigestUpdate(md.get(), piece.data(), std::size_t(in.gcount())) != 1) return std::nullopt;
    // The loop ends the same way at the end of the file and on a read error; without this check a
    // partly read file would get a digest.
    if (in.bad()) return std::nullopt;
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(md.get(), digest.data(), &size) != 1) return std::nullopt;
    // The kind's line in front keeps a signature made for one kind from verifying as another. For
    // an upload the message is 16 bytes of text and 64 raw digest bytes.
    return std::string(domain_of(kind)) + std::string(reinterpret_cast<const char*>(digest.data()), size);
}

// Cuts the first line off text and returns it without its line end, "\r\n" included. The result
// points into the caller's buffer. Once text is used up it returns empty lines, so a missing line
// reads as an empty one.
std::string_view line_of(std::string_view& text) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// "file <kind> <bytes> <name>", the signature's own account of its file.
struct signed_for {
    std::optional<signed_kind> kind;
    std::string bytes;
    std::string name;
};
// The name is all that follows the third space, so it may hold spaces itself: "file upload 2048 a
// b.zip" gives upload, "2048" and "a b.zip". An unknown kind word still gives a result, with kind
// left empty; only a line of another shape gives nothing.
std::optional<signed_for> signed_for_of(std::string_view line) {
    if (!line.starts_with("file ")) return std::nullopt;
    line.remove_prefix(5);
    const std::size_t a = line.find(' ');
    if (a == std::string_view::npos) return std::nullopt;
    const std::size_t b = line.find(' ', a + 1);
    if (b == std::string_view::npos) return std::nullopt;
    return signed_for{kind_of_word(line.substr(0, a)), std::string(line.substr(a + 1, b - a - 1)),
                      std::string(line.substr(b + 1))};
}

}  // namespace

std::string site_key_path(const std::string& folder) {
    return rt::native_path(folder + "/" + std::string(site_key_name));
}

std::string missing_site_key_text(const std::string& folder) {
    return "本店的签名密钥" + std::string(site_key_name) + "不在程序文件夹" + folder +
           "中，不能签名要发送的文件。\n签名密钥是本店安装时(mksite)"
           "生成的：请把本店第一台电脑程序文件夹中的" +
           std::string(site_key_name) +
           "复制到这个文件夹(只让程序的用户可以读取)；安装时没有生成签名密钥的店，用 sitekey make "
           "生成，再把它的公钥文件交给总部登记。";
}

// Never replaces a key: if the folder has one, its public half is returned and made stays false.
// That keeps a public key already registered at head office valid. An existing file that can't be
// read as a key is an error, not a reason to make a new one.
std::optional<std::string> make_site_key(const std::string& folder, bool& made, std::string& error) {
    made = false;
    if (rt::file_exists(site_key_path(folder))) return site_public_key(folder, error);
    EVP_PKEY* fresh = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), EVP_PKEY_CTX_free);
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &fresh) != 1) {
        error = "签名密钥不能生成!";
        return std::nullopt;
    }
    // Takes ownership of the new key at once, so the returns below free it.
    key_ptr key(fresh);
    bio_ptr bio(BIO_new(BIO_s_mem()));
    if (!bio ||
        PEM_write_bio_PKCS8PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        error = "签名密钥不能生成!";
        return std::nullopt;
    }
    // BIO_get_mem_data hands out a pointer into the BIO's own memory, so bio must live until the
    // file is written.
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    switch (make_private_file_once(site_key_path(folder), std::string_view(data, std::size_t(length)))) {
        case private_file::made:
            made = true;
            return public_of(key.get());
        // Another program wrote a key after the check at the top. The fresh one is dropped and the
        // stored one reported, so both callers end up with the same key.
        case private_file::there:
            return site_public_key(folder, error);
        case private_file::failed:
            break;
    }
    error = "签名密钥" + site_key_path(folder) + "不能写入!";
    return std::nullopt;
}

std::optional<std::string> site_public_key(const std::string& folder, std::string& error) {
    const key_ptr key = site_key(folder, error);
    if (!key) return std::nullopt;
    return public_of(key.get());
}

// Returns the signature file's text and leaves the writing to the caller. It has three lines: the
// scheme with the public key, the signature in Base64, and the account that signed_for_of reads.
// The third line is not part of the signed message.
std::optional<std::string> sign_file(const std::string& program_folder, signed_kind kind,
                                     const std::string& file, std::string& error) {
    const key_ptr key = site_key(program_folder, error);
    if (!key) return std::nullopt;
    const auto message = message_of(kind, file);
    const std::int64_t bytes = rt::file_length(file);
    if (!message || bytes < 0) {
        error = "文件" + file + "不能读取!";
        return std::nullopt;
    }
    std::array<unsigned char, signature_size> sig{};
    std::size_t sig_size = sig.size();
    md_ptr md(EVP_MD_CTX_new());
    const auto pub = public_of(key.get());
    // No digest is named because Ed25519 does its own hashing, and OpenSSL offers it only as a
    // one-shot call. That is why the message is built whole first, with the file reduced to its
    // digest.
    if (!pub || !md || EVP_DigestSignInit(md.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(md.get(), sig.data(), &sig_size,
                       reinterpret_cast<const unsigned char*>(message->data()), message->size()) != 1) {
        error = signed_kind_text(kind) + "签名失败!";
        return std::nullopt;
    }
    return std::string(scheme) + " " + *pub + "\n" +
           base64_encode(std::string_view(reinterpret_cast<const char*>(sig.data()), sig_size)) + "\nfile " +
           std::string(word_of(kind)) + " " + std::to_string(bytes) + " " + plain_name(file) + "\n";
}

// Looks for the signature beside the file, under the file's name plus signature_suffix. The length
// is tested before reading, so a large file under that name is never loaded, and the user learns
// whether the signature is missing, empty or something else.
std::optional<std::string> file_signer(const std::string& file, signed_kind kind, std::string& why) {
    const std::string path = file + std::string(signature_suffix);
    const std::string name = plain_name(path);
    const std::int64_t length = rt::file_length(path);
    if (length < 0) {
        why = "没有签名文件" + name + "。";
        return std::nullopt;
    }
    if (length == 0) {
        why = "签名文件" + name + "是空的。";
        return std::nullopt;
    }
    if (length > longest_signature) {
        why = "签名文件" + name + "有" + std::to_string(length) + "字节，不是签名文件(签名文件只有三行)。";
        return std::nullopt;
    }
    const auto text = rt::read_file(path);
    if (!text) {
        why = "签名文件" + name + "不能读取。";
        return std::nullopt;
    }
    return signature_signer(*text, kind, file, name, why);
}

// The key returned is the one the signature itself carries. Success proves that its holder signed
// this content as this kind, not that the holder is a known store; the caller still has to compare
// the key with the one it expects.
std::optional<std::string> signature_signer(std::string_view signature, signed_kind kind,
                                            const std::string& file, const std::string& signature_name,
                                            std::string& why) {
    std::string_view text = signature;
    const std::string_view first = line_of(text);
    const std::string_view second = line_of(text);
    // The third line may be missing or malformed; made_for is then empty and the signature is
    // still checked, only with a less exact reason on failure.
    const std::optional<signed_for> made_for = signed_for_of(line_of(text));
    const auto pub = first.starts_with(std::string(scheme) + " ")
                         ? base64_decode(first.substr(scheme.size() + 1))
                         : std::nullopt;
    const auto sig = base64_decode(second);
    if (!pub || pub->size() != site_public_size || !sig || sig->size() != signature_size) {
        why = "签名文件" + signature_name + "不是签名文件。";
        return std::nullopt;
    }
    // Verification would fail for another kind anyway, since the message starts with a different
    // line. Checking here lets the reason name both kinds. An unknown kind word passes on to the
    // verification.
    if (made_for && made_for->kind && *made_for->kind != kind) {
        why = "签名文件" + signature_name + "是" + signed_kind_text(*made_for->kind) + "的签名，不是" +
              signed_kind_text(kind) + "的签名。";
        return std::nullopt;
    }
    const auto message = message_of(kind, file);
    if (!message) {
        why = "文件" + plain_name(file) + "不能读取。";
        return std::nullopt;
    }
    key_ptr key(EVP_PKEY_new_raw_public_key(
        EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(pub->data()), pub->size()));
    md_ptr md(EVP_MD_CTX_new());
    // EVP_DigestVerify gives 1 only for a match; 0 and negative values are both refusals, so the
    // test must be against 1 and not for a nonzero result.
    if (!key || !md || EVP_DigestVerifyInit(md.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestVerify(md.get(), reinterpret_cast<const unsigned char*>(sig->data()), sig->size(),
                         reinterpret_cast<const unsigned char*>(message->data()), message->size()) != 1) {
        // The signature's own account tells another file's signature from
        // a file changed after it was signed.
        if (made_for && rt::lower(made_for->name) != rt::lower(plain_name(file)))
            why = "签名文件" + signature_name + "是文件" + made_for->name + "的签名，不是文件" +
                  plain_name(file) + "的签名。";
        else
            why = "签名文件" + signature_name + "与文件内容不符：文件" + plain_name(file) +
                  "在签名后被改动过。";
        return std::nullopt;
    }
    // Encoded afresh from the decoded bytes, because the text in the file may contain blanks. One
    // key thus has one spelling and can be compared as a string.
    return base64_encode(*pub);
}

std::string signed_kind_text(signed_kind kind) {
    switch (kind) {
        case signed_kind::upload:
            return "上传文件";
        case signed_kind::snapshot:
            return "总部数据文件";
        case signed_kind::transfer:
            return "商品调出文件";
        case signed_kind::gift_transfer:
            return "赠品调出文件";
    }
    return "";
}

// The store and the name each take one line, so neither may contain a line break:
// read_public_key_file would read the rest as a separate line.
std::string public_key_text(const public_key_file& k) {
    return std::string(public_header) + "\nstore " + k.store + "\nname " + k.name + "\n" +
           std::string(scheme) + " " + k.key + "\n";
}

// Lines may come in any order, unknown ones are skipped, and a repeated one overrides the earlier.
// The header, a store and a key of the right size are required; the name may be missing.
std::optional<public_key_file> read_public_key_file(const std::string& path, std::string& why) {
    const std::int64_t length = rt::file_length(path);
    // A file over longest_signature is not read at all and is reported as unreadable.
    const auto text = length >= 0 && length <= longest_signature ? rt::read_file(path) : std::nullopt;
    if (!text) {
        why = length < 0 ? "没有公钥文件" + path + "。" : "公钥文件" + path + "不能读取。";
        return std::nullopt;
    }
    std::string_view rest = *text;
    public_key_file k;
    bool header = false;
    while (!rest.empty()) {
        const std::string_view line = line_of(rest);
        if (line == public_header)
            header = true;
        else if (line.starts_with("store "))
            k.store = rt::trim(std::string(line.substr(6)));
        else if (line.starts_with("name "))
            k.name = rt::trim(std::string(line.substr(5)));
        else if (line.starts_with(std::string(scheme) + " "))
            k.key = std::string(line.substr(scheme.size() + 1));
    }
    // Without a key line k.key is empty and decodes to an empty string, so it is the size test
    // that refuses it.
    const auto pub = base64_decode(k.key);
    if (!header || k.store.empty() || !pub || pub->size() != site_public_size) {
        why = "文件" + path + "不是签名公钥文件。";
        return std::nullopt;
    }
    // Stored in the same spelling that signature_signer returns, so the two can be compared
    // directly.
    k.key = base64_encode(*pub);
    return k;
}

}  // namespace services
