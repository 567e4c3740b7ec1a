// The member merge (hy_member). A store sends the members it changed since
// its last receive (the whole list when it cannot tell), of which only those
// whose row changes something at head office are read (member_picture);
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
//      received gave: a file adds their change since the newest file of
//      that count head office took, by serial, with its sign; an older file
//      adds nothing (member_counts).
// Only those members are read, by number; the class list once; a member row
// that comes out as it was is not written.
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <utility>

#include "modules/hqlink/import/driver/merge_frame.hpp"
#include "modules/hqlink/import/driver/password_step.hpp"
#include "modules/hqlink/import/members/member_counts.hpp"
#include "modules/hqlink/import/members/member_grade.hpp"
#include "modules/hqlink/import/members/member_merges.hpp"
#include "modules/hqlink/import/members/member_picture.hpp"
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

}  // namespace

void wf_member(merge_frame& f) {
    datastore& dw_3 = f.source();
    datastore& dw_4 = f.target();
    const std::string failure = "会员数据库更新失败!!!";
    if (!has(dw_3, "no")) {
        f.fail(failure);
        return;
    }
    // The file's members whose row changes something at head office (every
    // member, when they cannot be told apart): only they are read, from the
    // file and at head office.
    member_counts added(f);
    if (!added.open(failure)) return;
    std::vector<std::string> changing;
    bool every = false;
    if (!members_to_merge(f, added, changing, every, failure)) return;
    if (every ? !f.retrieve(dw_3, {}, failure) : !f.load(dw_3, "no", changing, {}, {}, failure)) return;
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
                for (const char* c : member_data_columns)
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

    // Points redeemed and spending, all members: the change of the file's
    // figures since the newest file of its count that head office took.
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
        if (has(dw_4, "ljxf"))
            dw_4.set_item(row, "ljxf", rt::value(dw_4.get_item(row, "ljxf").decimal_or() + spent));
    }
    if (f.save(dw_4, failure) && added.save(failure)) keep_members_pictured(f, dw_4);
}

void register_member_merges() {
    register_merge("hy_member", wf_member, true);
    register_merge("sys_user", wf_user);
    register_merge("hy_czlog", wf_czlog);
    register_merge("hy_xfmx", wf_xfmx);
    register_merge("sys_message", wf_message);
}

}  // namespace hqlink
