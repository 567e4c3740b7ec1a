// The user merge (sys_user): only the password step. A password is taken only
// for a user head office has at the uploading store (the upload carries that
// store's users; a name alone would let any store, or a forged file, set any
// head-office password, the super user's included). Login names are found as
// the key compares them, without regard to case. Nothing of sys_user but the
// password is written, in the table's own unit of work.
#include <unordered_map>

#include "modules/hqlink/import/driver/merge_frame.hpp"
#include "modules/hqlink/import/driver/password_step.hpp"
#include "modules/hqlink/import/members/member_merges.hpp"

namespace hqlink {

void wf_user(merge_frame& f) {
    rt::dw::datastore& dw_3 = f.source();
    rt::dw::datastore& dw_4 = f.target();
    const std::string failure = "用户数据库更新失败!!!";
    if (dw_3.column_index("username") < 0 || dw_4.column_index("ckdm") < 0) {
        f.fail(failure);
        return;
    }
    if (!f.load(dw_4, "username", merge_frame::keys_of(dw_3, "username"), {}, {}, failure)) return;
    std::unordered_map<std::string, long> at;
    for (long r = 1; r <= dw_4.row_count(); ++r)
        at.emplace(user_key(trimmed(dw_4.get_item(r, "username"))), r);
    const std::string store = f.upload().ckdm;
    take_passwords(
        f, "username",
        [&](const std::string& name) -> long {
            auto it = at.find(user_key(name));
            if (it == at.end()) return 0;
            // Another store's user is named on the end page; one of no store
            // is no store's to change.
            const std::string owner = trimmed(dw_4.get_item(it->second, "ckdm"));
            if (owner == store) return it->second;
            f.held_for_another(owner, name);
            return 0;
        },
        failure);
    f.save(dw_4, failure);
}

}  // namespace hqlink
