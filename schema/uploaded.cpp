// Store tables that the store upload carries to head office and that no window
// of ours writes yet: money, expenses, member records, staff figures and the
// message log. Each is
// declared with its key, its store column and its date column, the columns
// the upload selects by; the subsystems that write them add their further
// columns (and move the table to their own file).
//
// Every store and date condition of the upload runs on an index: (store,
// date) for the dated tables, the store alone for the others.
#include <initializer_list>

#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

using namespace schema::columns;

namespace {

struct uploaded_table {
    const char* name;
    const char* comment;
    const char* key;
    const char* store;  // the store column
    const char* date;   // "" for a table without a date
};

void add_table(rt::db::table_registry& registry, const uploaded_table& u) {
    rt::db::table_def t{.name = u.name, .comment = u.comment, .tid = 0, .columns = {}};
    t.columns.push_back(text(u.key, 30, "编号", false));
    t.primary_key = {u.key};
    t.columns.push_back(text(u.store, 30, "店号"));
    if (*u.date) {
        t.columns.push_back(text(u.date, 8, "日期"));
        t.indexes = {{.name = "", .columns = {u.store, u.date}}};
    } else {
        t.indexes = {{.name = "", .columns = {u.store}}};
    }
    registry.add(std::move(t));
}

}  // namespace

void add_uploaded_tables(rt::db::table_registry& registry) {
    static const std::initializer_list<uploaded_table> list = {
        {"cw_get", "收款明细", "mxbh", "ckdm", "skrq"},
        {"cw_ddmx", "订单收款", "mxbh", "ckdm", "riqi"},
        {"cw_ysmx", "应收明细", "mxbh", "ckdm", "riqi"},
        {"cw_yfmx", "应付明细", "mxbh", "ckdm", "riqi"},
        {"cw_pay", "付款明细", "mxbh", "ckdm", "fkrq"},
        {"hy_dhgt", "会员电话沟通", "mxbh", "ckdm", "riqi"},
        {"hy_wlgt", "会员网络沟通", "mxbh", "ckdm", "riqi"},
        {"hy_dxgt", "会员短信沟通", "mxbh", "ckdm", "riqi"},
        {"hy_xfjl", "会员消费记录", "mxbh", "ckdm", "riqi"},
        {"hy_wxfjl", "会员未消费记录", "mxbh", "ckdm", "riqi"},
        {"hy_yxhp", "会员意向货品", "mxbh", "ckdm", "riqi"},
        {"hy_kllfx", "客流量分析", "mxbh", "ckdm", "riqi"},
        {"hy_xfsd", "会员消费时段", "mxbh", "ckdm", "xsrq"},
        {"kc_bhd", "补货单", "mxbh", "ckdm", "riqi"},
        {"fy_fygl", "费用管理", "bh", "ckdm", "fkrq"},
        {"fy_qtsr", "其他收入", "bh", "ckdm", "skrq"},
        {"yg_jfmx", "员工积分明细", "mxbh", "ckdm", "xsrq"},
        {"yg_ygrxs", "员工日销售", "mxbh", "ckdm", "xsrq"},
        {"xs_jfgz", "积分规则", "mxbh", "ckdm", "riqi"},
        {"msg_log", "短信记录", "mxbh", "ckdm", "fsrq"},
    };
    for (const uploaded_table& u : list) add_table(registry, u);
}

}  // namespace schema
