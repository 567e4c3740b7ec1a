#include "modules/hqlink/upload/upload_serial.hpp"

#include <vector>

#include "modules/hqlink/exchange_records.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "schema/schema.hpp"

namespace hqlink {

namespace {

// The database's source: the first by name, should two computers have named
// one at the same moment.
std::optional<std::string> source_of(rt::db::transaction& sqlca) {
    auto cur = sqlca.open_cursor("SELECT ly FROM sys_upxh ORDER BY ly");
    if (!cur) return std::nullopt;
    if (cur->fetch()) return rt::trim(cur->get(0).string_or(""));
    if (sqlca.sqlcode < 0) return std::nullopt;
    return std::string();
}

}  // namespace

std::optional<upload_serial> raise_upload_serial(rt::db::transaction& sqlca, const std::string& ckdm,
                                                 std::string& why) {
    std::vector<rt::value> row;
    const std::vector<std::string> table = {"sys_upxh"};
    schema::create_missing_tables(sqlca, table);
    upload_serial s;
    std::optional<std::string> source = source_of(sqlca);
    if (source && source->empty()) {
        s.source = rt::left(rt::trim(ckdm), 16) + "-" + exchange_stamp();
        if (sqlca.execute("INSERT INTO sys_upxh (ly, xh) VALUES (?, 0)", {s.source}) != 0)
            source.reset();
        else
            source = source_of(sqlca);
    }
    if (source) {
        s.source = *source;
        if (sqlca.execute("UPDATE sys_upxh SET xh = COALESCE(xh, 0) + 1 WHERE ly = ?", {s.source}) == 0 &&
            sqlca.select_into("SELECT xh FROM sys_upxh WHERE ly = ?", {s.source}, row) == 0 &&
            sqlca.commit() == 0) {
            s.serial = row[0].long_or(0);
            return s;
        }
    }
    why = "sys_upxh表更新失败!!!\n" + sqlca.sqlerrtext;
    sqlca.rollback();
    return std::nullopt;
}

void lower_upload_serial(rt::db::transaction& sqlca, const upload_serial& s) {
    if (sqlca.execute("UPDATE sys_upxh SET xh = ? WHERE ly = ? AND xh = ?",
                      {s.serial - 1, s.source, s.serial}) == 0 &&
        sqlca.commit() == 0)
        return;
    sqlca.rollback();
}

}  // namespace hqlink
