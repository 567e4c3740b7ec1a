// The site's code lists: one row per entry of a list (colours, sizes, units,
// goods names, ...), the entry's two-digit code within its list and the name
// shown for it. One row per list and code: the readers of a code's name rely
// on it, and two computers adding the same next code meet the index.
#include "schema/schema.hpp"

namespace schema {

using rt::db::column_type;

void add_code_tables(rt::db::table_registry& registry) {
    registry.add({
        .name = "pub_code",
        .comment = "代码表",
        .tid = 0,
        .columns =
            {
                {.name = "bh", .type = column_type::long_, .nullable = false, .label = "编号"},
                {.name = "code", .type = column_type::text, .length = 10, .label = "代码"},
                {.name = "codetype", .type = column_type::text, .length = 30, .label = "代码类别"},
                {.name = "codename", .type = column_type::text, .length = 60, .label = "代码名称"},
            },
        .primary_key = {"bh"},
        .indexes = {{.name = "", .columns = {"codetype", "code"}, .unique = true}},
    });
}

}  // namespace schema
