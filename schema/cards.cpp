// Stored-value cards: their top-ups (hy_czlog) and their spending (hy_xfmx),
// one row per top-up or spending, each keyed by its own number. A store
// uploads its rows of the day; head office holds every store's. The cards'
// balances and top-up totals live on the card holders' member rows
// (hy_member.balance and .ljcz).
#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

using namespace schema::columns;

void add_card_tables(rt::db::table_registry& registry) {
    registry.add({
        .name = "hy_czlog",
        .comment = "储值卡充值",
        .tid = 0,
        .columns = {text("czbh", 30, "充值编号", false),
                    text("czlb", 20, "充值类别"),
                    text("cardno", 30, "卡号"),
                    text("name", 40, "姓名"),
                    text("sex", 4, "性别"),
                    money("balance", "余额"),
                    money("money", "充值金额"),
                    money("ssxj", "实收现金"),
                    money("yhsk", "银行刷卡"),
                    money("yhje", "优惠金额"),
                    text("zhbh", 30, "账户编号"),
                    text("czrq", 8, "充值日期"),
                    text("czsj", 6, "充值时间"),
                    text("jsr", 30, "经手人"),
                    text("ckdm", 30, "店号"),
                    text("pos", 10, "POS"),
                    text("bz", 200, "备注"),
                    text("sybh", 30, "收银编号"),
                    text("skzh", 30, "刷卡账号"),
                    text("czy", 40, "操作员")},
        .primary_key = {"czbh"},
        .indexes = {{.name = "", .columns = {"ckdm", "czrq"}}, {.name = "", .columns = {"cardno"}}},
    });
    registry.add({
        .name = "hy_xfmx",
        .comment = "储值卡消费",
        .tid = 0,
        .columns = {text("mxbh", 30, "明细编号", false), text("xflb", 20, "消费类别"),
                    text("no", 30, "会员编号"), text("cardno", 30, "卡号"), text("xsrq", 8, "消费日期"),
                    text("xssj", 6, "消费时间"), text("xsbh", 30, "销售编号"), money("money", "消费金额"),
                    text("ckdm", 30, "店号"), text("pos", 10, "POS"), text("bz", 200, "备注")},
        .primary_key = {"mxbh"},
        .indexes = {{.name = "", .columns = {"ckdm", "xsrq"}}, {.name = "", .columns = {"cardno"}}},
    });
}

}  // namespace schema
