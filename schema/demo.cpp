/*
 * Builds the demo database on one transaction and holds the helpers for numbers, decimals and
 * inserts that the row functions share. make_demo creates the tables, runs the group functions in
 * list order and commits once after the last. A group that fails ends the run, and the rows added
 * so far are rolled back.
 */
#include "schema/demo.hpp"

#include "schema/schema.hpp"
#include "schema/site.hpp"

namespace schema {

std::string demo_key(const std::string& maker, long serial) {
    std::string s = std::to_string(serial);
    // The test comes before the subtraction because size() is unsigned: 42 gets four zeros, while
    // 1234567 gets none and makes a longer number.
    return maker + std::string(s.size() < 6 ? 6 - s.size() : 0, '0') + s;
}

std::string demo_key_001(long serial) {
    return demo_key("00000101", serial);
}

rt::value demo_decimal(const char* text) {
    return rt::value(text).converted_to(rt::value_type::decimal);
}

long demo_insert(rt::db::transaction& tx, const std::string& table, const std::vector<std::string>& columns,
                 const std::vector<rt::value>& values) {
    return insert_row(tx, table, columns, values);
}

long make_demo(rt::db::transaction& tx, const demo_settings& settings) {
    if (create_tables(tx) != rt::db::sql_ok) return tx.sqlcode;
    // The order counts: demo_gifts numbers its pub_code rows from the highest bh that earlier
    // groups left.
    for (auto group :
         {demo_system, demo_stock, demo_transfer, demo_transfer_out, demo_transfer_in, demo_staff,
          demo_message, demo_order, demo_stock_in, demo_notes, demo_gifts, demo_gift_receipts,
          demo_gift_transfers, demo_special_goods, demo_members, demo_sales, demo_credit, demo_cards}) {
        if (group(tx, settings) != rt::db::sql_ok) {
            // Kept aside because the rollback is itself a database call that may reset the
            // transaction's code and text.
            std::string why = tx.sqlerrtext;
            tx.rollback();
            tx.sqlcode = rt::db::sql_error;
            tx.sqlerrtext = why;
            return tx.sqlcode;
        }
    }
    return tx.commit();
}

}  // namespace schema
