// The store's upload writer and head office's import reader each list the
// tables an upload carries: the two lists name the same tables, and a table
// is selected by the same store column on both sides.
#include <gtest/gtest.h>

#include <string>

#include "modules/hqlink/exchange/upload_tables.hpp"
#include "modules/hqlink/import/driver/upload_tables.hpp"
#include "schema/schema.hpp"

TEST(upload_lists, the_writer_and_the_reader_name_the_same_tables) {
    ASSERT_EQ(hqlink::upload_tables().size(), 58u);
    for (const hqlink::upload_table& t : hqlink::upload_tables()) {
        const hqlink::import_rule* rule = hqlink::find_import_rule(t.name);
        ASSERT_NE(rule, nullptr) << t.name << " is uploaded but head office has no rule for it";
        EXPECT_EQ(std::string(rule->store), t.store) << t.name;
    }
    // Every declared table the reader takes is one the writer sends.
    for (const rt::db::table_def& t : schema::tables().tables()) {
        if (hqlink::find_import_rule(t.name)) {
            EXPECT_NE(hqlink::find_upload_table(t.name), nullptr) << t.name;
        }
    }
}
