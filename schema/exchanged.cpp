// Head-office tables of sales, money, members and goods lent out that the
// head-office snapshot sends down and the store upload sends up: declared with
// the columns that the send-down and the upload read (store, date, kind and
// the figures the snapshot resets); the merges of the head-office import add
// their further columns.
#include <tuple>

#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

using namespace schema::columns;

namespace {

rt::db::column_def key(const char* name, const char* label) {
    return text(name, 30, label, false);
}
rt::db::column_def store() {
    return text("ckdm", 30, "店号");
}
rt::db::column_def date(const char* name, const char* label) {
    return text(name, 8, label);
}

void add(rt::db::table_registry& registry, std::string name, std::string comment,
         std::vector<rt::db::column_def> columns, std::string primary,
         std::vector<rt::db::index_def> indexes = {}) {
    registry.add({.name = std::move(name),
                  .comment = std::move(comment),
                  .tid = 0,
                  .columns = std::move(columns),
                  .primary_key = {std::move(primary)},
                  .indexes = std::move(indexes)});
}

void add_money_tables(rt::db::table_registry& r) {
    add(r, "cw_account", "账户",
        {key("zhbh", "账户编号"), text("name", 60, "账户名称"), money("qcye", "期初余额"),
         money("earning", "收入"), money("payout", "支出"), money("balance", "余额")},
        "zhbh");
    // The ledger lines that the head-office import adds and posts to their
    // account (srje in, zcje out; yue is the store's running balance, kept
    // as it came).
    add(r, "cw_list", "账户明细",
        {key("mxbh", "明细编号"), text("zhbh", 30, "账户编号"), text("name", 60, "账户名称"),
         date("ywrq", "业务日期"), text("ywlx", 30, "业务类型"), text("djhm", 30, "单据号码"),
         money("srje", "收入金额"), money("zcje", "支出金额"), money("yue", "余额"),
         text("jsr", 30, "经手人"), text("czy", 30, "操作员"), text("bz", 4099, "备注"), store(),
         text("pos", 10, "机器号")},
        "mxbh", {{.name = "", .columns = {"ywrq"}}});
    // A deposit: what is left of it (dinje), its taking and, once it is used
    // up or given back, its closing (status 0 and the t... columns).
    add(r, "cw_djgl", "定金",
        {key("djbh", "定金编号"),
         store(),
         text("name", 40, "顾客姓名"),
         text("sex", 4, "性别"),
         text("djlb", 20, "定金类别"),
         money("dinje", "定金金额"),
         money("money", "金额"),
         text("zhbh", 30, "账户编号"),
         money("yhsk", "银行刷卡"),
         text("yhzh", 30, "银行账户"),
         text("ydrq", 30, "约定日期"),
         text("ydsm", 200, "约定说明"),
         date("riqi", "日期"),
         text("djsj", 6, "时间"),
         text("lxfs", 60, "联系方式"),
         text("jdy", 30, "接待员"),
         text("pos", 10, "POS"),
         text("jsr", 30, "经手人"),
         text("sybh", 30, "收银编号"),
         text("zffs", 20, "支付方式"),
         whole("status", "状态"),
         text("bz", 200, "备注"),
         money("txj", "退现金"),
         whole("tpos", "退定POS"),
         text("tjsr", 30, "退定经手人"),
         text("tczy", 30, "退定操作员"),
         text("tsybh", 30, "退定收银编号"),
         date("triqi", "退定日期"),
         text("ttime", 6, "退定时间")},
        "djbh", {{.name = "", .columns = {"ckdm"}}});
    // A voucher; a store's use of it in a sale fills xsbh, xfe and mzye.
    add(r, "cw_dbj", "代金券",
        {key("dbjbh", "代金券编号"), money("money", "金额"), date("yxqx", "有效期限"),
         text("ffrq", 30, "发放日期"), text("jsr", 30, "经手人"), text("zhbh", 30, "账户编号"), store(),
         text("syzt", 10, "使用状态"), text("bz", 200, "备注"), text("pos", 10, "POS"),
         text("czy", 30, "操作员"), text("sqr", 30, "申请人"), text("kssj", 30, "开始时间"),
         text("jssj", 30, "结束时间"), money("xfe", "消费额"), money("mzye", "面值余额"),
         text("xsbh", 30, "销售编号")},
        "dbjbh", {{.name = "", .columns = {"ckdm"}}});
}

void add_member_tables(rt::db::table_registry& r) {
    add(r, "hy_member", "会员",
        {key("no", "会员编号"),
         text("cardno", 30, "卡号"),
         text("name", 40, "姓名"),
         text("sex", 4, "性别"),
         text("mtype", 20, "会员类型"),
         text("tjhy", 30, "推荐会员"),
         text("password", 200, "密码"),
         whole("jfen", "积分"),
         whole("yfen", "已用积分"),
         text("sffk", 2, "是否发卡"),
         date("initiateday", "入会日期"),
         text("fkr", 30, "发卡人"),
         text("mobile1", 30, "手机"),
         store(),
         text("pos", 10, "POS"),
         date("zhgmrq", "最后购买日期"),
         money("zhxfje", "最后消费金额"),
         text("zhdgy", 30, "最后导购员"),
         text("fczy", 30, "发卡操作员"),
         text("jlr", 30, "记录人"),
         text("jczy", 30, "操作员"),
         whole("accumulatetime", "累计次数"),
         money("accumulatevalue", "累计金额"),
         money("ljcz", "累计充值"),
         money("ljxf", "累计消费"),
         money("wjfye", "未积分余额"),
         whole("wfen", "可用积分"),
         money("discount", "折扣"),
         money("minconsumevalue", "最低消费"),
         money("balance", "储值余额")},
        "no", {{.name = "", .columns = {"cardno"}}});
    // The member classes: the class a member's mtype names, its grade, the
    // points that reach it, the purchase amount that earns one point and the
    // class's discount.
    add(r, "sys_hylb", "会员类别",
        {text("hytype", 20, "会员类型", false), whole("grade", "等级"), money("ljjf", "累计积分"),
         money("money", "积分金额"), money("discount", "折扣")},
        "hytype");
    add(r, "hy_xftj", "会员消费统计", {key("mxbh", "明细编号"), store(), text("no", 30, "会员编号")}, "mxbh");
}

void add_sales_tables(rt::db::table_registry& r) {
    const auto sale = [](const char* k, const char* label) {
        return std::vector<rt::db::column_def>{key(k, label), store(), text("xslb", 20, "销售类别"),
                                               date("xsrq", "销售日期")};
    };
    const std::vector<rt::db::index_def> by_date = {{.name = "", .columns = {"xsrq"}},
                                                    {.name = "", .columns = {"ckdm", "xsrq"}}};
    add(r, "xs_qxgl", "销售单据", sale("sybh", "单据编号"), "sybh", by_date);
    {
        // A sale: who sold, when, the amounts by way of payment, and the
        // member card it earns points for.
        auto c = sale("xsbh", "销售编号");
        c.insert(
            c.end(),
            {text("syry", 30, "收银员"),     text("xssj", 6, "销售时间"),  money("ysje", "应收金额"),
             money("ssje", "实收金额"),      money("yhje", "优惠金额"),    money("money", "现金"),
             money("xyk", "信用卡"),         money("czk", "储值卡"),       money("dbj", "代金券"),
             money("dinj", "定金"),          text("bibie", 20, "币别"),    text("zffs", 30, "支付方式"),
             text("cardno", 30, "会员卡号"), text("czkh", 30, "储值卡号"), text("dbjbh", 30, "代金券编号"),
             text("djbh", 30, "定金编号"),   text("khbh", 30, "客户编号"), text("zhbh", 30, "账户编号"),
             text("pos", 10, "机器号"),      text("bz", 4099, "备注"),     text("sybh", 30, "单据编号"),
             money("szxf", "赊账消费")});
        add(r, "xs_sale", "销售记录", std::move(c), "xsbh", by_date);
    }
    {
        // A sales line: the goods by barcode and the quantity sold (a
        // return negative).
        auto c = sale("mxbh", "明细编号");
        c.insert(c.end(), {text("barcode", 30, "条形码"), money("amount", "数量")});
        add(r, "xs_xsmx", "销售明细", std::move(c), "mxbh", by_date);
    }
    {
        // The sizes of a sales line: the goods and colour and the quantity
        // sold in each of the twenty size slots.
        auto c = sale("mxbh", "明细编号");
        c.insert(c.end(), {text("barcode", 30, "条形码"), text("color", 20, "颜色")});
        for (int n = 1; n <= size_slot_count; ++n) c.push_back(whole(slot(n), slot(n)));
        add(r, "xs_spmc", "销售尺码", std::move(c), "mxbh", by_date);
    }
    // A credit account: bought on credit (szje), settled (yqje), still owed
    // (wqje = szje - yqje) and the customer.
    add(r, "xs_szzb", "赊账账户",
        {key("szbh", "赊账编号"), store(), money("szje", "赊账金额"), money("yqje", "已清金额"),
         money("wqje", "未清金额"), text("szr", 40, "赊账人"), text("sfzh", 30, "身份证号"),
         text("mobile", 30, "手机"), text("phone", 30, "电话"), text("address", 100, "地址"),
         text("bz", 200, "备注")},
        "szbh");
    add(r, "xs_jjjl", "交接记录", {key("mxbh", "明细编号"), store(), date("riqi", "日期")}, "mxbh",
        {{.name = "", .columns = {"ckdm", "riqi"}}});
    add(r, "xs_jjsb", "交接上报", {key("mxbh", "明细编号"), store(), date("riqi", "日期")}, "mxbh",
        {{.name = "", .columns = {"ckdm", "riqi"}}});
}

// Goods lent out: documents (kc_gygl, kc_nbgy) and their lines, whose `sfqh`
// marks a line whose goods are to be taken back.
void add_lending_tables(rt::db::table_registry& r) {
    for (const auto& [head, lines, comment] :
         {std::tuple{"kc_gygl", "kc_gymx", "借用管理"}, std::tuple{"kc_nbgy", "kc_nbgymx", "内部借用"}}) {
        add(r, head, comment, {key("gybh", "单据编号"), store(), date("riqi", "日期")}, "gybh",
            {{.name = "", .columns = {"ckdm", "riqi"}}});
        add(r, lines, std::string(comment) + "明细",
            {key("mxbh", "明细编号"), text("gybh", 30, "单据编号"), store(), whole("sfqh", "是否取回")},
            "mxbh", {{.name = "", .columns = {"gybh"}}, {.name = "", .columns = {"ckdm"}}});
    }
}

}  // namespace

void add_exchanged_tables(rt::db::table_registry& registry) {
    add_money_tables(registry);
    add_member_tables(registry);
    add_sales_tables(registry);
    add_lending_tables(registry);
}

}  // namespace schema
