// The member merge (hy_member). Every store sends its whole member list;
// head office's members change, none is added or removed:
//   1. passwords that differ from head office's are taken (password_step);
//   2. member data, from the upload of the member's own store only, when
//      the uploaded name is present and not "无名";
//   3. the last purchase of today's buyers, when at least as recent as head
//      office's (dates compared as text, today by the runtime's clock);
//   4. the uploaded points redeemed (yfen) and spending (ljxf) added, the
//      points available (wfen) recomputed, and members of an ordinary class
//      (not empty, not "消费卡") regraded by their points (member_grade).
//      The store's figures count on from what the snapshot it last
//      received gave: a file adds only what they stand above that, or
//      above the highest figures its store's files of that count brought
//      before (hy_jsjf), never less.
// Only the uploaded members are read, by number; the class list once.
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

#include "modules/hqlink/import/driver/merge_frame.hpp"
#include "modules/hqlink/import/driver/password_step.hpp"
#include "modules/hqlink/import/members/member_grade.hpp"
#include "modules/hqlink/import/members/member_merges.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"

namespace hqlink {

namespace {

using rt::dw::datastore;

// Runs `each` over the rows of dw_3 that `keep` leaves, then clears the filter.
void over_filtered(datastore& dw_3, rt::dw::row_predicate keep, const std::function<void(long)>& each) {
    dw_3.set_filter(std::move(keep));
    dw_3.filter();
    for (long r = 1; r <= dw_3.row_count(); ++r) each(r);
    dw_3.set_filter(nullptr);
    dw_3.filter();
}

bool has(const datastore& ds, const char* column) {
    return ds.column_index(column) >= 0;
}

// The store's member figures (points redeemed, yfen; spending, ljxf) run on
// from what the snapshot it last received gave each member (the file's
// hy_jsqc, written by that receive: head office's own figures, when it sent
// them; else none), so its files of one count carry them again and again.
// hy_jsjf holds, per store, snapshot (upload_info::counted_from) and member,
// the highest figures of the count head office has added up to: a file adds
// only what its figures stand above them (above what the snapshot gave, for
// the count's first), never less. Figures never go back: an older file of
// the count, imported after a later one, adds nothing, and in whatever order
// the files come, head office ends with what the store did since each
// snapshot added once. Read for the uploaded members and written in the
// merge's unit of work.
//
// hy_jsbh lists the counts each store's files came under. Once a file of a
// count is in, the figures of the counts before the newest two go (a file
// of the count before, uploaded before the store's last receive, may still
// come late); their counts stay listed as gone, and a file of a count gone
// adds nothing, so that nothing is added twice.
class counted_figures {
  public:
    // Counts whose figures stay: the newest and the one before it.
    static constexpr std::size_t kept_counts = 2;

    explicit counted_figures(merge_frame& f) : f_(f) {}

    bool load(const std::vector<std::string>& members, const std::string& failure) {
        const std::string& store = f_.upload().ckdm;
        const std::string& count = f_.upload().counted_from;
        // The store's counts whose figures stay, and this file's.
        if (!f_.use_select(counts_, "SELECT ckdm, jsbh, zt, jlrq FROM hy_jsbh", failure)) return false;
        if (counts_.add_condition("ckdm = ? AND (jsbh = ? OR zt = 1)", {rt::value(store), rt::value(count)}) != 1 ||
            !f_.retrieve(counts_, {}, failure))
            return false;
        counts_.restore_sql_select();
        for (long r = 1; r <= counts_.row_count(); ++r)
            if (trimmed(counts_.get_item(r, "jsbh")) == count) {
                listed_ = r;
                gone_ = counts_.get_item(r, "zt").long_or(0) != 1;
            }
        if (gone_) return true;
        // What the snapshot gave each member, as the store's receive wrote it.
        const long holds = file_holds(f_.sqlca1(), "hy_jsqc");
        if (holds < 0) return f_.fail(failure + "\n" + f_.sqlca1().sqlerrtext);
        if (holds > 0) {
            auto cur = f_.sqlca1().open_cursor("SELECT no, yfen, ljxf FROM hy_jsqc");
            if (!cur) return f_.fail(failure + "\n" + f_.sqlca1().sqlerrtext);
            while (cur->fetch())
                given_.emplace(trimmed(cur->row()[0]),
                               std::pair{amount(cur->row()[1]), amount(cur->row()[2])});
            if (f_.sqlca1().sqlcode < 0) return f_.fail(failure + "\n" + f_.sqlca1().sqlerrtext);
        }
        if (!f_.use_select(ds_, "SELECT ckdm, jsbh, no, yfen, ljxf FROM hy_jsjf", failure) ||
            !f_.load(ds_, "no", members, "ckdm = ? AND jsbh = ?", {rt::value(store), rt::value(count)}, failure))
            return false;
        at_ = std::make_unique<key_index>(ds_, "no");
        return true;
    }

    // What a member's figures of this file add now.
    std::pair<rt::decimal, rt::decimal> take(const std::string& no, rt::decimal yfen, rt::decimal ljxf) {
        if (gone_) return {};
        long row = at_->find(no);
        std::pair<rt::decimal, rt::decimal> was;
        if (row) {
            was = {ds_.get_item(row, "yfen").decimal_or(), ds_.get_item(row, "ljxf").decimal_or()};
        } else if (auto g = given_.find(no); g != given_.end()) {
            was = g->second;
        }
        const std::pair<rt::decimal, rt::decimal> added{std::max(yfen - was.first, rt::decimal()),
                                                        std::max(ljxf - was.second, rt::decimal())};
        if (added.first == rt::decimal() && added.second == rt::decimal()) return added;
        if (row == 0) {
            row = ds_.insert_row(0);
            at_->add(no, row);
            const std::pair<int, rt::value> keys[] = {
                {ds_.column_index("ckdm"), rt::value(f_.upload().ckdm)},
                {ds_.column_index("jsbh"), rt::value(f_.upload().counted_from)},
                {ds_.column_index("no"), rt::value(no)}};
            ds_.set_items(row, keys);
        }
        const std::pair<int, rt::value> figures[] = {
            {ds_.column_index("yfen"), rt::value(was.first + added.first)},
            {ds_.column_index("ljxf"), rt::value(was.second + added.second)}};
        ds_.set_items(row, figures);
        return added;
    }

    // The figures, this file's count listed, and the figures of the counts
    // before the newest two gone.
    bool save(const std::string& failure) {
        if (gone_) return true;
        if (!f_.save(ds_, failure)) return false;
        const std::string& store = f_.upload().ckdm;
        if (listed_ == 0) {
            const long row = counts_.insert_row(0);
            const std::pair<int, rt::value> items[] = {
                {counts_.column_index("ckdm"), rt::value(store)},
                {counts_.column_index("jsbh"), rt::value(f_.upload().counted_from)},
                {counts_.column_index("zt"), rt::value(1L)},
                {counts_.column_index("jlrq"), rt::value(rt::today().yyyymmdd())}};
            counts_.set_items(row, items);
        }
        std::vector<std::pair<std::string, long>> kept;
        for (long r = 1; r <= counts_.row_count(); ++r)
            if (counts_.get_item(r, "zt").long_or(0) == 1) kept.emplace_back(trimmed(counts_.get_item(r, "jsbh")), r);
        std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t i = kept_counts; i < kept.size(); ++i) {
            if (f_.sqlca().execute("DELETE FROM hy_jsjf WHERE ckdm = ? AND jsbh = ?", {store, kept[i].first}) != 0)
                return f_.fail(failure + "\n" + f_.sqlca().sqlerrtext);
            counts_.set_item(kept[i].second, "zt", rt::value(0L));
        }
        return f_.save(counts_, failure);
    }

  private:
    merge_frame& f_;
    datastore ds_, counts_;
    std::unique_ptr<key_index> at_;
    std::unordered_map<std::string, std::pair<rt::decimal, rt::decimal>> given_;
    long listed_ = 0;    // this file's count in counts_
    bool gone_ = false;  // its figures went: the file adds none
};

}  // namespace

void wf_member(merge_frame& f) {
    datastore& dw_3 = f.source();
    datastore& dw_4 = f.target();
    const std::string failure = "会员数据库更新失败!!!";
    if (!has(dw_3, "no")) {
        f.fail(failure);
        return;
    }
    if (!f.load(dw_4, "no", merge_frame::keys_of(dw_3, "no"), {}, {}, failure)) return;
    member_classes classes;
    std::string error;
    if (!classes.read(f.sqlca(), error)) {
        f.fail(failure + "\n" + error);
        return;
    }
    const key_index at(dw_4, "no");
    const auto found = [&](long r) { return at.find(trimmed(dw_3.get_item(r, "no"))); };

    const auto member_row = [&at](const std::string& no) { return at.find(no); };
    take_passwords(f, "no", member_row, failure);

    // Member data from the member's own store: the file names the sender as
    // the member's store, and head office holds the member for it (or for
    // no store), so that no file moves another store's members.
    const std::string store = f.upload().ckdm;
    if (has(dw_3, "ckdm") && has(dw_3, "name"))
        over_filtered(
            dw_3, [&store](const rt::dw::row_view& v) { return trimmed(v.get("ckdm")) == store; },
            [&](long r) {
                const long row = found(r);
                const rt::value name = dw_3.get_item(r, "name");
                if (row == 0 || name.is_null() || name.string_or() == "无名" || f.overtaken(r)) return;
                if (f.held_elsewhere(dw_4, row, trimmed(dw_3.get_item(r, "no")))) return;
                for (const char* c : {"name", "sex", "tjhy", "sffk", "initiateday", "mobile1", "fkr", "ckdm", "pos",
                                      "fczy", "jlr", "jczy"})
                    if (has(dw_3, c) && has(dw_4, c) && dw_4.set_item(row, c, dw_3.get_item(r, c)) != 1)
                        f.fail(failure + "\n" + c + ": " + dw_4.last_error());
            });

    // The last purchase of today's buyers.
    const std::string today = rt::today().yyyymmdd();
    if (has(dw_3, "zhgmrq"))
        over_filtered(
            dw_3, [&today](const rt::dw::row_view& v) { return trimmed(v.get("zhgmrq")) == today; },
            [&](long r) {
                const long row = found(r);
                if (row == 0 || f.overtaken(r)) return;
                const std::string uploaded = dw_3.get_item(r, "zhgmrq").string_or();
                if (uploaded < dw_4.get_item(row, "zhgmrq").string_or()) return;
                dw_4.set_item(row, "zhgmrq", rt::value(uploaded));
                for (const char* c : {"zhxfje", "zhdgy"})
                    if (has(dw_3, c)) dw_4.set_item(row, c, dw_3.get_item(r, c));
            });

    // Points redeemed and spending, all members: what the file's figures
    // stand above those its store's files of the same count brought before.
    counted_figures added(f);
    if (!added.load(merge_frame::keys_of(dw_3, "no"), failure)) return;
    for (long r = 1; r <= dw_3.row_count() && !f.failed(); ++r) {
        const long row = found(r);
        if (row == 0) continue;
        const rt::decimal spent_today =
            has(dw_3, "ljxf") ? dw_3.get_item(r, "ljxf").decimal_or() : rt::decimal();
        const rt::decimal redeemed_today =
            has(dw_3, "yfen") ? dw_3.get_item(r, "yfen").decimal_or() : rt::decimal();
        const auto [here, spent] = added.take(trimmed(dw_3.get_item(r, "no")), redeemed_today, spent_today);
        const rt::decimal earned = dw_4.get_item(row, "jfen").decimal_or();
        const rt::decimal before = dw_4.get_item(row, "yfen").decimal_or();
        dw_4.set_item(row, "yfen", rt::value(before + here));
        const std::string type = dw_4.get_item(row, "mtype").string_or();
        if (!dw_4.get_item(row, "mtype").is_null() && !type.empty() && type != "消费卡")
            wf_type(dw_4, long(rt::value(earned).as_long().value_or(0)), row, classes);
        dw_4.set_item(row, "wfen", rt::value(earned - (here + before)));
        if (has(dw_4, "ljxf")) dw_4.set_item(row, "ljxf", rt::value(dw_4.get_item(row, "ljxf").decimal_or() + spent));
    }
    if (f.save(dw_4, failure)) added.save(failure);
}

void register_member_merges() {
    register_merge("hy_member", wf_member);
    register_merge("sys_user", wf_user);
    register_merge("hy_czlog", wf_czlog);
    register_merge("hy_xfmx", wf_xfmx);
    register_merge("sys_message", wf_message);
}

}  // namespace hqlink
