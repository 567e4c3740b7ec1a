/*
 * Makes a site's keys in its program folder and registers public keys in sys_upsign. Making works
 * on files alone; registering works in the caller's transaction, where a store's key is committed
 * at once but the site's own key is left for the caller to commit. The functions return an empty
 * string on success and otherwise the text to show.
 */
#include "modules/base/exchange/site_keys.hpp"

#include <vector>

#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "services/ftp_password.hpp"

namespace base {

std::string make_site_keys(const std::string& folder, const std::string& code, const std::string& name,
                           bool head_office, site_keys& made) {
    made = {};
    std::string error;
    if (!head_office) {
        const std::string hq = folder + "/" + std::string(services::head_office_key_name);
        // Both files are checked before any key is made, so this refusal leaves the folder as it
        // was. `error` stays empty when only ftp.key is missing, hence the test before it is
        // appended.
        if (!services::read_public_key_file(hq, error) || !rt::file_exists(services::ftp_key_path(folder)))
            return "a store takes head office's " + std::string(services::head_office_key_name) +
                   " and ftp.key: copy both from head office's program folder into " + folder +
                   " first (nothing was made)" + (error.empty() ? "" : "\n  " + error);
    }
    // From here on a failure does not undo earlier steps: keys already made stay in the folder,
    // and the fields of `made` filled so far stay set.
    const auto pub = services::make_site_key(folder, made.key_made, error);
    if (!pub) return error;
    made.key = *pub;
    if (head_office && !services::make_ftp_key(folder, made.ftp_made))
        return "the FTP key " + services::ftp_key_path(folder) + " cannot be read or made";
    // Head office's public file has a fixed name that stores look for; a store's is named after
    // its code, so code "A01" gives A01.pub.
    made.public_file =
        folder + "/" + (head_office ? std::string(services::head_office_key_name) : code + ".pub");
    if (auto r = rt::write_file(made.public_file, services::public_key_text({code, name, made.key})); !r)
        return "cannot write " + made.public_file + ": " + r.error;
    return {};
}

namespace {

// The row of kc_cku for `store`: 100 when none, -1 on a failed read.
long store_row(rt::db::transaction& t, const std::string& store, std::vector<rt::value>& row) {
    return t.select_into("SELECT iszd, ckmc FROM kc_cku WHERE ckdm = ?", {store}, row);
}

// Copies the error text before rollback(), a database call of its own, and so ends the unit of
// work on the failure path.
std::string failed(rt::db::transaction& t, const std::string& what) {
    const std::string why = what + t.sqlerrtext;
    t.rollback();
    return why;
}

}  // namespace

// Runs its checks first and writes only once they have passed, as one unit of work that it commits
// or rolls back itself. Work the caller left uncommitted in `t` shares that fate. `replaced` means
// something only when the returned text is empty, since a failed commit leaves it filled.
std::string register_store_key(rt::db::transaction& t, const services::public_key_file& k,
                               const std::string& file_name, std::string& replaced) {
    replaced.clear();
    std::vector<rt::value> row;
    if (t.select_into("SELECT ckdm FROM sys_company", {}, row) != 0)
        return failed(t, "this site's company row cannot be read: ");
    const std::string own = rt::trim(row[0].string_or());
    if (own == k.store) {
        t.rollback();
        return "store " + k.store + " is this site's own code (head office's), not a store's";
    }
    long rc = store_row(t, own, row);
    if (rc == -1) return failed(t, "the stores (kc_cku) cannot be read: ");
    // A nonzero iszd marks a store and 0 marks head office. A missing row or a null iszd does not
    // refuse, here or in the check of k.store below.
    if (rc == 0 && !row[0].is_null() && row[0].long_or(0) != 0) {
        t.rollback();
        return "this site (" + own +
               ") is no head office: the stores' keys are registered at head office, "
               "and go down to the stores with its snapshot";
    }
    rc = store_row(t, k.store, row);
    if (rc == -1) return failed(t, "the stores (kc_cku) cannot be read: ");
    if (rc == 0 && !row[0].is_null() && row[0].long_or(0) == 0) {
        t.rollback();
        return "store " + k.store + " is head office in the stores (kc_cku), not a store";
    }
    // The store's own row is left out of the search, so registering the same key again for the
    // same store goes through as an update.
    if (t.select_into("SELECT ckdm FROM sys_upsign WHERE pubkey = ? AND ckdm <> ?", {k.key, k.store}, row) ==
        0) {
        const std::string other = rt::trim(row[0].string_or());
        t.rollback();
        return "this key is registered as store " + other + "'s already: was store " + k.store +
               "'s program folder copied from that store's? Delete the copied upload.key there and make the "
               "store's own (sitekey make)";
    }
    const rt::datetime now = rt::current_datetime();
    const std::string day = now.date.yyyymmdd(), time = now.time.hhmmss();
    const std::string name = file_name.substr(0, 255);
    bool ok = true;
    // `rc` still holds the lookup of k.store: 100 means the store is unknown, and its kc_cku row
    // is then added in the same unit of work as its key.
    if (rc == 100)
        ok = t.execute("INSERT INTO kc_cku (ckdm, ckmc, iszd) VALUES (?, ?, 1)", {k.store, k.name}) == 0;
    // A failed insert above gives -1 here, which takes the last branch and leaves through the
    // common failure return.
    const long held = ok ? t.select_into("SELECT jlrq FROM sys_upsign WHERE ckdm = ?", {k.store}, row) : -1;
    if (held == 0) {
        // Receives the jlrq of the key about to be overwritten, read before the update replaces
        // it.
        replaced = rt::trim(row[0].string_or());
        ok = t.execute("UPDATE sys_upsign SET pubkey = ?, jlrq = ?, jlsj = ?, wjm = ? WHERE ckdm = ?",
                       {k.key, day, time, name, k.store}) == 0;
    } else if (held == 100) {
        ok = t.execute("INSERT INTO sys_upsign (ckdm, pubkey, jlrq, jlsj, wjm) VALUES (?, ?, ?, ?, ?)",
                       {k.store, k.key, day, time, name}) == 0;
    } else {
        ok = false;
    }
    if (!ok || t.commit() != 0) return failed(t, "the key could not be registered: ");
    return {};
}

// Deletes before inserting, so a repeated call leaves one row for the store. Success is not
// committed here, so the caller must do it; a failure rolls back everything pending in `t`, the
// caller's earlier changes included.
std::string register_own_key(rt::db::transaction& t, const std::string& store, const std::string& key) {
    const rt::datetime now = rt::current_datetime();
    if (t.execute("DELETE FROM sys_upsign WHERE ckdm = ?", {store}) != 0 ||
        t.execute("INSERT INTO sys_upsign (ckdm, pubkey, jlrq, jlsj, wjm) VALUES (?, ?, ?, ?, ?)",
                  {store, key, now.date.yyyymmdd(), now.time.hhmmss(),
                   std::string(services::head_office_key_name)}) != 0)
        return failed(t, "the key could not be registered: ");
    return {};
}

}  // namespace base
