#include "modules/base/functions/gf_log.hpp"

#include "modules/base/functions/gf_max_bh.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "schema/schema.hpp"
#include "services/globals.hpp"

namespace {

// The characters the log's text column holds: a longer text (a reason with
// the server's reply in it) is cut, never the line refused for it.
std::string fitting(std::string_view text) {
    static const int width = [] {
        const rt::db::table_def* t = schema::tables().find("sys_log");
        if (t)
            for (const rt::db::column_def& c : t->columns)
                if (c.name == "nr") return c.length;
        return 0;
    }();
    return width > 0 ? rt::left(text, width) : std::string(text);
}

}  // namespace

long gf_log(std::string_view module, std::string_view text) {
    if (!sqlca.connected()) return -1;
    std::string bh = gf_max_bh("bh", "sys_log", base::key_serial_width);
    if (bh.empty()) return -1;
    rt::datetime now = rt::current_datetime();
    const long rc = sqlca.execute(
        "INSERT INTO sys_log (bh, mkmc, nr, czy, rq, sj) VALUES (?, ?, ?, ?, ?, ?)",
        {bh, std::string(module), fitting(text), gs_truename, now.date.yyyymmdd(), now.time.hhmmss()});
    if (rc != rt::db::sql_ok || sqlca.sqlnrows < 1) {
        sqlca.rollback();
        return -1;
    }
    return sqlca.commit() == rt::db::sql_ok ? 1 : -1;
}
