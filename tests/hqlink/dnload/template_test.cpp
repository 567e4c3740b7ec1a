// The snapshot's template empty.db, as the build makes it: every catalogued
// table of the schema, with its catalog rows, and the marker keeping the
// store's users.
#include <gtest/gtest.h>

#include "runtime/db/transaction.hpp"
#include "schema/schema.hpp"

namespace {

TEST(snapshot_template, holds_every_catalogued_table_and_the_marker_with_user) {
    rt::db::transaction t;
    t.dbms = "SQLITE";
    t.database = std::string(TAVREL_PROGRAM_DIR) + "/empty.db";
    ASSERT_EQ(t.connect(), 0) << t.sqlerrtext;
    for (const rt::db::table_def& table : schema::tables().tables()) {
        if (!table.in_catalog) continue;
        std::vector<rt::value> row;
        const std::vector<rt::value> name{rt::value(table.name)};
        EXPECT_EQ(t.select_into("SELECT COUNT(*) FROM pbcatcol WHERE pbc_tnam = ?", name, row), 0);
        EXPECT_EQ(row.empty() ? -1 : row[0].long_or(-1), long(table.columns.size())) << table.name;
        EXPECT_EQ(t.execute("SELECT * FROM " + table.name + " WHERE 1 = 0"), 0) << table.name;
    }
    std::vector<rt::value> marker;
    ASSERT_EQ(t.select_into("SELECT state, user, (SELECT COUNT(*) FROM state) FROM state", {}, marker), 0);
    EXPECT_EQ(marker[0].long_or(-1), 1);
    EXPECT_EQ(marker[1].long_or(-1), 1);
    EXPECT_EQ(marker[2].long_or(-1), 1);
}

}  // namespace
