// The stored-value card merges: top-ups (hy_czlog) and spending (hy_xfmx).
#include <unordered_map>
#include <vector>

#include "modules/hqlink/import/driver/merge_frame.hpp"
#include "modules/hqlink/import/members/member_merges.hpp"
#include "runtime/db/transaction.hpp"

namespace hqlink {

namespace {

using rt::dw::datastore;

// The card list over the cards that `numbers` name, found by trimmed number
// (the first row of a number in member-number order).
struct card_list {
    datastore ds;
    std::unordered_map<std::string, long> at;

    bool load(merge_frame& f, std::vector<std::string> numbers, const std::string& message) {
        if (!f.use_object(ds, "dw_card_brow", f.sqlca())) return false;
        if (!f.load(ds, "cardno", std::move(numbers), {}, {}, message)) return false;
        if (ds.column_index("no") >= 0) {
            ds.set_sort("no A");
            ds.sort();
        }
        for (long r = 1; r <= ds.row_count(); ++r) at.emplace(trimmed(ds.get_item(r, "cardno")), r);
        return true;
    }
    long find(const std::string& cardno) const {
        if (cardno.empty()) return 0;
        auto it = at.find(cardno);
        return it == at.end() ? 0 : it->second;
    }
    // Adds `amount` to a card's figure (a missing one counts as 0).
    void add(long row, const char* column, rt::decimal amount) {
        if (row == 0 || amount == rt::decimal()) return;
        ds.set_item(row, column, rt::value(ds.get_item(row, column).decimal_or() + amount));
    }
};

// The card numbers of the upload's rows and of the head-office rows of their
// keys: a known top-up may move from one card to another.
std::vector<std::string> card_numbers(merge_frame& f) {
    std::vector<std::string> numbers = merge_frame::keys_of(f.source(), "cardno");
    for (const std::string& n : merge_frame::keys_of(f.target(), "cardno")) numbers.push_back(n);
    return numbers;
}

}  // namespace

// A top-up that head office does not hold is recorded and raises its card's
// balance and top-up total by its amount. A known top-up takes the uploaded
// values; when its amount or its card changed, the card it was posted to
// gives the old amount back and its card now takes the new one, so that a
// card always matches the top-ups head office holds (the same czbh twice in
// one upload ends posted as the row kept, the second).
void wf_czlog(merge_frame& f) {
    datastore& dw_3 = f.source();
    datastore& dw_4 = f.target();
    const std::string records = "消费卡充值记录更新失败!!!", cards_failed = "会员资料更新失败!!!";
    if (dw_3.column_index("czbh") < 0) {
        f.fail(records);
        return;
    }
    if (!f.load(dw_4, "czbh", merge_frame::keys_of(dw_3, "czbh"), {}, {}, records)) return;
    card_list cards;
    if (!cards.load(f, card_numbers(f), cards_failed)) return;
    key_index at(dw_4, "czbh");
    for (long r = 1; r <= dw_3.row_count() && !f.failed(); ++r) {
        const std::string key = trimmed(dw_3.get_item(r, "czbh"));
        if (key.empty()) continue;
        long row = at.find(key);
        if (row != 0 && (f.held_elsewhere(dw_4, row, key) || f.overtaken(r))) continue;
        const bool lb_find = row != 0;
        const std::string old_card = lb_find ? trimmed(dw_4.get_item(row, "cardno")) : std::string();
        const rt::decimal old_money = lb_find ? dw_4.get_item(row, "money").decimal_or() : rt::decimal();
        if (!lb_find) {
            row = dw_4.insert_row(0);
            at.add(key, row);
        }
        if (!f.copy_columns(r, dw_4, row, {"czbh", "czlb", "cardno", "name", "sex",  "balance", "money",
                                           "ssxj", "yhsk", "yhje",   "zhbh", "czrq", "czsj",    "jsr",
                                           "ckdm", "pos",  "bz",     "sybh", "skzh", "czy"},
                            f.table() + "表更新失败!!!"))
            return;
        dw_4.set_item(row, "czbh", rt::value(key));
        const long card = cards.find(trimmed(dw_3.get_item(r, "cardno")));
        const rt::decimal amount = dw_3.get_item(r, "money").decimal_or();
        if (lb_find) {
            const long before = cards.find(old_card);
            if (before == card && old_money == amount) continue;
            cards.add(before, "balance", -old_money);
            cards.add(before, "ljcz", -old_money);
        }
        if (card == 0) continue;
        // A card's missing figures become 0 once it is posted to.
        for (const char* c : {"balance", "ljcz"})
            if (cards.ds.get_item(card, c).is_null()) cards.ds.set_item(card, c, rt::value(rt::decimal()));
        cards.add(card, "balance", amount);
        cards.add(card, "ljcz", amount);
    }
    f.save(dw_4, records);
    f.save(cards.ds, cards_failed);
}

// A spending that head office does not hold is recorded and lowers its
// card's balance (below 0 if need be); a known one keeps its first values
// and moves no card.
void wf_xfmx(merge_frame& f) {
    datastore& dw_3 = f.source();
    datastore& dw_4 = f.target();
    const std::string records = "消费卡消费记录更新失败!!!", cards_failed = "消费卡资料更新失败!!!";
    if (dw_3.column_index("mxbh") < 0) {
        f.fail(records);
        return;
    }
    if (!f.load(dw_4, "mxbh", merge_frame::keys_of(dw_3, "mxbh"), {}, {}, records)) return;
    card_list cards;
    if (!cards.load(f, merge_frame::keys_of(dw_3, "cardno"), cards_failed)) return;
    key_index at(dw_4, "mxbh");
    for (long r = 1; r <= dw_3.row_count() && !f.failed(); ++r) {
        const std::string key = trimmed(dw_3.get_item(r, "mxbh"));
        if (key.empty() || at.find(key) != 0) continue;
        const long row = dw_4.insert_row(0);
        at.add(key, row);
        if (!f.copy_columns(
                r, dw_4, row,
                {"mxbh", "xflb", "no", "cardno", "xsrq", "xssj", "xsbh", "money", "ckdm", "pos", "bz"},
                f.table() + "表更新失败!!!"))
            return;
        dw_4.set_item(row, "mxbh", rt::value(key));
        const long card = cards.find(trimmed(dw_3.get_item(r, "cardno")));
        if (card == 0) continue;
        if (cards.ds.get_item(card, "balance").is_null())
            cards.ds.set_item(card, "balance", rt::value(rt::decimal()));
        cards.add(card, "balance", -dw_3.get_item(r, "money").decimal_or());
    }
    f.save(dw_4, records);
    f.save(cards.ds, cards_failed);
}

}  // namespace hqlink
