// services_fixture with sqlca connected to a fresh SQLite site database that
// holds the option table.
#pragma once

#include <string>

#include "services_fixture.hpp"

// The connection is the global sqlca, not a member, so each test must give it back: a derived
// class with its own TearDown() has to call this one.
class site_fixture : public services_fixture {
  protected:
    // The base goes first, as path() needs the folder it makes.
    void SetUp() override {
        services_fixture::SetUp();
        std::string error;
        ASSERT_TRUE(rt::db::transaction::create_sqlite_database(path("tavrel.db"), error)) << error;
        sqlca.dbms = "SQLITE";
        sqlca.database = path("tavrel.db");
        sqlca.autocommit = false;
        ASSERT_EQ(sqlca.connect(), 0) << sqlca.sqlerrtext;
        ASSERT_EQ(
            sqlca.execute("CREATE TABLE sys_option (name VARCHAR(40) PRIMARY KEY, xm01 VARCHAR(100), "
                          "xm02 VARCHAR(100), xm03 VARCHAR(200), xm04 VARCHAR(100), xm05 VARCHAR(100))"),
            0)
            << sqlca.sqlerrtext;
        // Autocommit is off, so the new table lasts only through this commit.
        ASSERT_EQ(sqlca.commit(), 0);
    }

    void TearDown() override {
        // Disconnect before the base deletes the folder holding the open database file.
        sqlca.disconnect();
        services_fixture::TearDown();
    }

    // One option row; a null value stands for SQL NULL.
    void set_option(const std::string& name, rt::value xm01, rt::value xm02 = {}, rt::value xm03 = {},
                    rt::value xm04 = {}, rt::value xm05 = {}) {
        // name is the primary key, so an earlier row must go before the insert: setting FTP1 twice
        // leaves one row, with the second call's values.
        ASSERT_EQ(sqlca.execute("DELETE FROM sys_option WHERE name = ?", {name}), 0);
        ASSERT_EQ(sqlca.execute(
                      "INSERT INTO sys_option (name, xm01, xm02, xm03, xm04, xm05) VALUES (?, ?, ?, ?, ?, ?)",
                      {name, xm01, xm02, xm03, xm04, xm05}),
                  0)
            << sqlca.sqlerrtext;
        ASSERT_EQ(sqlca.commit(), 0);
    }
};
