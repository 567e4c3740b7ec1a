// The suppliers a store orders goods from, by supplier code.
#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

using namespace schema::columns;

void add_supplier_tables(rt::db::table_registry& registry) {
    registry.add({
        .name = "pub_gys",
        .comment = "供应商",
        .tid = 0,
        .columns = {text("cjdm", 30, "供应商代码", false), text("cjqc", 100, "供应商全称")},
        .primary_key = {"cjdm"},
    });
}

}  // namespace schema
