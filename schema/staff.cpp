// The staff of the chain, by staff number: the people who send and take
// delivery of goods, and who sign in at the time clock.
#include "schema/schema.hpp"

namespace schema {

using rt::db::column_type;

void add_staff_tables(rt::db::table_registry& registry) {
    registry.add({
        .name = "yg_ygxx",
        .comment = "员工",
        .tid = 0,
        .columns =
            {
                {.name = "ygbh",
                 .type = column_type::text,
                 .length = 20,
                 .nullable = false,
                 .label = "员工编号"},
                {.name = "name", .type = column_type::text, .length = 30, .label = "姓名"},
                {.name = "ckdm", .type = column_type::text, .length = 30, .label = "店号"},
                // The staff kind: "正式", "试用" or "借用".
                {.name = "char1", .type = column_type::text, .length = 10, .label = "类别"},
            },
        .primary_key = {"ygbh"},
        .indexes = {{.name = "", .columns = {"ckdm"}}},
    });
}

}  // namespace schema
