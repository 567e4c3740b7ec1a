/*
 * Makes the exchange's unique stamps and creates the record tables that a head-office database
 * lacks.
 */
#include "modules/hqlink/exchange_records.hpp"

#include <cstdio>
#include <random>
#include <vector>

#include "runtime/core/clock.hpp"
#include "runtime/db/transaction.hpp"
#include "schema/schema.hpp"

namespace hqlink {

std::string exchange_stamp() {
    const rt::datetime now = rt::current_datetime();
    std::random_device random;
    // Eight hex digits and the closing null; %08x pads with zeros (0x1f gives "0000001f"), which
    // keeps the stamp at 14 + 1 + 8 = 23 characters.
    char tail[9];
    std::snprintf(tail, sizeof tail, "%08x", unsigned(random()));
    return now.date.yyyymmdd() + now.time.hhmmss() + "-" + tail;
}

bool head_office_records(rt::db::transaction& sqlca) {
    static const std::vector<std::string> records = {
        "sys_dnbh", "hy_dnjf",  "hy_upjs",    "hy_upjf",    "hy_jsjf",    "hy_jsbh", "sys_upxhdr",
        "sys_upjj", "sys_upzx", "sys_upwait", "sys_upsign", "sys_upfile", "sys_updr"};
    return schema::create_missing_tables(sqlca, records) == 0;
}

}  // namespace hqlink
