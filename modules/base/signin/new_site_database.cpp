/*
 * Opens the database that a new site is to be written to, or says why it cannot be used. The
 * folder's settings are applied to the transaction and resolved to a target, and a missing SQLite
 * file is created before the connect. A probe of sys_company then decides whether a site is there
 * already. `made` records what the opening did, so that the drop function can later undo exactly
 * that.
 */
#include "modules/base/signin/new_site_database.hpp"

#include <cstdio>
#include <vector>

#include "modules/base/signin/db_settings.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/connect_settings.hpp"

namespace base {

std::string open_new_site_database(const std::string& folder, rt::db::transaction& t,
                                   new_site_database& made) {
    // Cleared first: a made_file left from an earlier call would otherwise be deleted by the drop.
    made = {};
    if (!settings_readable(folder)) return unreadable_settings_text(folder);
    rt::db::transaction::set_data_source_folder(rt::native_path(folder));
    apply_db_settings(read_db_settings(folder), t);
    rt::db::connect_target target;
    if (std::string why = rt::db::resolve_target(t, rt::db::transaction::data_source_folder(), target);
        !why.empty())
        return "the connection of " + settings_file(folder) + " is not usable: " + why;
    if (target.kind == rt::db::engine::sqlite) {
        made.where = "the SQLite file " + target.path;
        if (!rt::file_exists(target.path)) {
            std::string error;
            // made_file is set only once the creation has succeeded, so a file that was there
            // before is never removed by the drop.
            if (!rt::db::transaction::create_sqlite_database(target.path, error)) return error;
            made.made_file = target.path;
        }
    } else {
        made.where = "the PostgreSQL database " + target.dbname + " on " + target.host +
                     (target.port.empty() ? "" : ":" + target.port) + " (login " + target.user + ")";
    }
    if (t.connect() != rt::db::sql_ok) {
        const std::string why = "cannot connect to " + made.where + ": " + t.sqlerrtext;
        drop_new_site_database(t, made);
        return why;
    }
    t.set_autocommit(false);
    // A site's database has its company row: nothing of it may be replaced.
    std::vector<rt::value> row;
    // Here a failing query is the good outcome, as it fails where sys_company does not exist. 0 (a
    // store row) and 100 (the table without a row) both mean a site and are refused.
    const long rc = t.select_into("SELECT ckdm, company FROM sys_company", {}, row);
    // PostgreSQL refuses further statements in a transaction after one has failed, so the probe's
    // transaction is ended before the caller goes on.
    t.rollback();
    if (rc == 0 || rc == 100) {
        const std::string why =
            made.where + " holds a site already" +
            (rc == 0 ? " (store " + rt::trim(row[0].string_or()) + " " + rt::trim(row[1].string_or()) + ")"
                     : " (its tables, without a store)") +
            ": nothing was changed";
        t.disconnect();
        return why;
    }
    return {};
}

void drop_new_site_database(rt::db::transaction& t, const new_site_database& made) {
    // The connection is closed before the file it may hold open is removed.
    if (t.connected()) {
        t.rollback();
        t.disconnect();
    }
    if (made.made_file.empty()) return;
    std::remove(made.made_file.c_str());
    // A journal left behind could be taken by SQLite as belonging to a new file of the same name.
    // Companions that do not exist are no error: the result of remove is ignored.
    for (const char* companion : {"-journal", "-wal", "-shm", "-lock"})
        std::remove((made.made_file + companion).c_str());
}

}  // namespace base
