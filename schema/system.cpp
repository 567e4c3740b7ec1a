// The system tables of a site: named options, this installation's store row,
// the registered terminals, the users who sign in, the operation log and the
// back-office menu.
#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

using namespace schema::columns;

namespace {

// The definition is built up in a local table_def because the value columns come from a loop,
// which a single registry.add literal cannot hold. The columns end up in the order name, xm01 to
// xm10, and the key on name allows one row per option, so an option has at most ten values.
void add_sys_option(rt::db::table_registry& registry) {
    rt::db::table_def t{.name = "sys_option", .comment = "系统选项", .tid = 0, .columns = {}};
    t.columns.push_back(text("name", 60, "选项名称", false));
    // Options keep their values as texts in xm01 upward.
    for (int i = 1; i <= 10; ++i) {
        // The padding keeps every column name at two digits: 9 gives "xm09" and 10 gives "xm10",
        // where a fixed "xm0" would give "xm010".
        std::string n = (i < 10 ? "xm0" : "xm") + std::to_string(i);
        // The label takes the plain number, so xm01 is labelled "项目1".
        t.columns.push_back(text(n, 254, "项目" + std::to_string(i)));
    }
    t.primary_key = {"name"};
    // The definition is moved into the registry, so the columns and key must be complete before
    // this call and t must not be read after it.
    registry.add(std::move(t));
}

void add_sys_company(rt::db::table_registry& registry) {
    registry.add({
        .name = "sys_company",
        .comment = "公司信息",
        .tid = 0,
        .columns = {text("ckdm", 30, "店号", false), text("company", 60, "公司名称"),
                    text("dqyf", 8, "当前月份"), text("phone", 40, "电话")},
        .primary_key = {"ckdm"},
    });
}

// The key is the terminal number alone and the row has no store column, so a number can stand only
// once in this table.
void add_sys_pos(rt::db::table_registry& registry) {
    registry.add({
        .name = "sys_pos",
        .comment = "收银机",
        .tid = 0,
        .columns = {text("pos", 10, "机号", false), text("computer", 60, "计算机名"),
                    whole("iszc", "是否注册"), whole("issy", "是否使用"), text("czy", 40, "操作员")},
        .primary_key = {"pos"},
    });
}

void add_sys_user(rt::db::table_registry& registry) {
    // The column is a named variable so that nocase can be set on it. The column list below takes
    // a copy, so a change made after registry.add would not reach the table.
    rt::db::column_def username = text("username", 40, "用户名", false);
    // Login names are compared without regard to case (the message module
    // compares them in capitals).
    username.nocase = true;
    registry.add({
        .name = "sys_user",
        .comment = "用户",
        .tid = 0,
        .columns = {username, text("truename", 40, "真实姓名"),
                    // The salted hash of the password, never the password itself.
                    text("password", 200, "密码"), text("ckdm", 30, "店号"),
                    text("userstatus", 20, "用户类别"), text("module", 2000, "权限模块"),
                    text("userright", 2000, "权限")},
        .primary_key = {"username"},
        .indexes = {{.name = "", .columns = {"ckdm"}}},
    });
}

// The key identifies an entry; the index on rq is not unique, since many entries share a date, and
// serves reads by date.
void add_sys_log(rt::db::table_registry& registry) {
    registry.add({
        .name = "sys_log",
        .comment = "操作日志",
        .tid = 0,
        .columns = {text("bh", 30, "编号", false), text("mkmc", 60, "模块"), text("nr", 254, "内容"),
                    text("czy", 40, "操作员"), text("rq", 8, "日期"), text("sj", 6, "时间")},
        .primary_key = {"bh"},
        .indexes = {{.name = "", .columns = {"rq"}}},
    });
}

void add_sys_menu(rt::db::table_registry& registry) {
    registry.add({
        .name = "sys_menu",
        .comment = "系统菜单",
        .tid = 0,
        .columns = {whole("bh", "编号", false), text("appname", 10, "应用名称"),
                    text("groupname", 60, "组名称"), text("itemname", 60, "项名称"),
                    text("images", 60, "图片名称"), whole("iconid", "图片ID"),
                    text("objectname", 60, "对象名称"), text("objecttype", 5, "对象类型"),
                    text("parm", 200, "初始条件"), text("show", 2, "是否显示"),
                    text("dwname", 100, "数据窗口"), text("sfmr", 2, ""), whole("sfxf", "是否下发"),
                    whole("sfxz", "是否选中"), text("tablename", 250, "表名")},
        .primary_key = {"bh"},
    });
}

// The statement log: gf_insertsql draws its keys.
void add_sys_sql(rt::db::table_registry& registry) {
    registry.add({
        .name = "sys_sql",
        .comment = "语句日志",
        .tid = 0,
        .columns = {text("mxbh", 30, "编号", false)},
        .primary_key = {"mxbh"},
    });
}

}  // namespace

// The helpers above are local to this file and each adds one table, so a new system table is
// declared only once its helper is called here.
void add_system_tables(rt::db::table_registry& registry) {
    add_sys_option(registry);
    add_sys_company(registry);
    add_sys_pos(registry);
    add_sys_user(registry);
    add_sys_log(registry);
    add_sys_menu(registry);
    add_sys_sql(registry);
}

}  // namespace schema
