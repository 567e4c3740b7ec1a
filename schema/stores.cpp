// The stores of the chain: head office and every store, by store code.
#include "schema/schema.hpp"

namespace schema {

using rt::db::column_type;

void add_store_tables(rt::db::table_registry& registry) {
    registry.add({
        .name = "kc_cku",
        .comment = "店铺",
        .tid = 0,
        .columns =
            {
                {.name = "ckdm", .type = column_type::text, .length = 30, .nullable = false, .label = "店号"},
                {.name = "ckmc", .type = column_type::text, .length = 60, .label = "店名"},
                // 0 marks head office's own store.
                {.name = "iszd", .type = column_type::long_, .label = "是否总店"},
            },
        .primary_key = {"ckdm"},
    });
}

}  // namespace schema
