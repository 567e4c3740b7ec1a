// Demo rows of the sales and the accounts: the chain's two money accounts at
// head office, and store 001's sale of yesterday to member C0001 (a white
// T-shirt in size S, paid in cash) with its line, its size row and its
// ledger line on the cash account, as head office holds them once the
// store's upload of that day is imported.
#include "runtime/core/clock.hpp"
#include "schema/demo.hpp"

namespace schema {

namespace {

using rt::value;

long accounts(rt::db::transaction& tx) {
    struct row {
        const char* zhbh;
        const char* name;
        const char* qcye;
        const char* earning;
        const char* payout;
        const char* balance;
    };
    for (const row& r : {row{"ZH001", "现金", "5000.00", "99.00", "0.00", "5099.00"},
                         row{"ZH002", "银行存款", "20000.00", "0.00", "1200.00", "18800.00"}})
        if (demo_insert(tx, "cw_account", {"zhbh", "name", "qcye", "earning", "payout", "balance"},
                        {r.zhbh, r.name, demo_decimal(r.qcye), demo_decimal(r.earning),
                         demo_decimal(r.payout), demo_decimal(r.balance)}) != 0)
            return tx.sqlcode;
    return 0;
}

long sale(rt::db::transaction& tx) {
    const std::string day = rt::today().add_days(-1).yyyymmdd();
    const std::string xsbh = demo_key("00000101", 201);
    if (demo_insert(tx, "xs_sale",
                    {"xsbh", "ckdm", "xslb", "syry", "xsrq", "xssj", "ysje", "ssje", "yhje", "money", "zffs",
                     "cardno", "pos"},
                    {xsbh, "001", "零售", "张三", day, "101500", demo_decimal("99.00"), demo_decimal("99.00"),
                     demo_decimal("0.00"), demo_decimal("99.00"), "现金", "C0001", "01"}) != 0)
        return tx.sqlcode;
    if (demo_insert(tx, "xs_xsmx", {"mxbh", "ckdm", "xslb", "xsrq", "barcode", "amount"},
                    {demo_key("00000101", 202), "001", "零售", day, "6901001", demo_decimal("1")}) != 0)
        return tx.sqlcode;
    if (demo_insert(tx, "xs_spmc", {"mxbh", "ckdm", "xslb", "xsrq", "barcode", "color", "xh01"},
                    {demo_key("00000101", 203), "001", "零售", day, "6901001", "白色", 1L}) != 0)
        return tx.sqlcode;
    return demo_insert(
        tx, "cw_list",
        {"mxbh", "zhbh", "name", "ywrq", "ywlx", "djhm", "srje", "zcje", "yue", "jsr", "czy", "ckdm", "pos"},
        {demo_key("00000101", 204), "ZH001", "现金", day, "销售收款", xsbh, demo_decimal("99.00"),
         demo_decimal("0.00"), demo_decimal("5099.00"), "张三", "张三", "001", "01"});
}

}  // namespace

long demo_sales(rt::db::transaction& tx, const demo_settings&) {
    if (accounts(tx) != 0 || sale(tx) != 0) return tx.sqlcode;
    return 0;
}

}  // namespace schema
