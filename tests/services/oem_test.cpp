/*
 * Checks that f_oem() takes the short name from OEM.INI only when its signature fits the RSA
 * public key in oem.pem. The tests write these files into the fixture's temporary folder, call
 * fun.f_oem() and compare its result with the globals it sets. The return value tells whether a
 * branding file exists, gb_oem whether it was accepted.
 */
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>

#include "services/base64.hpp"
#include "services_fixture.hpp"

namespace {

struct pkey_deleter {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using pkey_ptr = std::unique_ptr<EVP_PKEY, pkey_deleter>;

// BIO_get_mem_data() points into the BIO's own buffer, with no closing NUL, so the bytes are
// copied by length before bio frees them.
std::string public_pem(EVP_PKEY* key) {
    std::unique_ptr<BIO, int (*)(BIO*)> bio(BIO_new(BIO_s_mem()), &BIO_free);
    PEM_write_bio_PUBKEY(bio.get(), key);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(n));
}

// EVP_DigestSign() runs twice: without a buffer it reports the largest size, then it signs and
// sets the real one. An RSA-2048 signature fills its 256 bytes, but a P-256 one may be shorter
// than its maximum of 72, hence the resize.
std::string signature(EVP_PKEY* key, const std::string& text) {
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::size_t size = 0;
    EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key);
    EVP_DigestSign(ctx.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(text.data()),
                   text.size());
    std::string sig(size, '\0');
    EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &size,
                   reinterpret_cast<const unsigned char*>(text.data()), text.size());
    sig.resize(size);
    return services::base64_encode(sig);
}

class f_oem : public services_fixture {
  protected:
    static void SetUpTestSuite() { rsa.reset(EVP_RSA_gen(2048)); }
    static void TearDownTestSuite() { rsa.reset(); }

    void write_branding(const std::string& gsjc, const std::string& sign) {
        std::ofstream(path("OEM.INI")) << "[OEM]\r\ngsjc=" << gsjc << "\r\nsign=" << sign << "\r\n";
    }
    void install_key(EVP_PKEY* key) { std::ofstream(path("oem.pem")) << public_pem(key); }

    static pkey_ptr rsa;
};
pkey_ptr f_oem::rsa;

TEST_F(f_oem, no_branding_file_gives_false_and_no_branding) {
    // Both globals are filled beforehand, so the checks below show that the call clears them.
    st_oem.gsjc = "left over";
    gb_oem = true;
    EXPECT_FALSE(fun.f_oem());
    EXPECT_FALSE(gb_oem);
    EXPECT_EQ(st_oem.gsjc, "");
}

TEST_F(f_oem, a_file_signed_with_the_installation_key_gives_the_short_name) {
    ASSERT_TRUE(rsa);
    install_key(rsa.get());
    write_branding("锦衣坊", signature(rsa.get(), "锦衣坊"));
    EXPECT_TRUE(fun.f_oem());
    EXPECT_TRUE(gb_oem);
    EXPECT_EQ(st_oem.gsjc, "锦衣坊");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(f_oem, an_invalid_file_gives_true_but_no_branding) {
    ASSERT_TRUE(rsa);
    pkey_ptr other(EVP_RSA_gen(2048));
    pkey_ptr ec(EVP_EC_gen("P-256"));
    ASSERT_TRUE(other && ec);
    const std::string good = signature(rsa.get(), "锦衣坊");
    struct variant {
        const char* name;
        EVP_PKEY* key;  // installed as oem.pem; none: no key file
        std::string gsjc;
        std::string sign;
    };
    // Each row breaks one thing. The EC signature does fit its own key, so only the key type can
    // get it refused.
    const variant variants[] = {
        {"no key installed", nullptr, "锦衣坊", good},
        {"name changed", rsa.get(), "别家", good},
        {"signed by another key", rsa.get(), "锦衣坊", signature(other.get(), "锦衣坊")},
        {"key not RSA", ec.get(), "锦衣坊", signature(ec.get(), "锦衣坊")},
        {"no signature", rsa.get(), "锦衣坊", ""},
        {"signature not Base64", rsa.get(), "锦衣坊", "***"},
    };
    for (const auto& v : variants) {
        // A key left by the row before would spoil a row that installs none.
        std::filesystem::remove(path("oem.pem"));
        if (v.key) install_key(v.key);
        write_branding(v.gsjc, v.sign);
        st_oem.gsjc = "left over";
        gb_oem = true;
        EXPECT_TRUE(fun.f_oem()) << v.name;
        EXPECT_FALSE(gb_oem) << v.name;
        EXPECT_EQ(st_oem.gsjc, "") << v.name;
    }

    // A key file that is not a key, and a branding file that is not text.
    std::ofstream(path("oem.pem")) << "-----BEGIN PUBLIC KEY-----\ngarbage\n-----END PUBLIC KEY-----\n";
    write_branding("锦衣坊", good);
    EXPECT_TRUE(fun.f_oem());
    EXPECT_FALSE(gb_oem);
    install_key(rsa.get());
    // The length 10 is given because the bytes start with a NUL, where a plain C string would end
    // and leave the file empty.
    std::ofstream(path("OEM.INI"), std::ios::binary | std::ios::trunc)
        << std::string("\0\xff\xfe[OEM\n=\n", 10);
    EXPECT_TRUE(fun.f_oem());
    EXPECT_FALSE(gb_oem);
}

TEST_F(f_oem, an_unreadable_branding_file_gives_true_but_no_branding) {
    // Root passes over permission bits, so mode 0 would not stop the read.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    install_key(rsa.get());
    write_branding("锦衣坊", signature(rsa.get(), "锦衣坊"));
    ASSERT_EQ(chmod(path("OEM.INI").c_str(), 0), 0);
    EXPECT_TRUE(fun.f_oem());
    EXPECT_FALSE(gb_oem);
}

}  // namespace
