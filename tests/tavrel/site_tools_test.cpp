// A chain's sites made from nothing with the program folder's tools, as the
// README sets a chain up: head office's database (SQLite, or the database
// its tavrel.ini names on the engine of the test) and keys with mksite, a
// store's after it took head office's public key and ftp.key, the store's
// key registered at head office with sitekey, and the demo made on either
// engine by mkdemo. A database that holds a site is never made again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "modules/base/signin/password.hpp"
#include "schema/site.hpp"
#include "services/base64.hpp"
#include "services/file_signature.hpp"
#include "tests/db/scratch_db.hpp"
#include "tests/support/exchange_fixture.hpp"
#include "tests/support/run_tool.hpp"

namespace {

namespace fs = std::filesystem;
using dbtest::backend;

const std::string bin = TAVREL_PROGRAM_DIR;

class site_tools : public testing::TestWithParam<backend> {
  protected:
    void SetUp() override {
        if (GetParam() == backend::postgresql) {
            pg = std::make_unique<dbtest::scratch_db>(backend::postgresql);
            if (!pg->available()) GTEST_SKIP() << "PostgreSQL tests need TAVREL_TEST_PG";
        }
        std::string pattern = (fs::temp_directory_path() / "tavrel-sites-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        hq = root + "/hq";
        store = root + "/store 001";
        for (const std::string& f : {hq, store}) fs::create_directories(f);
        // Head office's database on the test's engine: its tavrel.ini names
        // the PostgreSQL one; without it, the SQLite file of its folder.
        if (pg) {
            const dbtest::pg_server& s = pg->server();
            std::ofstream(hq + "/tavrel.ini")
                << "[option]\nDBMS=PG\nDatabase=" << pg->dbname() << "\nLogid=" << s.user
                << "\nLogPass=" << services::base64_encode(s.password) << "\nServerName=" << s.host << ":"
                << s.port << "\n";
        }
    }
    void TearDown() override {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }

    test_tool::ran tool(const std::string& name, const std::vector<std::string>& args,
                        const std::string& typed = "") {
        return test_tool::run(bin + "/" + name, args, {.input = typed});
    }
    // Head office's database, or a store's SQLite file.
    std::unique_ptr<rt::db::transaction> head_office() const {
        if (pg) return pg->connect(true);
        return file(hq + "/tavrel.db");
    }
    static std::unique_ptr<rt::db::transaction> file(const std::string& path) { return xch::open_file(path); }
    static std::string value(rt::db::transaction& t, const std::string& sql) {
        std::vector<rt::value> row;
        const long rc = t.select_into(sql, {}, row);
        EXPECT_NE(rc, -1) << sql << ": " << t.sqlerrtext;
        return rc == 0 ? row[0].string_or("NULL") : "none";
    }
    static std::string public_key(const std::string& folder) {
        std::string error;
        return services::site_public_key(folder, error).value_or(error);
    }
    static std::string pub_file_key(const std::string& path) {
        std::string why;
        const auto k = services::read_public_key_file(path, why);
        return k ? k->store + " " + k->name + " " + k->key : why;
    }

    std::unique_ptr<dbtest::scratch_db> pg;
    std::string root, hq, store;
};

TEST_P(site_tools, head_office_and_a_store_are_made_from_nothing_and_the_stores_key_registered) {
    // Head office, the password typed.
    test_tool::ran r =
        tool("mksite", {"--head-office", "--code", "000", "--name", "岚川服饰总部", hq}, "Typed-Pw1\n");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Made the database of head office 000 岚川服饰总部 in "), std::string::npos)
        << r.out;
    EXPECT_TRUE(r.out.ends_with("\nPassword of admin: the one typed\n")) << r.out;
    {
        auto t = head_office();
        EXPECT_EQ(value(*t, "SELECT ckdm || ' ' || company FROM sys_company"), "000 岚川服饰总部");
        EXPECT_EQ(value(*t, "SELECT COUNT(*) || ' ' || MIN(ckdm) || ' ' || MIN(iszd) FROM kc_cku"),
                  "1 000 0");
        EXPECT_EQ(
            value(*t,
                  "SELECT COUNT(*) || ' ' || MIN(username) || ' ' || MIN(userstatus) || ' ' || MIN(ckdm) "
                  "FROM sys_user"),
            "1 admin 超级用户 000");
        EXPECT_TRUE(base::verify_password("Typed-Pw1", value(*t, "SELECT password FROM sys_user")));
        // The system's own rows: the menu with its send-down items, the settings.
        EXPECT_EQ(value(*t, "SELECT objectname FROM sys_menu WHERE itemname = '导入销售数据'"),
                  "w_import_data");
        EXPECT_EQ(value(*t, "SELECT sfxf || ' ' || tablename FROM sys_menu WHERE itemname = '系统设置'"),
                  "1 sys_menu,sys_option,sys_hylb");
        EXPECT_EQ(value(*t, "SELECT COUNT(*) FROM sys_option"),
                  std::to_string(schema::system_options().size()));
        EXPECT_EQ(value(*t, "SELECT xm02 FROM sys_option WHERE name = '提前刷卡'"), "30");
        // No goods, documents, members or messages.
        for (const char* table : {"kc_spxx", "kc_dcdj", "hy_member", "sys_message", "xs_sale", "kc_zpxx"})
            EXPECT_EQ(value(*t, std::string("SELECT COUNT(*) FROM ") + table), "0") << table;
        // Its own key, registered: it goes down to the stores with the snapshot.
        EXPECT_EQ(value(*t, "SELECT pubkey FROM sys_upsign WHERE ckdm = '000'"), public_key(hq));
    }
    struct stat st {};
    ASSERT_EQ(stat((hq + "/upload.key").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(fs::exists(hq + "/ftp.key"));
    EXPECT_EQ(pub_file_key(hq + "/hq.pub"), "000 岚川服饰总部 " + public_key(hq));

    // A database that holds a site is not made again.
    r = tool("mksite", {"--head-office", "--code", "000", "--name", "别的总部", hq}, "Other-Pw2\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("holds a site already (store 000 岚川服饰总部): nothing was changed"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(value(*head_office(), "SELECT COUNT(*) FROM sys_user"), "1");

    // A store takes head office's public key and ftp.key first.
    r = tool("mksite", {"--code", "001", "--name", "岚川服饰一店", store});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("copy both from head office's program folder"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(store + "/tavrel.db"));
    EXPECT_FALSE(fs::exists(store + "/upload.key"));
    for (const char* f : {"/hq.pub", "/ftp.key"}) fs::copy_file(hq + f, store + f);
    // Nothing typed: a password is made and shown once, last.
    r = tool("mksite", {"--code", "001", "--name", "岚川服饰一店", store});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("\nPassword of admin001: ([A-Za-z0-9]{12})\n$")))
        << r.out;
    {
        auto t = file(store + "/tavrel.db");
        EXPECT_EQ(value(*t, "SELECT username FROM sys_user"), "admin001");
        EXPECT_TRUE(base::verify_password(m[1].str(), value(*t, "SELECT password FROM sys_user")));
        EXPECT_EQ(value(*t, "SELECT ckdm || ' ' || iszd FROM kc_cku"), "001 1");
        EXPECT_EQ(value(*t, "SELECT COUNT(*) FROM sys_upsign"), "0");
    }
    EXPECT_EQ(pub_file_key(store + "/001.pub"), "001 岚川服饰一店 " + public_key(store));
    EXPECT_NE(r.out.find("sitekey register 001.pub"), std::string::npos) << r.out;

    // Head office registers the store's key, and the store's row with it.
    r = tool("sitekey", {"register", store + "/001.pub", hq});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Registered the key of store 001 岚川服饰一店\nStore 001 added"), std::string::npos)
        << r.out;
    {
        auto t = head_office();
        EXPECT_EQ(value(*t, "SELECT ckmc || ' ' || iszd FROM kc_cku WHERE ckdm = '001'"), "岚川服饰一店 1");
        EXPECT_EQ(value(*t, "SELECT pubkey FROM sys_upsign WHERE ckdm = '001'"), public_key(store));
    }
    // The store set up anew: its new key, registered, replaces the old one.
    const std::string old_key = public_key(store);
    fs::remove(store + "/upload.key");
    r = tool("sitekey", {"make", store});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(public_key(store), old_key);
    EXPECT_EQ(pub_file_key(store + "/001.pub"), "001 岚川服饰一店 " + public_key(store));
    r = tool("sitekey", {"register", store + "/001.pub", hq});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("(in place of the key registered on "), std::string::npos) << r.out;
    EXPECT_EQ(value(*head_office(), "SELECT pubkey FROM sys_upsign WHERE ckdm = '001'"), public_key(store));

    // A store whose folder was copied from another's brings that store's key.
    const std::string copied = root + "/store 002";
    fs::create_directories(copied);
    for (const char* f : {"/hq.pub", "/ftp.key", "/upload.key"}) fs::copy_file(store + f, copied + f);
    ASSERT_EQ(tool("mksite", {"--code", "002", "--name", "岚川服饰二店", copied}).exit_code, 0);
    r = tool("sitekey", {"register", copied + "/002.pub", hq});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("this key is registered as store 001's already"), std::string::npos) << r.err;
    EXPECT_EQ(value(*head_office(), "SELECT COUNT(*) FROM kc_cku WHERE ckdm = '002'"), "0");
}

// The demo, on the database head office's settings name.
TEST_P(site_tools, the_demo_is_made_on_the_database_the_settings_name_once) {
    const test_tool::ran r =
        test_tool::run(bin + "/mkdemo", {hq}, {.env = {{"TAVREL_DEMO_PASSWORD", "Demo-Pw1"}}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(pg ? "Demo database made: the PostgreSQL database " + pg->dbname()
                            : "Demo database made: the SQLite file " + hq + "/tavrel.db"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(value(*head_office(), "SELECT COUNT(*) FROM kc_cku"), "3");
    const test_tool::ran again = test_tool::run(bin + "/mkdemo", {hq});
    EXPECT_EQ(again.exit_code, 1);
    EXPECT_NE(again.err.find("holds a site already (store 001 岚川服饰一店)"), std::string::npos)
        << again.err;
}

INSTANTIATE_TEST_SUITE_P(engines, site_tools, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
