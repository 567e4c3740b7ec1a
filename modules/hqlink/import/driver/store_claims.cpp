/*
 * Shares the stores out between importing computers through locks of the database server, with
 * sys_updr as a readable note beside them. claim() asks for the store's lock and answers at once
 * whether it was granted, and release() gives it back under the same number. held_ lists the
 * stores whose lock this object obtained. lock_shared_rows() stands apart: its lock belongs to the
 * caller's open unit of work.
 */
#include "modules/hqlink/import/driver/store_claims.hpp"

#include <algorithm>
#include <cstdint>

#include "modules/base/functions/script_helpers.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/dialect.hpp"
#include "runtime/db/transaction.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

namespace hqlink {

namespace {

// The server's locks are named by numbers: the import's claims of stores in a
// space of their own (the store's code hashed into it; two codes of one hash
// only wait for each other), the shared rows by one number beside them.
constexpr std::int64_t claim_space = std::int64_t(0x74617672) << 32;
constexpr std::int64_t shared_rows_lock = (std::int64_t(0x74617673) << 32) | 1;

// The 32-bit FNV-1a hash of the code's bytes fills the low half and claim_space the high half, so
// no store's number can equal shared_rows_lock. Every computer must get the same number for a
// store, and "S01" and "s01" give different ones.
std::int64_t claim_key(const std::string& ckdm) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : ckdm) {
        h ^= c;
        h *= 16777619u;
    }
    return claim_space | std::int64_t(h);
}

// "20240131" and "235959" give "2024-01-31 23:59:59"; values of other lengths are joined by a
// blank as they are.
std::string since_text(const std::string& day, const std::string& time) {
    if (day.size() != 8 || time.size() != 6) return rt::trim(day + " " + time);
    return day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2) + " " + time.substr(0, 2) +
           ":" + time.substr(2, 2) + ":" + time.substr(4, 2);
}

}  // namespace

store_claims::store_claims(rt::db::transaction& sqlca, std::string computer)
    : sqlca_(sqlca), computer_(std::move(computer)) {}

store_claims::~store_claims() {
    while (!held_.empty()) release(held_.back());
}

std::string store_claims::this_computer() {
    const std::string host = uo_fun ? uo_fun->f_computername() : std::string();
    return rt::trim((host.empty() ? std::string("本机") : host) + " POS " + rt::trim(gs_pos));
}

store_claims::outcome store_claims::claim(const std::string& ckdm, std::string& holder) {
    holder.clear();
    const rt::db::dialect* d = sqlca_.sql_dialect();
    // Granted without an entry in held_, so a later release() of this store finds nothing to do.
    if (!d || d->take_shared_lock().empty()) return outcome::claimed;
    std::vector<rt::value> row;
    const rt::value key[] = {rt::value(static_cast<long long>(claim_key(ckdm)))};
    if (sqlca_.select_into(d->take_shared_lock(), key, row) != 0) {
        error_ = sqlca_.sqlerrtext;
        sqlca_.rollback();
        return outcome::failed;
    }
    // The lock is the connection's: it outlasts the end of this unit.
    sqlca_.rollback();
    // Anything but 1 means the lock was not granted. The holder writes its sys_updr row only after
    // it has the lock, and may fail to, so the row can be missing here and a general name stands
    // in.
    if (row[0].long_or(0) != 1) {
        std::vector<rt::value> who;
        if (sqlca_.select_into("SELECT jsj, ksrq, kssj FROM sys_updr WHERE ckdm = ?", {ckdm}, who) == 0)
            holder = base::trimmed(who[0]) + "，" + since_text(base::trimmed(who[1]), base::trimmed(who[2])) +
                     "起";
        else
            holder = "另一台电脑";
        sqlca_.rollback();
        return outcome::held_elsewhere;
    }
    held_.push_back(ckdm);
    // Who holds it, for the others' end pages; the claim stands without it.
    const rt::datetime now = rt::current_datetime();
    // The delete clears a row left by an earlier holder, and goes in one unit of work with the
    // insert.
    if (sqlca_.execute("DELETE FROM sys_updr WHERE ckdm = ?", {ckdm}) != 0 ||
        sqlca_.execute("INSERT INTO sys_updr (ckdm, jsj, ksrq, kssj) VALUES (?, ?, ?, ?)",
                       {ckdm, rt::left(computer_, 60), now.date.yyyymmdd(), now.time.hhmmss()}) != 0 ||
        sqlca_.commit() != 0)
        sqlca_.rollback();
    return outcome::claimed;
}

void store_claims::release(const std::string& ckdm) {
    const auto at = std::find(held_.begin(), held_.end(), ckdm);
    if (at == held_.end()) return;
    held_.erase(at);
    const rt::db::dialect* d = sqlca_.sql_dialect();
    if (!d || !sqlca_.connected()) return;
    // The row goes while the lock is still held, before another computer can claim the store. The
    // name is cut to 60 as in claim(), or a longer one would not match.
    if (sqlca_.execute("DELETE FROM sys_updr WHERE ckdm = ? AND jsj = ?", {ckdm, rt::left(computer_, 60)}) !=
            0 ||
        sqlca_.commit() != 0)
        sqlca_.rollback();
    std::vector<rt::value> row;
    const rt::value key[] = {rt::value(static_cast<long long>(claim_key(ckdm)))};
    sqlca_.select_into(d->release_shared_lock(), key, row);
    sqlca_.rollback();
}

bool store_claims::lock_shared_rows() {
    const rt::db::dialect* d = sqlca_.sql_dialect();
    if (!d || d->lock_for_unit().empty()) return true;
    const rt::value key[] = {rt::value(static_cast<long long>(shared_rows_lock))};
    // A failure is not rolled back here: the unit of work is the caller's to end.
    if (sqlca_.execute(d->lock_for_unit(), key) == 0) return true;
    error_ = sqlca_.sqlerrtext;
    return false;
}

}  // namespace hqlink
