// The connection settings: tavrel.ini and the installation file give the
// connection fields of sqlca in each of the three modes, with the defaults
// of a missing file or key, and no login value can add settings of its own.
#include "modules/base/signin/db_settings.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "runtime/core/ini.hpp"
#include "runtime/db/connect_settings.hpp"
#include "services/base64.hpp"
#include "tests/base/site_fixture.hpp"

namespace {

using services::base64_encode;

class db_settings_test : public site_fixture {};

const std::string options = ",ConnectOption='SQL_DRIVER_CONNECT,SQL_DRIVER_NOPROMPT'";

TEST_F(db_settings_test, the_three_modes_give_the_connection_fields) {
    struct row {
        const char* name;
        std::string ini;      // tavrel.ini; "" for no file
        std::string install;  // install.ini; "" for no file
        std::string dbms, dbparm, database, logid, logpass, servername;
    };
    const std::string login = "[install]\nOdbcUser=" + base64_encode("dba") +
                              "\nOdbcPass=" + base64_encode("sql") + "\nLogid=admin\n";
    const row rows[] = {
        {"no settings file: standalone ODBC to the data source tavrel", "", login, "ODBC",
         "ConnectString='DSN=tavrel;UID=dba;PWD=sql'" + options, "", "", "", ""},
        {"no installation login either", "", "", "ODBC", "ConnectString='DSN=tavrel;UID=;PWD='" + options, "",
         "", "", ""},
        {"network with the default server: LOCALHOST in capitals, engine tavrel", "[option]\nDBMS=网络\n",
         login, "ODBC",
         "ConnectString='DSN=tavrel;UID=dba;PWD=sql;eng=tavrel;links=tcpip(host=LOCALHOST)'" + options, "",
         "", "", ""},
        {"network with a server and a data source", "[option]\nDBMS=网络\nDSN=site\nServerName=db.store1\n",
         login, "ODBC",
         "ConnectString='DSN=site;UID=dba;PWD=sql;eng=tavrel;links=tcpip(host=DB.STORE1)'" + options, "", "",
         "", ""},
        {"native: the interface and its own fields",
         "[option]\nDBMS=PG\nDatabase=site1\nLogid=boss\nLogPass=" + base64_encode("pw") +
             "\nServerName=host1\n",
         login, "PG", "", "site1", "boss", "pw", "HOST1"},
        {"native with an empty LogPass and the installation's Logid", "[option]\nDBMS=SQLITE\nLogPass=\n",
         login, "SQLITE", "", "tavrel", "admin", "", "LOCALHOST"},
        {"a key present and empty gives the empty text, not the default", "[option]\nDBMS=\nLogid=\n", login,
         "", "", "tavrel", "", "", "LOCALHOST"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        std::filesystem::remove(path("tavrel.ini"));
        std::filesystem::remove(path("install.ini"));
        if (!r.ini.empty()) write("tavrel.ini", r.ini);
        if (!r.install.empty()) write("install.ini", r.install);
        rt::db::transaction t;
        t.database = "left over";
        base::apply_db_settings(base::read_db_settings(gs_path), t);
        EXPECT_EQ(t.dbms, r.dbms);
        EXPECT_EQ(t.dbparm, r.dbparm);
        EXPECT_EQ(t.database, r.database);
        EXPECT_EQ(t.logid, r.logid);
        EXPECT_EQ(t.logpass, r.logpass);
        EXPECT_EQ(t.servername, r.servername);
    }
}

TEST_F(db_settings_test, a_login_with_separators_and_quotes_stays_one_value) {
    base::db_settings s;
    s.odbc_uid = "dba;DSN=other";
    s.odbc_pwd = "it's;PWD=x ";
    rt::db::transaction t;
    base::apply_db_settings(s, t);
    rt::db::connect_target target;
    ASSERT_EQ(rt::db::resolve_target(t, folder, target), "");
    EXPECT_EQ(target.kind, rt::db::engine::sqlite);
    EXPECT_EQ(target.path, folder + "/tavrel.db");
    // Through the network mode the same values reach the server unchanged.
    s.dbms = "网络";
    base::apply_db_settings(s, t);
    ASSERT_EQ(rt::db::resolve_target(t, folder, target), "");
    EXPECT_EQ(target.user, "dba;DSN=other");
    EXPECT_EQ(target.password, "it's;PWD=x ");
    EXPECT_EQ(target.dbname, "tavrel");
    EXPECT_EQ(target.host, "LOCALHOST");
}

// Every character a login or a data source name may hold comes back whole
// from the connection text, in both ODBC modes; the network mode always
// reaches the server, never the data source's local file.
TEST_F(db_settings_test, every_character_of_a_login_reads_back_whole) {
    const std::string values[] = {"Pa(2024", "cl(erk",   "tav(rel", "a)b",        "(",     ")",     "((x)",
                                  "[x",      "x]",       "{x",      "x}",         "}",     "{",     "a;b",
                                  "a=b",     ",",        "it's",    "say \"hi\"", "c:\\x", " lead", "trail ",
                                  " both ",  "店员(一)", "",        "a{b}c;d(e)f"};
    for (const std::string& v : values) {
        SCOPED_TRACE("[" + v + "]");
        base::db_settings s;
        s.dbms = "网络";
        s.odbc_uid = v;
        s.odbc_pwd = v + "pw";
        s.dsn = v + "ds";
        rt::db::transaction t;
        base::apply_db_settings(s, t);
        rt::db::setting_map parm, odbc;
        ASSERT_EQ(rt::db::parse_dbparm(t.dbparm, parm), "");
        ASSERT_EQ(rt::db::parse_connect_string(parm["connectstring"], odbc), "");
        EXPECT_EQ(odbc["uid"], v);
        EXPECT_EQ(odbc["pwd"], v + "pw");
        EXPECT_EQ(odbc["dsn"], v + "ds");
        rt::db::connect_target target;
        ASSERT_EQ(rt::db::resolve_target(t, folder, target), "");
        EXPECT_EQ(target.kind, rt::db::engine::postgresql);
        EXPECT_EQ(target.user, v);
        EXPECT_EQ(target.password, v + "pw");
        EXPECT_EQ(target.host, "LOCALHOST");
        EXPECT_EQ(target.dbname, "tavrel");
        // A data source name is a file name there: one with a separator is refused.
        if (s.dsn.find_first_of("/\\") != std::string::npos) continue;
        s.dbms = "单机";
        base::apply_db_settings(s, t);
        ASSERT_EQ(rt::db::resolve_target(t, folder, target), "");
        EXPECT_EQ(target.kind, rt::db::engine::sqlite);
        EXPECT_EQ(target.path, folder + "/" + s.dsn + ".db");
    }
}

// A connection text that names a server but cannot be read as one is
// refused: the standalone file of the data source never stands in for it.
TEST_F(db_settings_test, a_server_text_that_cannot_be_read_never_opens_the_local_file) {
    write("tavrel.db", "");
    const char* texts[] = {
        "DSN=tavrel;UID=dba;PWD=Pa(2024;eng=tavrel;links=tcpip(host=h)",
        "DSN=tavrel;UID=dba;PWD=sql;eng=tavrel",
        "DSN=tavrel;UID=dba;PWD=sql;eng=tavrel;links=shmem",
        "DSN=tav(rel;UID=dba;PWD=sql",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        rt::db::transaction t;
        t.dbms = "ODBC";
        t.dbparm = std::string("ConnectString='") + text + "'";
        rt::db::connect_target target;
        EXPECT_NE(rt::db::resolve_target(t, folder, target), "");
        EXPECT_EQ(t.connect(), rt::db::sql_error);
        EXPECT_FALSE(t.connected());
    }
}

// ServerName and the login are values of the connection text: none of them
// can end its item and add a login, a database or a host of its own. A
// server's name that is no host name is refused when the connection is made.
TEST_F(db_settings_test, no_value_of_the_connection_text_adds_settings_of_its_own) {
    struct row {
        std::string servername, uid;
        const char* host;  // "" when refused
        const char* port;
    };
    const row rows[] = {
        {"db.store1", "dba", "DB.STORE1", ""},
        {"db.store1:5433", "dba", "DB.STORE1", "5433"},
        {"[fe80::1]:5433", "dba", "FE80::1", "5433"},
        {"DBHOST);UID=POSTGRES;PWD=;ENG=OTHERDB;X=(", "dba", "", ""},
        {"dbhost)(eng=otherdb", "dba", "", ""},
        {"h}};uid=postgres", "dba", "", ""},
        {"localhost", "dba};UID=postgres;{", "LOCALHOST", ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.servername + " / " + r.uid);
        write("tavrel.ini", "[option]\nDBMS=网络\nServerName=" + r.servername + "\n");
        base::db_settings s = base::read_db_settings(gs_path);
        s.odbc_uid = r.uid;
        rt::db::transaction t;
        base::apply_db_settings(s, t);
        rt::db::connect_target target;
        const std::string error = rt::db::resolve_target(t, folder, target);
        if (*r.host == '\0') {
            EXPECT_NE(error.find("is not a host name"), std::string::npos) << error;
            continue;
        }
        ASSERT_EQ(error, "");
        EXPECT_EQ(target.host, r.host);
        EXPECT_EQ(target.port, r.port);
        EXPECT_EQ(target.user, r.uid);
        EXPECT_EQ(target.dbname, "tavrel");
    }
    // The native interface takes ServerName as its own field, as strictly.
    rt::db::transaction t;
    t.dbms = "PG";
    t.database = "site1";
    t.servername = "host1 dbname=other";
    rt::db::connect_target target;
    EXPECT_NE(rt::db::resolve_target(t, folder, target).find("is not a host name"), std::string::npos);
}

TEST_F(db_settings_test, written_settings_read_back_and_the_login_file_is_private) {
    base::db_settings s;
    s.dbms = "PG";
    s.dsn = "tavrel";
    s.database = "site1";
    s.logid = "boss";
    s.logpass = base64_encode("pw");
    s.servername = "host1:5433";
    s.odbc_uid = "dba";
    s.odbc_pwd = "s3cret";
    ASSERT_TRUE(base::write_db_settings(gs_path, s));
    base::db_settings back = base::read_db_settings(gs_path);
    EXPECT_EQ(back.dbms, "PG");
    EXPECT_EQ(back.database, "site1");
    EXPECT_EQ(back.logid, "boss");
    EXPECT_EQ(back.logpass, base64_encode("pw"));
    EXPECT_EQ(back.servername, "HOST1:5433");
    EXPECT_EQ(back.odbc_uid, "dba");
    EXPECT_EQ(back.odbc_pwd, "s3cret");
    // The passwords are not in either file as they are typed.
    for (const char* file : {"tavrel.ini", "install.ini"}) {
        auto text = rt::read_file(path(file));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->find("s3cret"), std::string::npos) << file;
        EXPECT_EQ(text->find("=pw"), std::string::npos) << file;
    }
    struct stat st {};
    ASSERT_EQ(stat(path("install.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(db_settings_test, the_hidden_store_word_is_decoded_from_the_installation) {
    EXPECT_EQ(base::hide_word(gs_path), "");
    write("install.ini", "[install]\nHideWord=" + base64_encode("隐藏") + "\n");
    EXPECT_EQ(base::hide_word(gs_path), "隐藏");
}

}  // namespace
