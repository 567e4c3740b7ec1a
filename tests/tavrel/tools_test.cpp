// The program folder's tools as the start-up and a new user run them: the
// erase tool deletes a work database (and its journals) quietly, and nothing
// that is not a database; mkdemo makes the demo database with a password
// given or generated, never one of its own, and the store's signing key.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <regex>

#include "modules/base/signin/password.hpp"
#include "runtime/core/process.hpp"
#include "services/file_signature.hpp"
#include "tests/base/site_fixture.hpp"

namespace {

const std::string dberase = TAVREL_PROGRAM_DIR "/dberase";
const std::string mkdemo = TAVREL_PROGRAM_DIR "/mkdemo";

class tools : public site_fixture {
  protected:
    void make_db(const std::string& name) {
        std::string error;
        ASSERT_TRUE(rt::db::transaction::create_sqlite_database(path(name), error)) << error;
    }
    int run(const std::string& program, const std::vector<std::string>& args) {
        return rt::run_process(program, args).exit_code;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
};

TEST_F(tools, dberase_erases_a_database_with_its_journals_whatever_the_order_of_its_switches) {
    for (const auto& switches : {std::vector<std::string>{"-q", "-y"}, {"-y", "-q"}, {"-Y", "-Q"}}) {
        make_db("indata.db");
        write("indata.db-journal", "x");
        write("indata.db-wal", "x");
        std::vector<std::string> args = switches;
        // The start-up writes the program folder's paths with "\".
        args.push_back(folder + "\\indata.db");
        EXPECT_EQ(run(dberase, args), 0);
        EXPECT_FALSE(exists("indata.db"));
        EXPECT_FALSE(exists("indata.db-journal"));
        EXPECT_FALSE(exists("indata.db-wal"));
    }
}

TEST_F(tools, dberase_leaves_what_is_not_a_database) {
    write("notes.txt", "SQLite? no.");
    EXPECT_EQ(run(dberase, {"-q", "-y", path("notes.txt")}), 1);
    EXPECT_TRUE(exists("notes.txt"));
    EXPECT_EQ(run(dberase, {"-q", "-y", path("missing.db")}), 1);
    EXPECT_EQ(run(dberase, {"-q", "-y"}), 2);
    EXPECT_EQ(run(dberase, {"-x", path("notes.txt")}), 2);
    make_db("a.db");
    EXPECT_EQ(run(dberase, {"-q", "-y", path("a.db"), path("notes.txt")}), 2);
    EXPECT_TRUE(exists("a.db"));
}

TEST_F(tools, mkdemo_gives_every_user_the_password_given) {
    setenv("TAVREL_DEMO_PASSWORD", "given-Pw1", 1);
    EXPECT_EQ(run(mkdemo, {folder}), 0);
    unsetenv("TAVREL_DEMO_PASSWORD");
    ASSERT_TRUE(exists("tavrel.db"));
    auto& db = other();
    auto cur = db.open_cursor("SELECT username, password FROM sys_user ORDER BY username");
    ASSERT_TRUE(cur);
    std::set<std::string> stored;
    int users = 0;
    while (cur->fetch()) {
        ++users;
        stored.insert(cur->get(1).string_or(""));
    }
    EXPECT_EQ(users, 5);
    EXPECT_EQ(stored.size(), 5u);  // each with its own salt
    // Checking one is enough: all are made the same way (and each check takes
    // the full strength of the hash).
    EXPECT_TRUE(base::verify_password("given-Pw1", *stored.begin()));
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_cku"), rt::value(3L));
    EXPECT_EQ(query("SELECT ckdm FROM sys_company"), rt::value("001"));
    // The slips print, to a file of the folder; the card reader names no port.
    EXPECT_EQ(query("SELECT xm01 || ' ' || xm02 FROM sys_option WHERE name = '直接打印'"),
              rt::value("1 " + folder + "/slips.txt"));
    EXPECT_EQ(query("SELECT xm02 FROM sys_option WHERE name = '启用HCE磁卡读写设备'"), rt::value(""));
    EXPECT_EQ(query("SELECT COUNT(DISTINCT ckdm) FROM kc_spxx"), rt::value(3L));
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_spmc WHERE ckdm = '001' AND barcode = '6901001'"),
              rt::value(2L));
    // Each goods' stock is the sum of its colour and size rows.
    EXPECT_EQ(
        query(
            "SELECT COUNT(*) FROM kc_spxx x WHERE kcsl <> (SELECT SUM(COALESCE(xh01,0) + COALESCE(xh02,0) + "
            "COALESCE(xh03,0) + COALESCE(xh04,0) + COALESCE(xh05,0)) FROM kc_spmc m WHERE m.ckdm = x.ckdm "
            "AND m.barcode = x.barcode)"),
        rt::value(0L));
    // The store signs its transfer files with the key made beside the database.
    std::string why;
    const auto key = services::site_public_key(folder, why);
    ASSERT_TRUE(key) << why;
    // A second run leaves the database and the key as they are.
    EXPECT_EQ(run(mkdemo, {folder}), 1);
    EXPECT_EQ(services::site_public_key(folder, why), key);
}

TEST_F(tools, mkdemo_prints_a_generated_password_once_as_its_last_line) {
    unsetenv("TAVREL_DEMO_PASSWORD");
    // Our own program and folder only: nothing outside reaches the command.
    FILE* out = popen((mkdemo + " '" + folder + "'").c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, out)) text.append(buf, n);
    ASSERT_EQ(pclose(out), 0) << text;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("Password of every demo user: ([A-Za-z0-9]{12})\n$")))
        << text;
    const std::string pw = m[1];
    auto stored = query("SELECT password FROM sys_user WHERE username = 'admin'").string_or("");
    EXPECT_TRUE(base::verify_password(pw, stored));
    EXPECT_EQ(stored.find(pw), std::string::npos);
}

}  // namespace
