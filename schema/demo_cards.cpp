// Demo rows of the stored-value cards: a card holder (class "消费卡") whose
// card was topped up twice at store 001 and spent once there, its balance
// and top-up total matching those rows.
#include "runtime/core/clock.hpp"
#include "schema/demo.hpp"

namespace schema {

namespace {

using rt::value;

}  // namespace

long demo_cards(rt::db::transaction& tx, const demo_settings&) {
    const rt::date today = rt::today();
    if (demo_insert(tx, "hy_member",
                    {"no", "cardno", "name", "sex", "mobile1", "ckdm", "mtype", "balance", "ljcz"},
                    {"M0009", "V0001", "钱九", "女", "13700000009", "001", "消费卡", demo_decimal("500.00"),
                     demo_decimal("800.00")}) != 0)
        return tx.sqlcode;
    struct topup {
        long serial;
        long days_ago;
        const char* money;
    };
    for (const topup& t : {topup{21, 20, "300.00"}, topup{22, 6, "500.00"}})
        if (demo_insert(tx, "hy_czlog",
                        {"czbh", "czlb", "cardno", "name", "sex", "money", "ssxj", "czrq", "czsj", "jsr",
                         "ckdm", "pos", "czy"},
                        {demo_key("00000101", t.serial), "充值", "V0001", "钱九", "女", demo_decimal(t.money),
                         demo_decimal(t.money), today.add_days(-t.days_ago).yyyymmdd(), "150000", "张三",
                         "001", "01", "张三"}) != 0)
            return tx.sqlcode;
    return demo_insert(tx, "hy_xfmx",
                       {"mxbh", "xflb", "no", "cardno", "xsrq", "xssj", "xsbh", "money", "ckdm", "pos"},
                       {demo_key("00000101", 23), "消费", "M0009", "V0001", today.add_days(-3).yyyymmdd(),
                        "163000", demo_key("00000101", 24), demo_decimal("300.00"), "001", "01"});
}

}  // namespace schema
