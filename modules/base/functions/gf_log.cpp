#include "modules/base/functions/gf_log.hpp"

#include "modules/base/functions/gf_max_bh.hpp"
#include "runtime/core/clock.hpp"
#include "services/globals.hpp"

long gf_log(std::string_view module, std::string_view text) {
    if (!sqlca.connected()) return -1;
    std::string bh = gf_max_bh("bh", "sys_log", 6);
    if (bh.empty()) return -1;
    rt::datetime now = rt::current_datetime();
    sqlca.execute(
        "INSERT INTO sys_log (bh, mkmc, nr, czy, rq, sj) VALUES (?, ?, ?, ?, ?, ?)",
        {bh, std::string(module), std::string(text), gs_truename, now.date.yyyymmdd(), now.time.hhmmss()});
    if (sqlca.sqlcode != rt::db::sql_ok || sqlca.sqlnrows < 1) {
        sqlca.rollback();
        return -1;
    }
    return sqlca.commit() == rt::db::sql_ok ? 1 : -1;
}
