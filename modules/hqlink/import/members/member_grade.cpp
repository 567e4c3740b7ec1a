/*
 * Gives members their class and discount by points. member_classes::read loads the class list,
 * wf_type grades one row of the caller's datastore and leaves the saving to the caller, and
 * wf_update_member works out every member's points again from xs_sale, then saves and commits. The
 * order in which dw_member_type returns the classes matters: the second row holds the threshold,
 * and whoever reaches it gets the first row's class.
 */
#include "modules/hqlink/import/members/member_grade.hpp"

#include "modules/hqlink/import/driver/merge_frame.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/dw/registry.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"

namespace hqlink {

namespace {

// A figure as the narrowing compares it: a missing one never exceeds.
bool exceeds(const rt::value& figure, rt::decimal points) {
    return !figure.is_null() && figure.decimal_or() > points;
}

// The class the narrowing gives: the last class above the points whose
// grade is not 1; -1 for none.
int narrowed(const member_classes& c, rt::decimal points) {
    // The loop runs to the end so that the last match wins. With limits of 5000, 3000 and 1000 and
    // no grade of 1, 2000 points give the second class and 500 points the third.
    int found = -1;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        const member_class& k = c.rows[i];
        if (exceeds(k.ljjf, points) && !k.grade.is_null() && k.grade.decimal_or() != rt::decimal(1))
            found = int(i);
    }
    return found;
}

std::string give(rt::dw::datastore& dw, long row, const member_class& k) {
    dw.set_item(row, "mtype", rt::value(k.hytype));
    dw.set_item(row, "discount", k.discount);
    return k.hytype;
}

rt::decimal truncated(rt::decimal d) {
    return rt::decimal(rt::value(d).as_long().value_or(0));
}

}  // namespace

bool member_classes::read(rt::db::transaction& t, std::string& error) {
    // Cleared first, so after a failed read the list is empty, and wf_type then leaves the row as
    // it is.
    rows.clear();
    if (!rt::dw::find_object("dw_member_type")) {
        error = "缺少数据窗口对象：dw_member_type";
        return false;
    }
    rt::dw::datastore ds("dw_member_type");
    ds.set_transaction(t);
    if (ds.retrieve() < 0) {
        error = ds.last_error();
        return false;
    }
    // Missing grades and limits stay null here, because the narrowing skips a class with a null in
    // either, where a 0 could have been compared.
    for (long r = 1; r <= ds.row_count(); ++r)
        rows.push_back({rt::trim(ds.get_item(r, "hytype").string_or()), ds.get_item(r, "grade"),
                        ds.get_item(r, "ljjf"), ds.get_item(r, "money"), ds.get_item(r, "discount")});
    return true;
}

// Returns the class given, or "" when the row was left unchanged. A single class goes to everyone
// whatever the points; with several, a missing threshold or one below 1 means no grading at all.
std::string wf_type(rt::dw::datastore& dw, long ll_jfen, long row, const member_classes& classes) {
    const auto& c = classes.rows;
    if (c.empty()) return {};
    if (c.size() == 1) return give(dw, row, c[0]);
    const std::int64_t threshold = c[1].ljjf.as_long().value_or(0);
    if (threshold < 1) return {};
    if (ll_jfen >= threshold) return give(dw, row, c[0]);
    const int k = narrowed(classes, rt::decimal(ll_jfen));
    return k < 0 ? std::string() : give(dw, row, c[std::size_t(k)]);
}

// Reads the class list on each call, so a loop over many members should read it once and use the
// other overload. A failed read also returns "", just like no matching class.
std::string wf_type(rt::dw::datastore& dw, long ll_jfen, long row, rt::db::transaction& sqlca) {
    member_classes classes;
    std::string error;
    if (!classes.read(sqlca, error)) return {};
    return wf_type(dw, ll_jfen, row, classes);
}

// All members are changed in memory and written by one update and one commit, so a failure at any
// point leaves the table as it was.
void wf_update_member(rt::db::transaction& sqlca) {
    const std::string failure = "会员积分更新失败!!!";
    const auto fail = [&](const std::string& why) {
        // Rolled back before the box is shown, so no unit of work stays open behind it.
        sqlca.rollback();
        rt::ui::message_box(box_title(), why.empty() ? failure : failure + "\n" + why,
                            rt::ui::icon::information);
    };
    if (!rt::dw::find_object("dw_member_brow")) return fail("缺少数据窗口对象：dw_member_brow");
    rt::dw::datastore members("dw_member_brow");
    members.set_transaction(sqlca);
    if (members.retrieve() < 0) return fail(members.last_error());
    member_classes classes;
    std::string error;
    if (!classes.read(sqlca, error)) return fail(error);
    const auto& c = classes.rows;
    for (long r = 1; r <= members.row_count(); ++r) {
        const std::string card = rt::trim(members.get_item(r, "cardno").string_or());
        // The class held before this run; its money figure sets the rate at which spending becomes
        // points, even if the member is then moved to another class.
        const std::string type = rt::trim(members.get_item(r, "mtype").string_or());
        long visits = 0;
        rt::decimal total;
        // A member without a card number has no sales of its own.
        if (!card.empty()) {
            std::vector<rt::value> sums;
            if (sqlca.select_into("SELECT COUNT(xsbh), SUM(ssje) FROM xs_sale WHERE cardno = ?", {card},
                                  sums) == -1)
                return fail(sqlca.sqlerrtext);
            // An aggregate query gives a row even without sales, with a count of 0 and a null sum,
            // which becomes 0 here.
            if (!sums.empty()) {
                visits = long(sums[0].long_or(0));
                total = sums[1].decimal_or();
            }
        }
        members.set_item(r, "accumulatetime", rt::value(visits));
        members.set_item(r, "accumulatevalue", rt::value(total));
        // Spending per point, 1 unless the member's class names at least 1, which also rules out
        // dividing by zero. A total of 1250 at 100 per point is 12.5, cut to 12 points.
        rt::decimal divisor(1);
        for (const member_class& k : c)
            if (k.hytype == type) {
                if (!k.money.is_null() && k.money.decimal_or() >= rt::decimal(1))
                    divisor = k.money.decimal_or();
                break;
            }
        const rt::decimal points = truncated(total.divided_by(divisor).value_or(rt::decimal()));
        members.set_item(r, "jfen", rt::value(points));
        if (c.size() == 1) {
            give(members, r, c[0]);
        } else if (c.size() > 1) {
            // A missing threshold counts as 0 here, so a member with 0 points or more gets the
            // first class, whereas wf_type would leave the row alone.
            if (points >= c[1].ljjf.decimal_or())
                give(members, r, c[0]);
            else if (const int k = narrowed(classes, points); k >= 0)
                give(members, r, c[std::size_t(k)]);
        }
        members.set_item(r, "minconsumevalue", rt::value(0L));
    }
    if (members.update() != 1) return fail({});
    if (sqlca.commit() != 0) return fail(sqlca.sqlerrtext);
}

}  // namespace hqlink
