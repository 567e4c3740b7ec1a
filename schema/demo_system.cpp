// Demo rows of the system tables: the chain's stores, this installation's
// store, the users of each kind, and the system's menu (schema/site.hpp).
#include "runtime/core/clock.hpp"
#include "schema/demo.hpp"
#include "schema/site.hpp"

namespace schema {

namespace {

using rt::value;

// These codes are the ones the demo users and the company row refer to. iszd is 0 for head office
// and 1 for the two stores.
long stores(rt::db::transaction& tx) {
    struct row {
        const char* ckdm;
        const char* ckmc;
        long iszd;
    };
    for (const row& r :
         {row{"000", "岚川服饰总部", 0}, row{"001", "岚川服饰一店", 1}, row{"002", "岚川服饰二店", 1}})
        if (demo_insert(tx, "kc_cku", {"ckdm", "ckmc", "iszd"}, {r.ckdm, r.ckmc, r.iszd}) != 0)
            return tx.sqlcode;
    return 0;
}

// A site other than "000" and "002" gets the name of store 001, while ckdm keeps the site's code
// as it was given.
long company(rt::db::transaction& tx, const demo_settings& s) {
    std::string name = s.site == "000" ? "岚川服饰总部" : s.site == "002" ? "岚川服饰二店" : "岚川服饰一店";
    // The first six characters of yyyymmdd are year and month: 20240315 gives 202403.
    std::string month = rt::today().yyyymmdd().substr(0, 6);
    return demo_insert(tx, "sys_company", {"ckdm", "company", "dqyf", "phone"},
                       {s.site, name, month, "010-88886666"});
}

// The rights follow from the userstatus text, which must match exactly; any other status, such as
// admin's, gets an empty module. The same text fills both module and userright. password_hash is
// called anew for each user, and only after a test that it is set.
long users(rt::db::transaction& tx, const demo_settings& s) {
    for (const demo_user& u : demo_users()) {
        std::string module = u.userstatus == "店长"       ? manager_rights()
                             : u.userstatus == "一般用户" ? "G3"
                                                          : "";
        if (demo_insert(tx, "sys_user",
                        {"username", "truename", "password", "ckdm", "userstatus", "module", "userright"},
                        {u.username, u.truename, s.password_hash ? s.password_hash() : std::string(), u.ckdm,
                         u.userstatus, module, module}) != 0)
            return tx.sqlcode;
    }
    return 0;
}

}  // namespace

// Stands outside the unnamed namespace, so other source files can use the same list.
const std::vector<demo_user>& demo_users() {
    static const std::vector<demo_user> users = {
        {"admin", "系统管理员", "超级用户", "000"},
        {"zhangsan", "张三", "店长", "001"},
        {"lisi", "李四", "店长", "002"},
        {"wangwu", "王五", "一般用户", "001"},
        {"zhaoliu", "赵六", "一般用户", "002"},
    };
    return users;
}

long demo_system(rt::db::transaction& tx, const demo_settings& settings) {
    // Runs from left to right and stops at the first failure, so the menu rows are written only
    // after stores, company and users are in.
    if (stores(tx) != 0 || company(tx, settings) != 0 || users(tx, settings) != 0 || menu_rows(tx) != 0)
        return tx.sqlcode;
    return 0;
}

}  // namespace schema
