/*
 * Keeps one row in sys_upfile for each upload file still waiting, with its name, store and date,
 * and matches those rows against the files in one folder. The public methods that touch the table
 * end their work on sqlca with a commit or a rollback, so a caller must not have unfinished
 * changes of its own there. A database failure becomes a line in failures_ and the caller carries
 * on.
 */
#include "modules/hqlink/import/driver/waiting_uploads.hpp"

#include <filesystem>

#include "modules/base/exchange/exchange_file.hpp"
#include "modules/hqlink/exchange_records.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "runtime/db/transaction.hpp"

namespace hqlink {

namespace fs = std::filesystem;

waiting_uploads::waiting_uploads(rt::db::transaction& sqlca, const std::string& dnload)
    : sqlca_(sqlca), dnload_(rt::native_path(dnload)) {}

// The parent folder is compared as a file system object, not as text, so another spelling of the
// same folder still matches. When the comparison fails, as for a missing folder, the answer is ""
// and add and done leave the table alone.
std::string waiting_uploads::name_in_dnload(const std::string& path) const {
    const fs::path p(rt::native_path(path));
    std::error_code ec;
    if (!fs::equivalent(p.parent_path(), dnload_, ec)) return {};
    const std::string name = p.filename().string();
    return base::exchange_plain_name(name) ? name : std::string();
}

void waiting_uploads::failed(const std::string& what) {
    // The error text is taken before the rollback, because a further statement on sqlca may
    // replace it.
    failures_.push_back(what + "（" + sqlca_.sqlerrtext + "）");
    sqlca_.rollback();
}

void waiting_uploads::run(const std::string& sql, const std::vector<std::string>& params,
                          const std::string& what) {
    std::vector<rt::value> values(params.begin(), params.end());
    if (sqlca_.execute(sql, values) != 0 || sqlca_.commit() != 0) failed(what);
}

std::vector<std::string> waiting_uploads::files() {
    // A file fetched longer ago than a store's late file is waited for, and
    // still not in, is no longer listed: its record goes.
    run("DELETE FROM sys_upfile WHERE jlrq < ?", {rt::today().add_days(-kept_record_days).yyyymmdd()},
        "以前下载的文件的记录没有删除");
    std::vector<std::string> names;
    auto cur = sqlca_.open_cursor("SELECT wjm FROM sys_upfile ORDER BY wjm");
    if (cur) {
        while (cur->fetch()) names.push_back(cur->get(0).string_or(""));
    }
    // A negative sqlcode after the loop means the fetch broke off: the names read so far are
    // dropped, not passed on as the whole list.
    if (!cur || sqlca_.sqlcode < 0) {
        failed("没有读出以前下载而没有导入的文件");
        return {};
    }
    sqlca_.rollback();
    // The files another computer fetched lie in its own Dnload: their
    // records are its to list.
    std::vector<std::string> out;
    for (const std::string& name : names) {
        const std::string path = dnload_ + "/" + name;
        if (base::exchange_plain_name(name) && rt::file_exists(path)) out.push_back(path);
    }
    return out;
}

void waiting_uploads::add(const std::string& path, const std::string& ckdm) {
    const std::string name = name_in_dnload(path);
    if (name.empty()) return;
    const std::vector<rt::value> record{rt::value(name), rt::value(ckdm), rt::value(rt::today().yyyymmdd())};
    // Deleting first lets a file fetched again replace its record with today's date. Both
    // statements are committed together, so a failed insert also brings the old record back.
    if (sqlca_.execute("DELETE FROM sys_upfile WHERE wjm = ?", {rt::value(name)}) == 0 &&
        sqlca_.execute("INSERT INTO sys_upfile (wjm, ckdm, jlrq) VALUES (?, ?, ?)", record) == 0 &&
        sqlca_.commit() == 0)
        return;
    // Another computer fetching the same night recorded the same file
    // meanwhile: the record stands.
    if (sqlca_.duplicate_key()) {
        sqlca_.rollback();
        return;
    }
    failed(name + "：下载记录没有写入");
}

void waiting_uploads::done(const std::string& path) {
    const std::string name = name_in_dnload(path);
    if (!name.empty()) run("DELETE FROM sys_upfile WHERE wjm = ?", {name}, name + "：下载记录没有删除");
}

}  // namespace hqlink
