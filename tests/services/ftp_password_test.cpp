/*
 * Checks how an FTP password is kept in the settings. f_ftppass_protect turns it into text marked
 * "enc1:" with the key in ftp.key, made in the program folder on first use, and f_ftppass_clear
 * turns it back. Text without the mark comes back unchanged, and marked text that does not open
 * gives the empty text.
 */
#include <sys/stat.h>

#include <fstream>

#include "services_fixture.hpp"

namespace {

using ftp_password = services_fixture;

TEST_F(ftp_password, protected_form_hides_the_password_and_opens_with_the_installation_key) {
    const auto stored = fun.f_ftppass_protect("s3cret 密码");
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->starts_with("enc1:"));
    EXPECT_EQ(stored->find("s3cret"), std::string::npos);
    EXPECT_NE(*stored, *fun.f_ftppass_protect("s3cret 密码"));  // a fresh nonce each time
    EXPECT_EQ(fun.f_ftppass_clear(*stored), "s3cret 密码");
    EXPECT_EQ(fun.f_ftppass_clear(*fun.f_ftppass_protect("")), "");

    // The key was made on first use, readable by its owner only.
    struct stat st {};
    ASSERT_EQ(stat(path("ftp.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ftp_password, a_value_that_does_not_open_gives_the_empty_text) {
    const auto stored = fun.f_ftppass_protect("s3cret");
    ASSERT_TRUE(stored);
    std::string altered = *stored;
    // Base64 ends in at most two '=', so the third character from the end is a real digit.
    // Swapping it for another keeps the text well formed, and only the altered content can make it
    // fail.
    altered[altered.size() - 3] = altered[altered.size() - 3] == 'A' ? 'B' : 'A';
    EXPECT_EQ(fun.f_ftppass_clear(altered), "");
    EXPECT_EQ(fun.f_ftppass_clear("enc1:not base64!"), "");
    EXPECT_EQ(fun.f_ftppass_clear("enc1:"), "");

    // Another installation's key does not open it.
    std::ofstream(path("ftp.key"), std::ios::trunc) << std::string(64, '7') << "\n";
    EXPECT_EQ(fun.f_ftppass_clear(*stored), "");
    // With no key file at all the result is the same as with a wrong key.
    std::filesystem::remove(path("ftp.key"));
    EXPECT_EQ(fun.f_ftppass_clear(*stored), "");
}

TEST_F(ftp_password, a_password_stored_in_the_clear_by_an_earlier_version_still_works) {
    EXPECT_EQ(fun.f_ftppass_clear("plain-pass"), "plain-pass");
    EXPECT_EQ(fun.f_ftppass_clear(""), "");
    EXPECT_FALSE(std::filesystem::exists(path("ftp.key")));  // reading makes no key
}

TEST_F(ftp_password, no_key_can_be_made_without_a_writable_program_folder) {
    gs_path = path("missing");
    EXPECT_FALSE(fun.f_ftppass_protect("x"));
    // An empty folder name must fail too, like the missing folder above.
    gs_path.clear();
    EXPECT_FALSE(fun.f_ftppass_protect("x"));
}

}  // namespace
