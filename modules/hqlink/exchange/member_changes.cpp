#include "modules/hqlink/exchange/member_changes.hpp"

#include <vector>

#include "modules/hqlink/exchange/upload_tables.hpp"
#include "runtime/db/transaction.hpp"
#include "schema/schema.hpp"

namespace hqlink {

namespace {

// The member's uploaded columns as one text, each column told apart from an
// empty one and its length before it, so that no two rows give the same
// text; the same SQL on both engines.
std::string row_text() {
    std::string sql;
    for (const std::string& c : find_upload_table("hy_member")->columns) {
        const std::string column = "hy_member." + c;
        const std::string text = "CAST(" + column + " AS VARCHAR(400))";
        sql += std::string(sql.empty() ? "" : " || ") + "CASE WHEN " + column +
               " IS NULL THEN '-' ELSE '+' || " + "LENGTH(" + text + ") || ':' || " + text + " END";
    }
    return sql;
}

}  // namespace

bool record_received_members(rt::db::transaction& t) {
    return t.execute("DELETE FROM hy_jsmd") == 0 &&
           t.execute("INSERT INTO hy_jsmd (no, nr) SELECT no, " + row_text() +
                     " FROM hy_member WHERE no IS NOT NULL") == 0;
}

bool mark_changed_members(rt::db::transaction& sqlca) {
    const std::vector<std::string> table = {"hy_jsmd"};
    if (schema::create_missing_tables(sqlca, table) != 0) return false;
    if (sqlca.execute(
            "UPDATE hy_jsmd SET nr = '' WHERE nr <> '' AND NOT EXISTS (SELECT 1 FROM hy_member WHERE "
            "hy_member.no = hy_jsmd.no AND " +
            row_text() + " = hy_jsmd.nr)") == 0 &&
        sqlca.commit() == 0)
        return true;
    const std::string why = sqlca.sqlerrtext;
    sqlca.rollback();
    sqlca.sqlerrtext = why;
    return false;
}

std::string changed_members_where() {
    return " WHERE NOT EXISTS (SELECT 1 FROM hy_jsmd WHERE hy_jsmd.no = hy_member.no AND hy_jsmd.nr = " +
           row_text() + ")";
}

}  // namespace hqlink
