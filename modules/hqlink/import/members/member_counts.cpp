/*
 * Turns the running totals in a store's file into the change since the totals last taken. open
 * decides whether the file counts and loads the source's count rows, the figures last taken and
 * the baseline; take then gives each member's difference and notes the new totals in memory; save
 * writes them. When the standing is not adds, take returns zeros and save writes nothing, so the
 * calls must run in the order open, take, save.
 */
#include "modules/hqlink/import/members/member_counts.hpp"

#include <algorithm>

#include "modules/hqlink/exchange_records.hpp"
#include "modules/hqlink/import/driver/merge_frame.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/db/transaction.hpp"

namespace hqlink {

namespace {

using figures = std::pair<rt::decimal, rt::decimal>;

figures figures_of(const rt::dw::datastore& ds, long row) {
    return {ds.get_item(row, "yfen").decimal_or(), ds.get_item(row, "ljxf").decimal_or()};
}

}  // namespace

member_counts::member_counts(merge_frame& f) : f_(f) {}
// Defined here because the header only declares key_index, and destroying the unique_ptr needs the
// full type.
member_counts::~member_counts() = default;

// False means only that something could not be read. A file whose figures do not count still
// returns true, so a caller learns that from adds().
bool member_counts::open(const std::string& failure) {
    const upload_info& u = f_.upload();
    if (u.serial == 0) {
        standing_ = standing::unnumbered;
        f_.note(
            "hy_"
            "member表的会员积分没有导入：上传文件没有上传序号（该店的程序需要更新），该店以后的上传文件会带来"
            "这些积分");
        return true;
    }
    if (!count_made(failure)) return false;
    // count_made has already noted why the count is refused or gone, so there is nothing more to
    // read.
    if (standing_ != standing::adds) return true;
    // The source's counts: the file's, and those a newer count may put by.
    if (!f_.use_select(counts_, "SELECT ckdm, ly, jsbh, qxh, xh, zt, jlrq, cdrq FROM hy_upjs", failure))
        return false;
    if (counts_.add_condition("ckdm = ? AND ly = ?", {rt::value(u.ckdm), rt::value(u.source)}) != 1)
        return f_.fail(failure + "\n" + counts_.last_error());
    if (!f_.retrieve(counts_, {}, failure)) return false;
    counts_.restore_sql_select();
    for (long r = 1; r <= counts_.row_count(); ++r) {
        const std::string count = trimmed(counts_.get_item(r, "jsbh"));
        if (count == u.counted_from) {
            count_row_ = r;
            if (counts_.get_item(r, "zt").long_or(0) != 1) {
                standing_ = standing::gone;
                f_.note("hy_member表的会员积分没有导入：接收编号为" + u.counted_from +
                        "的会员积分记录已经过期（保留" + std::to_string(kept_record_days) + "天）");
            } else if (counts_.get_item(r, "xh").long_or(0) >= u.serial) {
                // Equality counts as older too, so the same file taken again adds nothing: with 12
                // held in xh, serials 9 and 12 stop here and 13 adds.
                standing_ = standing::older;  // a newer file of the count is in
            }
        } else if (u.counted_from.empty() && counts_.get_item(r, "qxh").long_or(0) < u.serial) {
            // A database that counted from a snapshot never counts from its start again.
            standing_ = standing::refused;
            // qxh holds the serial with which the other count began. If that was 5, a file without
            // a snapshot number and with serial 4 comes from before it and is still taken, while
            // serial 6 is refused.
            f_.note(
                "hy_member表的会员积分没有导入：上传文件没有接收编号，但该店以前的上传文件是从接收编号为" +
                count + "的总部数据计起的");
        }
    }
    if (standing_ != standing::adds) return true;
    if (!f_.use_select(figures_, "SELECT ckdm, ly, jsbh, no, yfen, ljxf FROM hy_upjf", failure)) return false;
    if (figures_.add_condition("ckdm = ? AND ly = ? AND jsbh = ?",
                               {rt::value(u.ckdm), rt::value(u.source), rt::value(u.counted_from)}) != 1)
        return f_.fail(failure + "\n" + figures_.last_error());
    if (!f_.retrieve(figures_, {}, failure)) return false;
    figures_.restore_sql_select();
    // The index exists only on this path, which is why standing_at and take test the standing
    // before they use it.
    at_ = std::make_unique<key_index>(figures_, "no");
    return read_baseline(failure);
}

// Whether head office made the snapshot the file counts from (or listed
// it, of the kind before), and whether its figures are still kept.
bool member_counts::count_made(const std::string& failure) {
    const upload_info& u = f_.upload();
    if (u.counted_from.empty()) return true;  // the source never received one: it counts from its start
    std::vector<rt::value> row;
    // A result of 100 means no such row. The head-office list is asked first, and only a number
    // unknown there is looked up among the store's own, which marks the count as the old kind.
    long rc = f_.sqlca().select_into("SELECT zt FROM sys_dnbh WHERE jsbh = ?", {u.counted_from}, row);
    if (rc == 100) {
        rc = f_.sqlca().select_into("SELECT zt FROM hy_jsbh WHERE ckdm = ? AND jsbh = ?",
                                    {u.ckdm, u.counted_from}, row);
        old_kind_ = rc == 0;
    }
    if (rc == -1) return f_.fail(failure + "\n" + f_.sqlca().sqlerrtext);
    // Still 100 after the second lookup: neither list knows the number.
    if (rc == 100) {
        standing_ = standing::refused;
        f_.note("hy_member表的会员积分没有导入：总部没有下发过接收编号为" + u.counted_from + "的数据");
    } else if (row[0].long_or(0) != 1) {
        standing_ = standing::gone;
        f_.note("hy_member表的会员积分没有导入：接收编号为" + u.counted_from + "的会员积分记录已经过期");
    }
    return true;
}

// What the count started each member from: what head office's snapshot
// gave (kept for the run: the record of a snapshot does not change); for a
// count of the kind before, what head office added of it, else what the
// store's receive wrote (the file's hy_jsqc); nothing for a source that
// counts from its start.
bool member_counts::read_baseline(const std::string& failure) {
    const upload_info& u = f_.upload();
    // An empty map gives baseline_ something to point at from the start, so lookups need no null
    // test when the count has no baseline.
    static const figures_by_member none;
    baseline_ = &none;
    if (u.counted_from.empty()) return true;
    rt::dw::datastore given;
    if (!old_kind_) {
        auto& kept = f_.kept_for_run<std::unordered_map<std::string, figures_by_member>>("hy_dnjf");
        if (auto at = kept.find(u.counted_from); at != kept.end()) {
            baseline_ = &at->second;
            return true;
        }
        if (!f_.use_select(given, "SELECT jsbh, no, yfen, ljxf FROM hy_dnjf", failure)) return false;
        if (given.add_condition("jsbh = ?", {rt::value(u.counted_from)}) != 1)
            return f_.fail(failure + "\n" + given.last_error());
        if (!f_.retrieve(given, {}, failure)) return false;
        // The figures are collected in a local map and moved into the kept one only after the
        // whole read, so a failed read leaves no partial baseline for a later file to find.
        figures_by_member read;
        read.reserve(std::size_t(given.row_count()));
        for (long r = 1; r <= given.row_count(); ++r)
            read.emplace(trimmed(given.get_item(r, "no")), figures_of(given, r));
        // The pointer stays good while baselines of other snapshots are added, since an
        // unordered_map does not move its elements when it grows.
        baseline_ = &(kept[u.counted_from] = std::move(read));
        return true;
    }
    baseline_ = &own_baseline_;
    if (!f_.use_select(given, "SELECT ckdm, jsbh, no, yfen, ljxf FROM hy_jsjf", failure)) return false;
    if (given.add_condition("ckdm = ? AND jsbh = ?", {rt::value(u.ckdm), rt::value(u.counted_from)}) != 1)
        return f_.fail(failure + "\n" + given.last_error());
    if (!f_.retrieve(given, {}, failure)) return false;
    for (long r = 1; r <= given.row_count(); ++r)
        own_baseline_.emplace(trimmed(given.get_item(r, "no")), figures_of(given, r));
    // A negative result is an error; 0 means the file brings nothing to add to the rows from
    // hy_jsjf.
    const long holds = file_holds(f_.sqlca1(), "hy_jsqc");
    if (holds < 0) return f_.fail(failure + "\n" + f_.sqlca1().sqlerrtext);
    if (holds == 0) return true;
    auto cur = f_.sqlca1().open_cursor("SELECT no, yfen, ljxf FROM hy_jsqc");
    if (!cur) return f_.fail(failure + "\n" + f_.sqlca1().sqlerrtext);
    // emplace keeps an entry that is already there, so hy_jsqc fills in only the members that
    // hy_jsjf did not give.
    while (cur->fetch())
        own_baseline_.emplace(trimmed(cur->row()[0]), figures{amount(cur->row()[1]), amount(cur->row()[2])});
    // fetch stops both at the end and on an error; only sqlcode tells the two apart, and a
    // baseline cut short would make take add too much.
    if (f_.sqlca1().sqlcode < 0) return f_.fail(failure + "\n" + f_.sqlca1().sqlerrtext);
    return true;
}

// The figures last taken come before the baseline, and a member found in neither starts from zero.
figures member_counts::standing_at(const std::string& no) const {
    if (!adds()) return {};
    if (const long row = at_->find(no)) return figures_of(figures_, row);
    if (auto g = baseline_->find(no); g != baseline_->end()) return g->second;
    return {};
}

// With a baseline of 100 points and 2000 spent, a file bringing 130 and 2600 adds 30 and 600. A
// later one bringing 120 and 2400 adds -10 and -200, because it is measured against 130 and 2600.
// A member met twice in one file is measured against the first row in the same way.
figures member_counts::take(const std::string& no, rt::decimal yfen, rt::decimal ljxf) {
    if (standing_ != standing::adds) return {};
    const figures was = standing_at(no);
    const figures added{yfen - was.first, ljxf - was.second};
    // A member whose totals did not move gets no row, which keeps hy_upjf down to those that did.
    if (added.first == rt::decimal() && added.second == rt::decimal()) return added;
    long row = at_->find(no);
    if (row == 0) {
        row = figures_.insert_row(0);
        at_->add(no, row);
        const upload_info& u = f_.upload();
        const std::pair<int, rt::value> keys[] = {{figures_.column_index("ckdm"), rt::value(u.ckdm)},
                                                  {figures_.column_index("ly"), rt::value(u.source)},
                                                  {figures_.column_index("jsbh"), rt::value(u.counted_from)},
                                                  {figures_.column_index("no"), rt::value(no)}};
        figures_.set_items(row, keys);
    }
    // The totals are stored, not the difference, since the next file is subtracted from them.
    const std::pair<int, rt::value> now[] = {{figures_.column_index("yfen"), rt::value(yfen)},
                                             {figures_.column_index("ljxf"), rt::value(ljxf)}};
    figures_.set_items(row, now);
    return added;
}

// Call it after the last take. The figures and the serial belong to one unit of work: if the
// serial were kept without the figures, the file would count as taken and its change would be
// missing.
bool member_counts::save(const std::string& failure) {
    if (standing_ != standing::adds) return true;
    if (!f_.save(figures_, failure)) return false;
    const upload_info& u = f_.upload();
    const std::string today = rt::today().yyyymmdd();
    if (count_row_ == 0) {
        count_row_ = counts_.insert_row(0);
        const std::pair<int, rt::value> items[] = {{counts_.column_index("ckdm"), rt::value(u.ckdm)},
                                                   {counts_.column_index("ly"), rt::value(u.source)},
                                                   {counts_.column_index("jsbh"), rt::value(u.counted_from)},
                                                   {counts_.column_index("qxh"), rt::value(u.serial)},
                                                   {counts_.column_index("zt"), rt::value(1L)},
                                                   {counts_.column_index("jlrq"), rt::value(today)},
                                                   {counts_.column_index("cdrq"), rt::value("")}};
        counts_.set_items(count_row_, items);
    } else if (counts_.get_item(count_row_, "qxh").long_or(0) > u.serial) {
        counts_.set_item(count_row_, "qxh", rt::value(u.serial));
    }
    // Only a file with a serial above xh gets this far in an existing count, so xh never falls.
    counts_.set_item(count_row_, "xh", rt::value(u.serial));
    // The counts of the source whose files are all older than this one are
    // gone by from today; a late file of theirs may still come.
    for (long r = 1; r <= counts_.row_count(); ++r)
        if (r != count_row_ && counts_.get_item(r, "zt").long_or(0) == 1 &&
            trimmed(counts_.get_item(r, "cdrq")).empty() && counts_.get_item(r, "xh").long_or(0) < u.serial)
            counts_.set_item(r, "cdrq", rt::value(today));
    // The dropping runs first because it sets zt to 0 in counts_, and the save after it writes
    // that to the table.
    return drop_old_counts(failure) && f_.save(counts_, failure);
}

// The figures of the source's counts gone by more than kept_record_days ago.
bool member_counts::drop_old_counts(const std::string& failure) {
    const upload_info& u = f_.upload();
    // Dates written as yyyymmdd sort as text in date order, so the plain string comparison below
    // is enough. A count gone by exactly on the limit day is still kept, and one that save marked
    // today is never dropped at once.
    const std::string oldest = rt::today().add_days(-kept_record_days).yyyymmdd();
    for (long r = 1; r <= counts_.row_count(); ++r) {
        const std::string since = trimmed(counts_.get_item(r, "cdrq"));
        if (counts_.get_item(r, "zt").long_or(0) != 1 || since.empty() || since >= oldest) continue;
        if (f_.sqlca().execute("DELETE FROM hy_upjf WHERE ckdm = ? AND ly = ? AND jsbh = ?",
                               {u.ckdm, u.source, trimmed(counts_.get_item(r, "jsbh"))}) != 0)
            return f_.fail(failure + "\n" + f_.sqlca().sqlerrtext);
        // Only the figures are deleted. The count's row stays with zt 0, so that open recognises a
        // late file of it as gone; without the row the count would look new and its totals would
        // be added again from the baseline.
        counts_.set_item(r, "zt", rt::value(0L));
    }
    return true;
}

}  // namespace hqlink
