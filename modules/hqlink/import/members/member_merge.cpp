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
//      The store's figures count from the snapshot it last received: a
//      file adds only what they stand above the highest figures its
//      store's files of that count added before (hy_jsjf), never less.
// Only the uploaded members are read, by number; the class list once.
#include <algorithm>
#include <memory>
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

// What the uploading store's files counted from one snapshot have added to
// each member's points redeemed (yfen) and spending (ljxf): hy_jsjf, per
// store, snapshot (upload_info::counted_from) and member, read for the
// uploaded members and written in the merge's unit of work. A store's
// figures run on from the snapshot it last received, so its files of one
// count carry them again and again: each adds only what its figures stand
// above the highest that files of its count brought before. Figures never
// go back: an older file of the count, imported after a later one, adds
// nothing, and in whatever order the files come, head office ends with the
// highest figure of each count added once.
class counted_figures {
  public:
    explicit counted_figures(merge_frame& f) : f_(f) {}

    bool load(const std::vector<std::string>& members, const std::string& failure) {
        if (!f_.use_select(ds_, "SELECT ckdm, jsbh, no, yfen, ljxf FROM hy_jsjf", failure) ||
            !f_.load(ds_, "no", members, "ckdm = ? AND jsbh = ?",
                     {rt::value(f_.upload().ckdm), rt::value(f_.upload().counted_from)}, failure))
            return false;
        at_ = std::make_unique<key_index>(ds_, "no");
        return true;
    }

    // What a member's figures of this file add now.
    std::pair<rt::decimal, rt::decimal> take(const std::string& no, rt::decimal yfen, rt::decimal ljxf) {
        long row = at_->find(no);
        const rt::decimal was_yfen = row ? ds_.get_item(row, "yfen").decimal_or() : rt::decimal();
        const rt::decimal was_ljxf = row ? ds_.get_item(row, "ljxf").decimal_or() : rt::decimal();
        const std::pair<rt::decimal, rt::decimal> added{std::max(yfen - was_yfen, rt::decimal()),
                                                        std::max(ljxf - was_ljxf, rt::decimal())};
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
            {ds_.column_index("yfen"), rt::value(was_yfen + added.first)},
            {ds_.column_index("ljxf"), rt::value(was_ljxf + added.second)}};
        ds_.set_items(row, figures);
        return added;
    }

    bool save(const std::string& failure) { return f_.save(ds_, failure); }

  private:
    merge_frame& f_;
    datastore ds_;
    std::unique_ptr<key_index> at_;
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
                if (row == 0 || name.is_null() || name.string_or() == "无名") return;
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
                if (row == 0) return;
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
