// The stores' deposit use lines (cw_djxfmx), credit-sale lines (xs_szgl) and
// credit settlements (xs_szqz). Each row names its store (ckdm); the store
// upload reads them by store (the use lines by store and sales day), the
// head-office import finds a deposit's use lines by deposit and the lines and
// settlements of an account by account.
#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

using namespace schema::columns;

namespace {

// Not nullable, unlike what text() gives by default, because these columns are the primary keys. A
// demo_key number with a six-digit serial takes 14 of the 30 characters.
rt::db::column_def key(const char* name, const char* label) {
    return text(name, 30, label, false);
}

// djbh points at a deposit and is not the key, so one deposit can have several use lines, each
// with its own mxbh. The first index starts with ckdm and so also serves a search by store alone;
// with its columns swapped it would not.
void add_cw_djxfmx(rt::db::table_registry& registry) {
    registry.add({
        .name = "cw_djxfmx",
        .comment = "定金使用",
        .tid = 0,
        .columns = {key("mxbh", "明细编号"), text("djbh", 30, "定金编号"), text("xflb", 20, "消费类别"),
                    money("money", "金额"), text("ckdm", 30, "店号"), text("xsrq", 8, "销售日期"),
                    text("xsbh", 30, "销售编号"), text("pos", 10, "POS")},
        .primary_key = {"mxbh"},
        .indexes = {{.name = "", .columns = {"ckdm", "xsrq"}}, {.name = "", .columns = {"djbh"}}},
    });
}

void add_xs_szgl(rt::db::table_registry& registry) {
    rt::db::table_def t{.name = "xs_szgl", .comment = "赊账明细", .tid = 0, .columns = {}};
    t.columns = {key("mxbh", "明细编号"),      text("xsbh", 30, "销售编号"), text("xsrq", 8, "销售日期"),
                 text("xssj", 6, "销售时间"),  money("money", "赊账金额"),   text("szr", 40, "赊账人"),
                 text("sfzh", 30, "身份证号"), text("sj", 30, "手机"),       text("gh", 30, "电话"),
                 text("zz", 100, "地址"),      text("truename", 40, "姓名")};
    // Adds xsy1 to xsy8, labelled 营业员1 to 营业员8. The digit has no leading zero, unlike the names
    // from slot(), and statements that name these columns, such as the demo's insert of xsy1,
    // depend on that.
    for (int n = 1; n <= 8; ++n)
        t.columns.push_back(text("xsy" + std::to_string(n), 30, "营业员" + std::to_string(n)));
    // Elements of a braced list are const, so c has to be a copy for the move below to take over
    // its strings; through a const reference the move would quietly copy them.
    for (auto c :
         {text("ckdm", 30, "店号"), text("pos", 10, "POS"), whole("qzbz", "清账标志"),
          money("ssxj", "实收现金"), text("xjzh", 30, "现金账户"), money("yhsk", "银行刷卡"),
          text("yhzh", 30, "银行账户"), text("qzrq", 8, "清账日期"), text("qzsj", 6, "清账时间"),
          text("jsr", 30, "经手人"), text("sybh", 30, "收银编号"), text("bz", 200, "备注"),
          text("qzsybh", 30, "清账收银编号"), text("sjsr", 30, "收件人"), text("sczy", 30, "赊账操作员"),
          text("qczy", 30, "清账操作员"), money("szxf", "赊账消费"), text("szbh", 30, "赊账编号")})
        t.columns.push_back(std::move(c));
    t.primary_key = {"mxbh"};
    t.indexes = {{.name = "", .columns = {"ckdm"}}, {.name = "", .columns = {"szbh"}}};
    registry.add(std::move(t));
}

// A settlement names the account (szbh), not the credit-sale line it pays. In the demo rows its
// sybh equals the qzsybh of the settled xs_szgl line, which ties the two together.
void add_xs_szqz(rt::db::table_registry& registry) {
    registry.add({
        .name = "xs_szqz",
        .comment = "赊账清账",
        .tid = 0,
        .columns = {key("mxbh", "明细编号"), text("szbh", 30, "赊账编号"), text("sybh", 30, "收银编号"),
                    text("syy", 30, "收银员"), text("bc", 10, "班次"), text("riqi", 8, "日期"),
                    text("qzsj", 6, "清账时间"), money("money", "清账金额"), money("xjje", "现金金额"),
                    text("xjzh", 30, "现金账户"), money("yhsk", "银行刷卡"), text("skzh", 30, "刷卡账户"),
                    text("jsr", 30, "经手人"), text("czy", 30, "操作员"), text("bz", 200, "备注"),
                    text("ckdm", 30, "店号"), text("pos", 10, "POS")},
        .primary_key = {"mxbh"},
        .indexes = {{.name = "", .columns = {"ckdm"}}, {.name = "", .columns = {"szbh"}}},
    });
}

}  // namespace

void add_credit_tables(rt::db::table_registry& registry) {
    add_cw_djxfmx(registry);
    add_xs_szgl(registry);
    add_xs_szqz(registry);
}

}  // namespace schema
