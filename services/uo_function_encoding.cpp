// Base64 text, the scrambler and the branding file.
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <array>
#include <memory>
#include <string>

#include "runtime/core/files.hpp"
#include "runtime/core/ini.hpp"
#include "services/base64.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

std::string uo_function::f_decode(std::string_view ls_text) const {
    return services::base64_decode(ls_text).value_or(std::string());
}

// A digest rather than a reversible scramble: the stored value only has to
// match the scrambled word, and must not give the word away.
std::string uo_function::f_encrypt(std::string_view ls_text) const {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(ls_text.data(), ls_text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1)
        return std::string();
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

namespace {

struct pkey_deleter {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct md_deleter {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// The branding text is valid when its signature (RSA, PKCS #1 v1.5 over the
// SHA-256 of the text) verifies against the installation's public key. No
// key, or a key that is not RSA, makes no branding valid.
bool signed_by_key(std::string_view text, std::string_view signature_base64, const std::string& key_file) {
    const auto pem = rt::read_file(key_file);
    const auto signature = services::base64_decode(signature_base64);
    if (!pem || !signature || signature->empty()) return false;
    std::unique_ptr<BIO, int (*)(BIO*)> bio(BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size())),
                                            &BIO_free);
    if (!bio) return false;
    std::unique_ptr<EVP_PKEY, pkey_deleter> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA) return false;
    std::unique_ptr<EVP_MD_CTX, md_deleter> ctx(EVP_MD_CTX_new());
    return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
           EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature->data()),
                            signature->size(), reinterpret_cast<const unsigned char*>(text.data()),
                            text.size()) == 1;
}

}  // namespace

// OEM.INI, section "OEM": gsjc (the company's short name) and sign (the
// Base64 signature of gsjc). The public key is the installation file oem.pem
// in the program folder.
bool uo_function::f_oem() {
    st_oem = oem{};
    gb_oem = false;
    const std::string folder = rt::native_path(gs_path);
    const std::string file = folder + "/OEM.INI";
    if (!rt::file_exists(file)) return false;
    const std::string gsjc = rt::profile_string(file, "OEM", "gsjc", "");
    const std::string sign = rt::profile_string(file, "OEM", "sign", "");
    if (signed_by_key(gsjc, sign, folder + "/oem.pem")) {
        st_oem.gsjc = gsjc;
        gb_oem = true;
    }
    return true;
}
