// The signature of a store's upload: made with the program folder's own key
// (made once, owner only), it names that key and fits the signed bytes only.
#include "services/upload_signature.hpp"

#include <sys/stat.h>

#include "services_fixture.hpp"

namespace {

using upload_signature = services_fixture;

TEST_F(upload_signature, names_the_folders_key_and_fits_the_signed_bytes_only) {
    spit(path("001_SALE.cdb"), std::string(200000, 'x') + "tail");
    std::string error;
    const auto sig = services::sign_upload(folder.string(), path("001_SALE.cdb"), error);
    ASSERT_TRUE(sig) << error;
    std::string why;
    const auto signer = services::upload_signer(*sig, path("001_SALE.cdb"), why);
    ASSERT_TRUE(signer) << why;
    EXPECT_TRUE(sig->starts_with("ed25519 " + *signer + "\n"));

    // The key is made once, readable by its owner only: a second file is
    // signed by the same key.
    struct stat st {};
    ASSERT_EQ(stat(path("upload.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    spit(path("other.cdb"), "other");
    const auto second = services::sign_upload(folder.string(), path("other.cdb"), error);
    ASSERT_TRUE(second);
    EXPECT_EQ(services::upload_signer(*second, path("other.cdb"), why), signer);

    // Another folder has a key of its own.
    std::filesystem::create_directory(path("store2"));
    const auto elsewhere = services::sign_upload(path("store2"), path("other.cdb"), error);
    ASSERT_TRUE(elsewhere);
    const auto other_signer = services::upload_signer(*elsewhere, path("other.cdb"), why);
    ASSERT_TRUE(other_signer);
    EXPECT_NE(other_signer, signer);

    // One byte changed, a signature of another file, a text that is none.
    spit(path("changed.cdb"), std::string(200000, 'x') + "tait");
    struct refused {
        const char* what;
        std::string text, file, why;
    };
    for (const refused& r : {
             refused{"the file changed", *sig, path("changed.cdb"),
                     "签名与文件内容不符(文件在签名后被改动过)。"},
             refused{"another file's signature", *second, path("001_SALE.cdb"),
                     "签名与文件内容不符(文件在签名后被改动过)。"},
             refused{"another key named",
                     "ed25519 " + *other_signer + "\n" + sig->substr(sig->find('\n') + 1),
                     path("001_SALE.cdb"), "签名与文件内容不符(文件在签名后被改动过)。"},
             refused{"no signature", "", path("001_SALE.cdb"), "签名文件不是上传文件的签名。"},
             refused{"another scheme", "rsa " + sig->substr(8), path("001_SALE.cdb"),
                     "签名文件不是上传文件的签名。"},
             refused{"a cut signature", sig->substr(0, sig->size() - 10), path("001_SALE.cdb"),
                     "签名文件不是上传文件的签名。"},
             refused{"no file", *sig, path("missing.cdb"), "文件不能读取。"},
         }) {
        SCOPED_TRACE(r.what);
        why.clear();
        EXPECT_FALSE(services::upload_signer(r.text, r.file, why));
        EXPECT_EQ(why, r.why);
    }
}

TEST_F(upload_signature, no_signature_without_a_key) {
    spit(path("001_SALE.cdb"), "x");
    std::string error;
    EXPECT_FALSE(services::sign_upload(path("missing"), path("001_SALE.cdb"), error));
    EXPECT_EQ(error, "本店的上传签名密钥" + path("missing") + "/upload.key不能读取或建立!");
    // A key file that holds no key is not replaced by another.
    spit(path("upload.key"), "not a key");
    EXPECT_FALSE(services::sign_upload(folder.string(), path("001_SALE.cdb"), error));
    EXPECT_EQ(slurp(path("upload.key")), "not a key");
}

}  // namespace
