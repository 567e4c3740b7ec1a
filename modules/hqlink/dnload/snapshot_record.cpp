/*
 * Gives a filled snapshot its number and writes down at head office what it holds for the members.
 * Two connections take part: sqlca1 on the snapshot file, where the number is committed first, and
 * sqlca at head office, where the new record and the clearing of old ones are committed together.
 * A failure comes back as text, and wf_export then discards the file, number and all.
 */
#include "modules/hqlink/dnload/snapshot_record.hpp"

#include <vector>

#include "modules/hqlink/exchange_records.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"

namespace hqlink {

namespace {

// What snapshots older than kept_record_days gave, unless a store's figures
// still count from them.
bool drop_old_snapshots(rt::db::transaction& sqlca, const rt::date& today) {
    // Text in yyyymmdd form sorts like the date, so a plain < works; a snapshot exactly
    // kept_record_days old still stays.
    const std::string oldest = today.add_days(-kept_record_days).yyyymmdd();
    std::vector<std::string> old;
    const rt::value before[] = {rt::value(oldest)};
    auto cur = sqlca.open_cursor(
        "SELECT jsbh FROM sys_dnbh WHERE zt = 1 AND xfrq < ? AND NOT EXISTS (SELECT 1 FROM hy_upjs WHERE "
        "hy_upjs.jsbh = sys_dnbh.jsbh AND hy_upjs.zt = 1)",
        before);
    if (!cur) return false;
    while (cur->fetch()) old.push_back(cur->get(0).string_or(""));
    // The loop ends on an error as well as after the last row; only sqlcode tells them apart.
    if (sqlca.sqlcode < 0) return false;
    for (const std::string& jsbh : old)
        if (sqlca.execute("DELETE FROM hy_dnjf WHERE jsbh = ?", {jsbh}) != 0 ||
            sqlca.execute("UPDATE sys_dnbh SET zt = 0 WHERE jsbh = ?", {jsbh}) != 0)
            return false;
    return true;
}

}  // namespace

std::string record_snapshot(rt::db::transaction& sqlca, rt::db::transaction& sqlca1,
                            const std::string& file) {
    const rt::datetime now = rt::current_datetime();
    const std::string jsbh = "KC" + exchange_stamp();
    const std::string failure = "下发数据记录失败!!!\n";
    if (!head_office_records(sqlca)) return failure + sqlca.sqlerrtext;
    // Emptying the table first leaves the file with a single number.
    if (sqlca1.execute("DELETE FROM sys_dnload") != 0 ||
        sqlca1.execute("INSERT INTO sys_dnload (jsbh, jsrq, jssj) VALUES (?, ?, ?)",
                       {jsbh, now.date.yyyymmdd(), now.time.hhmmss()}) != 0 ||
        sqlca1.commit() != 0) {
        const std::string why = failure + sqlca1.sqlerrtext;
        sqlca1.rollback();
        return why;
    }
    // What the snapshot gives each member, as the store's receive will keep it.
    bool ok = sqlca.execute("INSERT INTO sys_dnbh (jsbh, xfrq, xfsj, wjm, zt) VALUES (?, ?, ?, ?, 1)",
                            {jsbh, now.date.yyyymmdd(), now.time.hhmmss(), rt::left(file, 255)}) == 0;
    // Read from the file and not from head office, so the figures are those after the resets of
    // snapshot_rules: a member whose yfen and ljxf were both set to 0 gets no row.
    auto given = sqlca1.open_cursor(
        "SELECT no, yfen, ljxf FROM hy_member WHERE COALESCE(yfen, 0) <> 0 OR COALESCE(ljxf, 0) <> 0");
    std::string why = given ? "" : sqlca1.sqlerrtext;
    auto insert = sqlca.prepare("INSERT INTO hy_dnjf (jsbh, no, yfen, ljxf) VALUES (?, ?, ?, ?)");
    ok = ok && given && insert;
    while (ok && given->fetch()) {
        const std::vector<rt::value> row = given->row();
        const rt::value values[] = {rt::value(jsbh), rt::value(rt::trim(row[0].string_or(""))), row[1],
                                    row[2]};
        ok = insert->run(values) == 0;
    }
    if (ok && given && sqlca1.sqlcode < 0) {
        ok = false;
        why = sqlca1.sqlerrtext;
    }
    // Ends the reading only; the number was committed above and stays in the file.
    sqlca1.rollback();
    ok = ok && drop_old_snapshots(sqlca, now.date) && sqlca.commit() == 0;
    if (ok) return {};
    // An empty why means that the failure was on sqlca; its text is read before the rollback can
    // replace it.
    if (why.empty()) why = sqlca.sqlerrtext;
    sqlca.rollback();
    return failure + why;
}

}  // namespace hqlink
