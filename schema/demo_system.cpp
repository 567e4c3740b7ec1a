// Demo rows of the system tables: the chain's stores, this installation's
// store, the users of each kind and the back-office menu.
#include "runtime/core/clock.hpp"
#include "schema/demo.hpp"

namespace schema {

namespace {

using rt::value;

// Every page module code of the system, each with its view, add, modify and
// delete right: what a store manager may do.
std::string manager_rights() {
    std::string r;
    for (const char* code : {"C1", "E6", "G1", "G2", "G3", "G5", "G6", "H1", "H2", "H3", "H4", "U1"})
        for (const char* sign : {"", "+", "*", "-"}) r += std::string(code) + sign;
    return r;
}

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

long company(rt::db::transaction& tx, const demo_settings& s) {
    std::string name = s.site == "000" ? "岚川服饰总部" : s.site == "002" ? "岚川服饰二店" : "岚川服饰一店";
    std::string month = rt::today().yyyymmdd().substr(0, 6);
    return demo_insert(tx, "sys_company", {"ckdm", "company", "dqyf", "phone"},
                       {s.site, name, month, "010-88886666"});
}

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

// The menu: groups of the back office and the pages and windows behind them,
// by class name: what the programs have, each built page and window once.
// (The main window lists only the items whose class exists.)
long menu(rt::db::transaction& tx) {
    struct item {
        const char* group;
        const char* name;
        const char* object;
        const char* type;
        const char* dwname;
    };
    const item items[] = {
        {"库存调拔", "仓库调拔", "uo_cktb_brow", "uo", "dw_tbdj_brow"},
        {"库存调拔", "商品调出", "uo_dcsp_brow", "uo", "dw_dcdj_brow"},
        {"库存调拔", "商品调入", "uo_drsp_brow", "uo", "dw_drdj_brow"},
        {"库存调拔", "调入商品查询", "w_drsp_query", "w", ""},
        {"库存调拔", "调出商品查询", "w_dcsp_query", "w", ""},
        {"库存调拔", "调入调出商品查询", "w_drdcsp_query", "w", ""},
        {"库存调拔", "调入调出查询", "w_drdc_query", "w", ""},
        {"库存管理", "提货管理", "uo_thgl_brow", "uo", "dw_thgl_brow"},
        {"库存管理", "到货管理", "uo_dhgl_brow", "uo", "dw_dhgl_brow"},
        {"库存管理", "始发目的地", "w_sfmd_brow", "w", ""},
        {"采购管理", "采购订单", "uo_order_brow", "uo", "dw_order_brow"},
        {"采购管理", "订货明细", "uo_order_list", "uo", "dw_order_spxx"},
        {"沟通信息", "内部消息", "uo_message", "uo", "dw_message_brow"},
        {"沟通信息", "我的沟通信息", "w_message", "w", ""},
        {"沟通信息", "新的沟通信息", "w_message_popup", "w", ""},
        {"沟通信息", "沟通信息报警", "w_message_bill", "w", ""},
    };
    long bh = 0;
    for (const item& i : items) {
        bh += 10;
        if (demo_insert(tx, "sys_menu",
                        {"bh", "appname", "groupname", "itemname", "objectname", "objecttype", "parm", "show",
                         "dwname", "sfxf", "sfxz", "tablename"},
                        {bh, "tavrel", i.group, i.name, i.object, i.type, "", "T", i.dwname, 0L, 0L, ""}) !=
            0)
            return tx.sqlcode;
    }
    return 0;
}

}  // namespace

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
    if (stores(tx) != 0 || company(tx, settings) != 0 || users(tx, settings) != 0 || menu(tx) != 0)
        return tx.sqlcode;
    return 0;
}

}  // namespace schema
