// The signatures of the exchange files: made with the site's key (made once,
// at set-up, owner only; never by a program that finds none), each names its
// key and fits the signed bytes and kind only, and a refusal says what the
// signature file beside a file is.
#include "services/file_signature.hpp"

#include <sys/stat.h>

#include "services_fixture.hpp"

namespace {

using services::signed_kind;
using file_signature = services_fixture;

TEST_F(file_signature, names_the_sites_key_and_fits_the_signed_bytes_and_kind_only) {
    bool made = false;
    std::string error;
    const auto key = services::make_site_key(folder.string(), made, error);
    ASSERT_TRUE(key) << error;
    EXPECT_TRUE(made);
    struct stat st {};
    ASSERT_EQ(stat(path("upload.key").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Made once: a second set-up keeps it.
    EXPECT_EQ(services::make_site_key(folder.string(), made, error), key);
    // The call above must have set the flag back to false, since it was still true from the first
    // set-up.
    EXPECT_FALSE(made);
    EXPECT_EQ(services::site_public_key(folder.string(), error), key);

    // 200000 bytes and the four of "tail" make the 200004 that the signature's last line states
    // below.
    spit(path("001_SALE.cdb"), std::string(200000, 'x') + "tail");
    const auto sig = services::sign_file(folder.string(), signed_kind::upload, path("001_SALE.cdb"), error);
    ASSERT_TRUE(sig) << error;
    // A signature has three lines: the scheme with the public key, the signature itself, and an
    // account of the kind, size and name of the file.
    EXPECT_TRUE(sig->starts_with("ed25519 " + *key + "\n"));
    EXPECT_TRUE(sig->ends_with("\nfile upload 200004 001_SALE.cdb\n"));
    // file_signer is given only the file's path and looks for the signature beside it, under the
    // same name with ".sig" added.
    spit(path("001_SALE.cdb.sig"), *sig);
    std::string why;
    EXPECT_EQ(services::file_signer(path("001_SALE.cdb"), signed_kind::upload, why), key) << why;

    // Another folder's key is another key.
    std::filesystem::create_directory(path("store2"));
    // Reuses made and error; from here on made no longer speaks of the first folder.
    const auto other = services::make_site_key(path("store2"), made, error);
    ASSERT_TRUE(other);
    EXPECT_NE(other, key);

    spit(path("other.cdb"), "other");
    const auto of_other = services::sign_file(folder.string(), signed_kind::upload, path("other.cdb"), error);
    const auto as_snapshot =
        services::sign_file(folder.string(), signed_kind::snapshot, path("001_SALE.cdb"), error);
    ASSERT_TRUE(of_other && as_snapshot);
    // The signed line of a signature that made no account of its file.
    const std::string two_lines = sig->substr(0, sig->find("\nfile ") + 1);
    // One refusal: the signature to put beside the file, and the exact reason file_signer must
    // then give for an upload.
    struct refused {
        const char* what;
        std::optional<std::string> signature;  // nothing: no signature file
        std::string file, why;
    };
    // As long as 001_SALE.cdb and different in the last byte only, so a comparison of sizes, or of
    // the beginning alone, would not notice the change.
    spit(path("changed.cdb"), std::string(200000, 'x') + "tait");
    spit(path("same.cdb"), "before");
    // The order matters: the file is signed as "before" and then rewritten as "after!", also six
    // bytes, so the size in the account still fits and only the content can give the change away.
    const auto of_same = services::sign_file(folder.string(), signed_kind::upload, path("same.cdb"), error);
    ASSERT_TRUE(of_same);
    spit(path("same.cdb"), "after!");
    // The rows also fix which reason wins. With its account, the signature beside changed.cdb is
    // told as belonging to 001_SALE.cdb; cut to two lines it names no file, and the same mismatch
    // is told as changed content. In the row of another scheme, substr(8) cuts off "ed25519 ",
    // eight characters, to put "rsa " in its place.
    for (const refused& r : {
             refused{"none", std::nullopt, "001_SALE.cdb", "没有签名文件001_SALE.cdb.sig。"},
             refused{"empty", "", "001_SALE.cdb", "签名文件001_SALE.cdb.sig是空的。"},
             refused{"too long", std::string(5000, 'a'), "001_SALE.cdb",
                     "签名文件001_SALE.cdb.sig有5000字节，不是签名文件(签名文件只有三行)。"},
             refused{"no signature", "not a signature\n", "001_SALE.cdb",
                     "签名文件001_SALE.cdb.sig不是签名文件。"},
             refused{"another scheme", "rsa " + sig->substr(8), "001_SALE.cdb",
                     "签名文件001_SALE.cdb.sig不是签名文件。"},
             refused{"the file changed", *of_same, "same.cdb",
                     "签名文件same.cdb.sig与文件内容不符：文件same.cdb在签名后被改动过。"},
             refused{"beside a file of another name", *sig, "changed.cdb",
                     "签名文件changed.cdb.sig是文件001_SALE.cdb的签名，不是文件changed.cdb的签名。"},
             refused{"another file's signature", *of_other, "001_SALE.cdb",
                     "签名文件001_SALE.cdb.sig是文件other.cdb的签名，不是文件001_SALE.cdb的签名。"},
             refused{"another kind's signature", *as_snapshot, "001_SALE.cdb",
                     "签名文件001_SALE.cdb.sig是总部数据文件的签名，不是上传文件的签名。"},
             refused{"another key named", "ed25519 " + *other + "\n" + sig->substr(sig->find('\n') + 1),
                     "001_SALE.cdb",
                     "签名文件001_SALE.cdb.sig与文件内容不符：文件001_SALE.cdb在签名后被改动过。"},
             refused{"two lines, another file's", two_lines, "changed.cdb",
                     "签名文件changed.cdb.sig与文件内容不符：文件changed.cdb在签名后被改动过。"},
         }) {
        SCOPED_TRACE(r.what);
        // The signature of the row before, or the valid one written above, would otherwise still
        // be there for the row that wants none.
        std::filesystem::remove(path(r.file + ".sig"));
        if (r.signature) spit(path(r.file + ".sig"), *r.signature);
        // Cleared so that a reason left by the row before cannot pass for this one.
        why.clear();
        EXPECT_FALSE(services::file_signer(path(r.file), signed_kind::upload, why));
        EXPECT_EQ(why, r.why);
    }
    // The two lines of an upload signed before the account was written still hold.
    spit(path("001_SALE.cdb.sig"), two_lines);
    EXPECT_EQ(services::file_signer(path("001_SALE.cdb"), signed_kind::upload, why), key) << why;
}

// Signing must fail both with no key file and with an unusable one, and neither signing nor set-up
// may put a key in place of what is there.
TEST_F(file_signature, no_signature_and_no_key_made_without_the_sites_key) {
    spit(path("001_SALE.cdb"), "x");
    std::string error;
    EXPECT_FALSE(services::sign_file(folder.string(), signed_kind::upload, path("001_SALE.cdb"), error));
    EXPECT_EQ(error, services::missing_site_key_text(folder.string()));
    EXPECT_NE(error.find("upload.key不在程序文件夹" + folder.string() + "中"), std::string::npos) << error;
    // The failed signing above must not have made a key by itself.
    EXPECT_FALSE(std::filesystem::exists(path("upload.key")));
    // A key file that holds no key is said so, and not replaced by another.
    spit(path("upload.key"), "not a key");
    EXPECT_FALSE(services::sign_file(folder.string(), signed_kind::upload, path("001_SALE.cdb"), error));
    EXPECT_EQ(error, "本店的签名密钥" + path("upload.key") + "不能读取(不是签名密钥，或没有读取权限)!");
    bool made = true;
    EXPECT_FALSE(services::make_site_key(folder.string(), made, error));
    // Set-up fails on an unusable key file and leaves its bytes as they were.
    EXPECT_EQ(slurp(path("upload.key")), "not a key");
}

TEST_F(file_signature, a_public_key_file_reads_back_and_nothing_else_does) {
    // 43 characters and one '=' are base64 for 32 bytes, the length of an ed25519 public key; the
    // key "AAAA" below is only three bytes and is refused.
    const services::public_key_file k{"001", "岚川服饰一店", std::string(43, 'A') + "="};
    spit(path("001.pub"), services::public_key_text(k));
    std::string why;
    const auto read = services::read_public_key_file(path("001.pub"), why);
    ASSERT_TRUE(read) << why;
    EXPECT_EQ(read->store, "001");
    EXPECT_EQ(read->name, "岚川服饰一店");
    EXPECT_EQ(read->key, k.key);
    // Keys that are too short, an empty file and an empty store number all get the same reason;
    // only a file that does not exist has its own.
    for (const std::string& bytes :
         {std::string("store 001\ned25519 AAAA\n"), std::string(),
          services::public_key_text({"", "x", k.key}), services::public_key_text({"001", "x", "AAAA"})}) {
        spit(path("bad.pub"), bytes);
        EXPECT_FALSE(services::read_public_key_file(path("bad.pub"), why));
        EXPECT_EQ(why, "文件" + path("bad.pub") + "不是签名公钥文件。");
    }
    EXPECT_FALSE(services::read_public_key_file(path("none.pub"), why));
    EXPECT_EQ(why, "没有公钥文件" + path("none.pub") + "。");
}

}  // namespace
