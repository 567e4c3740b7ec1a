// The member merge (hy_member). Every store sends its whole member list;
// head office's members change, none is added or removed:
//   1. passwords that differ from head office's are kept (written after the
//      run's last file, password_step);
//   2. member data, from the upload of the member's own store only, when
//      the uploaded name is present and not "无名";
//   3. the last purchase of today's buyers, when at least as recent as head
//      office's (dates compared as text, today by the runtime's clock);
//   4. the uploaded points redeemed (yfen) and spending (ljxf) added, the
//      points available (wfen) recomputed, and members of an ordinary class
//      (not empty, not "消费卡") regraded by their points (member_grade).
//      A store's later upload of the same day adds only the change of its
//      figures from what its uploads of that day added (hy_scjf).
// Only the uploaded members are read, by number; the class list once.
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

// The points redeemed and spending that the uploading store's earlier
// uploads of the same day added, per member (hy_scjf), read for the
// uploaded members and written back in the merge's unit of work. An upload
// without its day records nothing and adds its figures whole.
class day_figures {
  public:
    explicit day_figures(merge_frame& f) : f_(f), day_(f.upload().scrq) {}

    bool load(const std::vector<std::string>& members, const std::string& failure) {
        if (day_.empty()) return true;
        datastore ds;
        if (!f_.use_select(ds, "SELECT no, yfen, ljxf FROM hy_scjf", failure) ||
            !f_.load(ds, "no", members, "ckdm = ? AND scrq = ?",
                     {rt::value(f_.upload().ckdm), rt::value(day_)}, failure))
            return false;
        for (long r = 1; r <= ds.row_count(); ++r)
            held_.emplace(trimmed(ds.get_item(r, "no")), figures{ds.get_item(r, "yfen").decimal_or(),
                                                                 ds.get_item(r, "ljxf").decimal_or(), true});
        return true;
    }

    // What a member's figures of the day add now: their change from what
    // was added before (all of them the first time).
    std::pair<rt::decimal, rt::decimal> take(const std::string& no, rt::decimal yfen, rt::decimal ljxf) {
        if (day_.empty()) return {yfen, ljxf};
        figures& was = held_[no];
        const std::pair<rt::decimal, rt::decimal> change{yfen - was.yfen, ljxf - was.ljxf};
        if (change.first != rt::decimal() || change.second != rt::decimal()) {
            was.yfen = yfen;
            was.ljxf = ljxf;
            changed_.push_back(no);
        }
        return change;
    }

    bool save(const std::string& failure) {
        rt::db::transaction& t = f_.sqlca();
        for (const std::string& no : changed_) {
            figures& now = held_[no];
            if (now.saved) continue;  // a member listed twice is written once
            const std::string& ckdm = f_.upload().ckdm;
            const long rc =
                now.held
                    ? t.execute(
                          "UPDATE hy_scjf SET yfen = ?, ljxf = ? WHERE ckdm = ? AND scrq = ? AND no = ?",
                          {now.yfen, now.ljxf, ckdm, day_, no})
                    : t.execute("INSERT INTO hy_scjf (ckdm, scrq, no, yfen, ljxf) VALUES (?, ?, ?, ?, ?)",
                                {ckdm, day_, no, now.yfen, now.ljxf});
            if (rc != 0) return f_.fail(failure + "\n" + t.sqlerrtext);
            now.held = now.saved = true;
        }
        return true;
    }

  private:
    struct figures {
        rt::decimal yfen, ljxf;
        bool held = false;
        bool saved = false;
    };
    merge_frame& f_;
    std::string day_;
    std::unordered_map<std::string, figures> held_;
    std::vector<std::string> changed_;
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

    keep_passwords(f, password_owner::member, "no", [&](const std::string& no) { return at.find(no); });

    // Member data from the member's own store.
    const std::string store = f.upload().ckdm;
    if (has(dw_3, "ckdm") && has(dw_3, "name"))
        over_filtered(
            dw_3, [&store](const rt::dw::row_view& v) { return trimmed(v.get("ckdm")) == store; },
            [&](long r) {
                const long row = found(r);
                const rt::value name = dw_3.get_item(r, "name");
                if (row == 0 || name.is_null() || name.string_or() == "无名") return;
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
                if (row == 0) return;
                const std::string uploaded = dw_3.get_item(r, "zhgmrq").string_or();
                if (uploaded < dw_4.get_item(row, "zhgmrq").string_or()) return;
                dw_4.set_item(row, "zhgmrq", rt::value(uploaded));
                for (const char* c : {"zhxfje", "zhdgy"})
                    if (has(dw_3, c)) dw_4.set_item(row, c, dw_3.get_item(r, c));
            });

    // Points redeemed and spending, all members: a store's figures count
    // from its last snapshot, so each day's upload adds them; a later upload
    // of the same day carries that day's figures again and adds only their
    // change from what the store's uploads of the day added (hy_scjf).
    day_figures added(f);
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
