// What the head-office snapshot sends of each table: the send-down filter
// added to the table's SELECT (transfers of the last eleven days, deposits and
// credit accounts with an amount, vouchers not expired, members and sales
// split by the item that sends them, retail sales of the last N days), the
// figures reset to 0 in the copy (members' points and totals; with the
// finance option the accounts and the stock's period counters too), the
// lending documents without a line to take back, and the tables passed over.
// Everything acts on rows on their way into the file; the head-office tables
// are only read. Dates are bound values; nothing a user types reaches a
// statement.
#pragma once

#include <string>

#include "modules/hqlink/exchange/table_copy.hpp"
#include "runtime/core/value.hpp"
#include "runtime/db/transaction.hpp"

namespace hqlink {

struct snapshot_options {
    bool no_finance = true;  // "不下发财务数据" ticked
    long days = 0;           // N: the retail sales of the last N days go down
    rt::date today;
};

// N from the value of sys_option "调换时间" as read: null gives 7, a text that
// is no number (the empty text of a missing row included) gives 0.
long sales_days(const rt::value& xm01, bool row_found);

// The stores' registered keys: in every snapshot, whatever is ticked.
inline constexpr const char* keys_table = "sys_upsign";

// Tables that never go down: the sales hand-over tables.
bool never_sent(const std::string& table);
// Tables left out while the finance option is ticked.
bool passed_over(const std::string& table, const snapshot_options& options);

// The filter, resets and drops of `table` sent by the item `item` (trimmed).
// The drops count lines on `site`.
copy_rules snapshot_rules(const std::string& table, const std::string& item, const snapshot_options& options,
                          rt::db::transaction& site);

}  // namespace hqlink
