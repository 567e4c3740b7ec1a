#include "modules/hqlink/import/driver/upload_serials.hpp"

#include <algorithm>

#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"

namespace hqlink {

bool upload_serials::failed() {
    error_ = sqlca_.sqlerrtext;
    sqlca_.rollback();
    return false;
}

bool upload_serials::run(const std::string& sql, const std::vector<rt::value>& params) {
    return sqlca_.execute(sql, params) == 0 || failed();
}

bool upload_serials::state_of(const upload_info& u, serial_state& state, std::string& why) {
    why.clear();
    state = serial_state::open;
    std::vector<rt::value> row;
    const long rc =
        sqlca_.select_into("SELECT scbh, wjm, zt FROM sys_upxhdr WHERE ckdm = ? AND ly = ? AND xh = ?",
                           {u.ckdm, u.source, u.serial}, row);
    if (rc == -1) return failed();
    if (rc == 0 && row[2].long_or(0) == 1) {
        if (trimmed(row[0]) == u.identity()) {
            state = serial_state::taken_here;
        } else {
            state = serial_state::taken_by_another;
            why = "上传序号" + std::to_string(u.serial) + "已经由" + u.ckdm + "店的另一个上传文件" +
                  trimmed(row[1]) + "导入过，这个文件不能导入。";
        }
    } else {
        const long marked = sqlca_.select_into(
            "SELECT MAX(xh) FROM sys_upxhdr WHERE ckdm = ? AND ly = ? AND zt = 2", {u.ckdm, u.source}, row);
        if (marked == -1) return failed();
        if (marked == 0 && !row[0].is_null() && row[0].long_or(0) >= u.serial)
            state = serial_state::done_long_ago;
    }
    sqlca_.rollback();
    return true;
}

bool upload_serials::missing_below(const upload_info& u, std::vector<serial_run>& missing, bool* let_go) {
    missing.clear();
    if (let_go) *let_go = false;
    if (u.serial <= 1) return true;
    const rt::value of[] = {rt::value(u.ckdm), rt::value(u.source), rt::value(u.serial)};
    auto cur = sqlca_.open_cursor(
        "SELECT xh, zt FROM sys_upxhdr WHERE ckdm = ? AND ly = ? AND xh < ? ORDER BY xh", of);
    if (!cur) return failed();
    long next = 1;  // every source counts from 1
    while (cur->fetch()) {
        const long xh = cur->get(0).long_or(0), zt = cur->get(1).long_or(0);
        // A row of serials done with long ago stands for all below it.
        if (xh > next && zt != 2) missing.push_back({next, xh - 1});
        if (zt == 0 && let_go) *let_go = true;
        next = std::max(next, xh + 1);
    }
    if (sqlca_.sqlcode < 0) return failed();
    sqlca_.rollback();
    if (next < u.serial) missing.push_back({next, u.serial - 1});
    return true;
}

bool upload_serials::take(const upload_info& u, const std::string& file) {
    std::vector<rt::value> row;
    const long rc = sqlca_.select_into("SELECT zt FROM sys_upxhdr WHERE ckdm = ? AND ly = ? AND xh = ?",
                                       {u.ckdm, u.source, u.serial}, row);
    if (rc == -1) return failed();
    const std::vector<rt::value> record{rt::value(u.identity()),
                                        rt::value(rt::left(file, 255)),
                                        rt::value(rt::today().yyyymmdd()),
                                        rt::value(u.ckdm),
                                        rt::value(u.source),
                                        rt::value(u.serial)};
    if (rc == 0 && row[0].long_or(0) == 1) {
        sqlca_.rollback();
        return true;
    }
    const bool written =
        rc == 0
            ? run("UPDATE sys_upxhdr SET scbh = ?, wjm = ?, jlrq = ?, zt = 1 WHERE ckdm = ? AND ly = ? AND "
                  "xh = ?",
                  record)
            : run("INSERT INTO sys_upxhdr (scbh, wjm, jlrq, ckdm, ly, xh, zt) VALUES (?, ?, ?, ?, ?, ?, 1)",
                  record);
    if (!written) return false;
    if (sqlca_.commit() != 0) return failed();
    // Cleaning up: what stays when it fails is only more than is needed.
    if (!forget_done(u.ckdm, u.source)) sqlca_.rollback();
    return true;
}

long upload_serials::done_through(const std::string& ckdm, const std::string& source, bool let_go) {
    const rt::value of[] = {rt::value(ckdm), rt::value(source)};
    auto cur = sqlca_.open_cursor("SELECT xh, zt FROM sys_upxhdr WHERE ckdm = ? AND ly = ? ORDER BY xh", of);
    if (!cur) return -1;
    long next = 1;
    while (cur->fetch()) {
        const long xh = cur->get(0).long_or(0), zt = cur->get(1).long_or(0);
        if (zt == 2)
            next = std::max(next, xh + 1);
        else if (xh == next && (zt == 1 || let_go))
            ++next;
        else if (xh >= next)
            break;
    }
    return sqlca_.sqlcode < 0 ? -1 : next - 1;
}

// Once every upload of the source up to a serial is taken, no older upload
// can come to be held back from what they brought (a serial let go waits so
// until it is done with long ago, below). The serials done with more than
// kept_record_days ago become one row.
bool upload_serials::forget_done(const std::string& ckdm, const std::string& source) {
    const long taken = done_through(ckdm, source, false);
    if (taken < 0) return false;
    const std::string oldest = rt::today().add_days(-kept_record_days).yyyymmdd();
    if (sqlca_.execute("DELETE FROM sys_upzx WHERE ckdm = ? AND ly = ? AND xh <= ?", {ckdm, source, taken}) !=
        0)
        return false;
    const long done = done_through(ckdm, source, true);
    std::vector<rt::value> row;
    if (done < 0 ||
        sqlca_.select_into("SELECT MAX(xh) FROM sys_upxhdr WHERE ckdm = ? AND ly = ? AND xh <= ? AND "
                           "zt <> 2 AND jlrq < ?",
                           {ckdm, source, done, oldest}, row) != 0)
        return false;
    if (const long through = row[0].long_or(0); through > 0) {
        if (sqlca_.execute("DELETE FROM sys_upxhdr WHERE ckdm = ? AND ly = ? AND xh <= ?",
                           {ckdm, source, through}) != 0 ||
            sqlca_.execute(
                "INSERT INTO sys_upxhdr (ckdm, ly, xh, scbh, wjm, zt, jlrq) VALUES (?, ?, ?, '', '', 2, ?)",
                {ckdm, source, through, rt::today().yyyymmdd()}) != 0)
            return false;
    }
    return sqlca_.commit() == 0;
}

bool upload_serials::let_go(const std::string& ckdm, const std::string& source,
                            const std::vector<serial_run>& runs) {
    const std::string today = rt::today().yyyymmdd();
    for (const serial_run& r : runs)
        for (long xh = r.from; xh <= r.to; ++xh)
            if (!run("INSERT INTO sys_upxhdr (ckdm, ly, xh, scbh, wjm, zt, jlrq) VALUES (?, ?, ?, '', '', 0, "
                     "?)",
                     {ckdm, source, xh, today}))
                return false;
    return sqlca_.commit() == 0 || failed();
}

bool upload_serials::record_refusal(const refused_upload& r) {
    const rt::datetime now = rt::current_datetime();
    rt::value serial;
    if (r.serial > 0) serial = rt::value(r.serial);
    // Records older than a store may still send the file of go.
    const std::string oldest = now.date.add_days(-kept_record_days).yyyymmdd();
    return run("DELETE FROM sys_upjj WHERE wjm = ? OR jlrq < ?", {rt::left(r.file, 255), oldest}) &&
           run("INSERT INTO sys_upjj (wjm, ckdm, ly, xh, yy, jlrq, jlsj) VALUES (?, ?, ?, ?, ?, ?, ?)",
               {rt::left(r.file, 255), rt::lower(rt::left(r.ckdm, 30)), rt::left(r.source, 40), serial,
                rt::left(r.why, 500), now.date.yyyymmdd(), now.time.hhmmss()}) &&
           (sqlca_.commit() == 0 || failed());
}

bool upload_serials::forget_refusal(const std::string& file) {
    return run("DELETE FROM sys_upjj WHERE wjm = ?", {rt::left(file, 255)}) &&
           (sqlca_.commit() == 0 || failed());
}

std::vector<refused_upload> upload_serials::refused_for(const std::string& ckdm, const std::string& source,
                                                        const std::vector<serial_run>& runs) {
    std::vector<refused_upload> out;
    const rt::value store[] = {rt::value(rt::lower(ckdm))};
    auto cur = sqlca_.open_cursor("SELECT wjm, ly, xh, yy FROM sys_upjj WHERE ckdm = ? ORDER BY wjm", store);
    if (!cur) {
        failed();
        return out;
    }
    while (cur->fetch()) {
        refused_upload r{trimmed(cur->get(0)), ckdm, trimmed(cur->get(1)), cur->get(2).long_or(0),
                         trimmed(cur->get(3))};
        const bool claims = r.serial > 0 && r.source == source &&
                            std::any_of(runs.begin(), runs.end(), [&](const serial_run& s) {
                                return r.serial >= s.from && r.serial <= s.to;
                            });
        if (claims || r.serial == 0) out.push_back(std::move(r));
    }
    if (sqlca_.sqlcode < 0) {
        failed();
        out.clear();
        return out;
    }
    sqlca_.rollback();
    return out;
}

std::string serial_text(const std::vector<serial_run>& runs) {
    std::string out;
    for (const serial_run& r : runs)
        out += (out.empty() ? "" : "、") + std::to_string(r.from) +
               (r.to > r.from ? "～" + std::to_string(r.to) : "");
    return out;
}

std::string store_of_file_name(const std::string& name) {
    std::string file = rt::lower(name);
    if (const auto slash = file.find_last_of("/\\"); slash != std::string::npos) file.erase(0, slash + 1);
    const auto sale = file.find("_sale");
    return sale == std::string::npos ? std::string() : rt::left(file.substr(0, sale), 30);
}

}  // namespace hqlink
