// The message merge (sys_message): a copy head office does not hold is added
// with everything the store sent; a known copy changes only when the store's
// copy is answered (hfzt 1): it is marked answered and takes the store's
// reply deadline, date and time. Nothing else of a known copy moves, and a
// known copy never goes back to open. The answer is the recipient's: a known
// copy whose recipient head office holds as a user of another store is not
// answered by this store's upload (named on the end page, unless head
// office's copy is answered already and nothing would change).
#include <unordered_map>

#include "modules/hqlink/import/driver/merge_frame.hpp"
#include "modules/hqlink/import/driver/password_step.hpp"
#include "modules/hqlink/import/members/member_merges.hpp"

namespace hqlink {

namespace {

bool answered(const rt::value& hfzt) {
    return !hfzt.is_null() && hfzt.long_or(0) == 1;
}

}  // namespace

void wf_message(merge_frame& f) {
    rt::dw::datastore& dw_3 = f.source();
    rt::dw::datastore& dw_4 = f.target();
    const std::string failure = "沟通信息数据库更新失败!!!";
    if (dw_3.column_index("bh") < 0) {
        f.fail(failure);
        return;
    }
    if (!f.load(dw_4, "bh", merge_frame::keys_of(dw_3, "bh"), {}, {}, failure)) return;
    key_index at(dw_4, "bh");
    // The stores of the recipients of the known copies.
    rt::dw::datastore users;
    if (!f.use_select(users, "SELECT username, ckdm FROM sys_user", failure) ||
        !f.load(users, "username", merge_frame::keys_of(dw_4, "sjr"), {}, {}, failure))
        return;
    std::unordered_map<std::string, std::string> store_of;
    for (long u = 1; u <= users.row_count(); ++u)
        store_of.emplace(user_key(trimmed(users.get_item(u, "username"))),
                         trimmed(users.get_item(u, "ckdm")));
    const long held = dw_4.row_count();

    for (long r = 1; r <= dw_3.row_count() && !f.failed(); ++r) {
        const std::string key = trimmed(dw_3.get_item(r, "bh"));
        if (key.empty()) continue;
        const long row = at.find(key);
        if (row == 0) {
            const long added = dw_4.insert_row(0);
            at.add(key, added);
            f.copy_columns(r, dw_4, added,
                           {"bh", "sjr", "fjr", "zt", "nr", "rq", "sj", "at", "tag", "zrr", "sfhf", "hfqx",
                            "hfzt", "hfrq", "hfsj", "bz", "obh"},
                           failure);
            dw_4.set_item(added, "bh", rt::value(key));
            continue;
        }
        if (!answered(dw_3.get_item(r, "hfzt")) || f.overtaken(r)) continue;
        if (row <= held) {
            const auto owner = store_of.find(user_key(trimmed(dw_4.get_item(row, "sjr"))));
            if (owner != store_of.end() &&
                f.held_for_another(owner->second, key, answered(dw_4.get_item(row, "hfzt"))))
                continue;
        }
        dw_4.set_item(row, "hfzt", rt::value(1L));
        f.copy_columns(r, dw_4, row, {"hfqx", "hfrq", "hfsj"}, failure);
    }
    f.save(dw_4, failure);
}

}  // namespace hqlink
