// The catalog of tables and columns that the exchange runs read to learn which
// tables a database holds and which columns each has.
#include "schema/schema.hpp"

namespace schema {

using rt::db::column_type;

void add_catalog_tables(rt::db::table_registry& registry) {
    registry.add({
        .name = rt::db::catalog_tables_table,
        .comment = "",
        .tid = 0,
        .columns =
            {
                {.name = "pbt_tnam", .type = column_type::text, .length = 129, .nullable = false},
                {.name = "pbt_cmnt", .type = column_type::text, .length = 254},
                {.name = "pbt_tid", .type = column_type::long_},
            },
        .primary_key = {"pbt_tnam"},
        .indexes = {},
        .in_catalog = false,
    });
    registry.add({
        .name = rt::db::catalog_columns_table,
        .comment = "",
        .tid = 0,
        .columns =
            {
                {.name = "pbc_tnam", .type = column_type::text, .length = 30, .nullable = false},
                {.name = "pbc_cnam", .type = column_type::text, .length = 30, .nullable = false},
                {.name = "pbc_labl", .type = column_type::text, .length = 254},
                {.name = "pbc_cid", .type = column_type::long_},
            },
        .primary_key = {"pbc_tnam", "pbc_cnam"},
        .indexes = {},
        .in_catalog = false,
    });
}

}  // namespace schema
