#include "modules/hqlink/import/driver/password_step.hpp"

#include <algorithm>
#include <map>
#include <vector>

#include "modules/base/batched_read.hpp"
#include "modules/base/dw/dw_columns.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/ui/message_box.hpp"
#include "services/globals.hpp"

namespace hqlink {

namespace {

const char* kind_of(password_owner who) {
    return who == password_owner::member ? "M" : "U";
}

// The rows a writing step reads: the key, the password and, for users, the
// store; written back by the key and the changed password.
rt::dw::dw_object password_rows(password_owner who) {
    rt::dw::dw_object d;
    const bool member = who == password_owner::member;
    d.name = member ? "hy_member_password" : "sys_user_password";
    d.select = member ? "SELECT no, password FROM hy_member" : "SELECT username, password, ckdm FROM sys_user";
    d.columns = {base::text_column(member ? "no" : "username", 40), base::text_column("password", 200)};
    if (!member) d.columns.push_back(base::text_column("ckdm", 30));
    d.columns[0].key = true;
    d.update = {.table = member ? "hy_member" : "sys_user", .where = rt::dw::where_mode::key_and_modified,
                .key_in_place = true};
    return d;
}

void write_kind(rt::db::transaction& sqlca, rt::dw::datastore& dw_pwd, password_owner who) {
    const bool member = who == password_owner::member;
    const std::string key = member ? "no" : "username";
    // The last kept row of each member or user decides.
    struct kept {
        std::string name, pwd, ckdm;
    };
    std::map<std::string, kept> last;
    std::vector<std::string> names;
    for (long r = 1; r <= dw_pwd.row_count(); ++r) {
        if (trimmed(dw_pwd.get_item(r, "kind")) != kind_of(who)) continue;
        const std::string name = trimmed(dw_pwd.get_item(r, "no"));
        const std::string pwd = trimmed(dw_pwd.get_item(r, "pwd"));
        if (name.empty() || pwd.empty()) continue;
        const std::string k = member ? name : user_key(name);
        if (!last.count(k)) names.push_back(name);
        last[k] = {name, pwd, trimmed(dw_pwd.get_item(r, "ckdm"))};
    }
    if (last.empty()) return;
    const std::string failure = member ? "会员数据库更新失败!!!" : "用户数据库更新失败!!!";
    rt::dw::datastore ds;
    ds.set_definition(password_rows(who));
    ds.set_transaction(sqlca);
    bool ok = base::retrieve_in_batches(ds, key, std::vector<rt::value>(names.begin(), names.end()));
    for (long r = 1; ok && r <= ds.row_count(); ++r) {
        const std::string name = trimmed(ds.get_item(r, key));
        auto it = last.find(member ? name : user_key(name));
        if (it == last.end()) continue;
        // A user's password comes only from the upload of the user's own store.
        if (!member && trimmed(ds.get_item(r, "ckdm")) != it->second.ckdm) continue;
        if (trimmed(ds.get_item(r, "password")) != it->second.pwd)
            ds.set_item(r, "password", rt::value(it->second.pwd));
    }
    if (ok && ds.update(true, false) == 1 && sqlca.commit() == 0) {
        ds.reset_update();
        return;
    }
    sqlca.rollback();
    rt::ui::message_box(gs_inc + "软件", failure, rt::ui::icon::information);
}

}  // namespace

std::string user_key(const std::string& username) {
    return rt::lower(rt::trim(username));
}

void keep_passwords(merge_frame& f, password_owner who, const std::string& key,
                    const std::function<long(const std::string&)>& at) {
    rt::dw::datastore* dw_pwd = f.kept_passwords;
    if (!dw_pwd || f.failed()) return;
    rt::dw::datastore& dw_3 = f.source();
    rt::dw::datastore& dw_4 = f.target();
    if (dw_3.column_index(key) < 0 || dw_3.column_index("password") < 0) return;
    for (long r = 1; r <= dw_3.row_count(); ++r) {
        const std::string name = trimmed(dw_3.get_item(r, key));
        const std::string pwd = trimmed(dw_3.get_item(r, "password"));
        if (name.empty()) continue;
        const long row = at(name);
        if (row == 0) continue;
        const std::string held = trimmed(dw_4.get_item(row, "password"));
        if (pwd.empty() || held.empty() || pwd == held) continue;
        const long kept = dw_pwd->insert_row(0);
        dw_pwd->set_item(kept, "no", rt::value(name));
        dw_pwd->set_item(kept, "pwd", rt::value(pwd));
        dw_pwd->set_item(kept, "kind", rt::value(kind_of(who)));
        dw_pwd->set_item(kept, "ckdm", rt::value(f.upload().ckdm));
    }
}

void write_kept_passwords(rt::db::transaction& sqlca, rt::dw::datastore& dw_pwd) {
    write_kind(sqlca, dw_pwd, password_owner::member);
    write_kind(sqlca, dw_pwd, password_owner::user);
}

}  // namespace hqlink
