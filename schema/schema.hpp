// The tables of the system's database, declared once for both engines. Each
// table group has its file here and adds its tables in tables.cpp.
#pragma once

#include <span>
#include <string>

#include "runtime/db/schema.hpp"

namespace schema {

// Every table the system declares.
const rt::db::table_registry& tables();

// Creates the named tables (all when none are named) with their catalog rows
// in a site's database (see rt::db::create_tables). The schema declares its
// tables as those of the program's databases when it is loaded
// (rt::db::declare_tables): their amounts are rounded to their columns'
// places where the program writes them.
long create_tables(rt::db::transaction& tx, std::span<const std::string> names = {});
// The same for those of the named tables that the database lacks (one made
// before they were declared); the others stay as they are. Ends tx's open
// unit of work.
long create_missing_tables(rt::db::transaction& tx, std::span<const std::string> names);

// Table groups.
void add_catalog_tables(rt::db::table_registry& registry);
void add_system_tables(rt::db::table_registry& registry);
void add_store_tables(rt::db::table_registry& registry);
void add_stock_tables(rt::db::table_registry& registry);
void add_transfer_tables(rt::db::table_registry& registry);
void add_transfer_out_tables(rt::db::table_registry& registry);
void add_transfer_in_tables(rt::db::table_registry& registry);
void add_staff_tables(rt::db::table_registry& registry);
void add_code_tables(rt::db::table_registry& registry);
void add_message_tables(rt::db::table_registry& registry);
void add_supplier_tables(rt::db::table_registry& registry);
void add_order_tables(rt::db::table_registry& registry);
void add_stock_in_tables(rt::db::table_registry& registry);
void add_note_tables(rt::db::table_registry& registry);
void add_gift_tables(rt::db::table_registry& registry);
void add_gift_document_tables(rt::db::table_registry& registry);
void add_special_goods_tables(rt::db::table_registry& registry);
void add_exchanged_tables(rt::db::table_registry& registry);
void add_uploaded_tables(rt::db::table_registry& registry);
void add_credit_tables(rt::db::table_registry& registry);
void add_card_tables(rt::db::table_registry& registry);
void add_exchange_record_tables(rt::db::table_registry& registry);

}  // namespace schema
