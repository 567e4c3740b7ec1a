/*
 * Collects the table definitions of the subsystems into one registry and creates database tables
 * from it. The registry is built on first use and handed to rt::db during static initialization,
 * so tables() must not lean on other files' statics being ready.
 */
#include <vector>

#include "schema/schema.hpp"

namespace schema {

const rt::db::table_registry& tables() {
    static const rt::db::table_registry registry = [] {
        rt::db::table_registry r;
        add_catalog_tables(r);
        add_system_tables(r);
        add_store_tables(r);
        add_stock_tables(r);
        add_transfer_tables(r);
        add_transfer_out_tables(r);
        add_transfer_in_tables(r);
        add_staff_tables(r);
        add_code_tables(r);
        add_message_tables(r);
        add_supplier_tables(r);
        add_order_tables(r);
        add_stock_in_tables(r);
        add_note_tables(r);
        add_gift_tables(r);
        add_gift_document_tables(r);
        add_special_goods_tables(r);
        add_exchanged_tables(r);
        add_uploaded_tables(r);
        add_credit_tables(r);
        add_card_tables(r);
        add_exchange_record_tables(r);
        return r;
    }();
    return registry;
}

long create_tables(rt::db::transaction& tx, std::span<const std::string> names) {
    return rt::db::create_tables(tx, tables(), names);
}

namespace {

// Every program that links the schema writes its decimals rounded to their
// columns' places (rt::db::declare_tables), from its start.
[[maybe_unused]] const bool declared = (rt::db::declare_tables(&tables()), true);

}  // namespace

// Each name is probed with a count that matches no row: an existing table answers, and -1 is taken
// as missing. The rollback after each probe also drops whatever the caller has uncommitted in tx,
// so call this before writing anything.
long create_missing_tables(rt::db::transaction& tx, std::span<const std::string> names) {
    std::vector<std::string> missing;
    for (const std::string& name : names) {
        std::vector<rt::value> row;
        if (tx.select_into("SELECT COUNT(*) FROM " + name + " WHERE 1 = 0", {}, row) == -1)
            missing.push_back(name);
        tx.rollback();
    }
    return missing.empty() ? rt::db::sql_ok : create_tables(tx, missing);
}

}  // namespace schema
