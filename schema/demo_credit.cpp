// Demo rows of the money kept per store: at store 001 a voucher of 50 that
// runs for another month, a customer's deposit of 300 of which 100 was spent
// yesterday (one use line), and the credit account of 陈二 with two credit
// sales (300 and 200), the second settled yesterday.
#include "runtime/core/clock.hpp"
#include "schema/demo.hpp"

namespace schema {

namespace {

using rt::value;

}  // namespace

// Makes the rows of five linked tables and a voucher. The sums are written out by hand and not
// computed, so a changed amount has to be carried through to the rows that total it.
long demo_credit(rt::db::transaction& tx, const demo_settings&) {
    // Read once, so that the dates in all the rows agree even if midnight passes during the
    // inserts.
    const rt::date today = rt::today();
    const std::string yesterday = today.add_days(-1).yyyymmdd();
    // The same number, 00000101000001, serves as the key in several tables, since each table has
    // its own serials; the second xs_szgl row therefore takes serial 2. As djbh it also ties the
    // use line to its deposit.
    const std::string key = demo_key("00000101", 1);
    // Equal to key in value, but it stands for the szbh that links the xs_szzb account with its
    // credit sales and its settlement.
    const std::string account = demo_key("00000101", 1);
    // A braced list is evaluated left to right, so the inserts run in the order written, and a
    // failure does not stop the later ones. The figures must fit together: the deposit has money
    // 300 and dinje 200 after the use line of 100; the account has szje 500 = 300 + 200, yqje 200
    // settled and wqje 300 open. qzbz is 1 on the open sale and 0 on the settled one. The settled
    // sale and the xs_szqz row share the number with serial 33, the time 170000 and the amount
    // 200.
    const long rc[] = {
        demo_insert(
            tx, "cw_dbj",
            {"dbjbh", "money", "yxqx", "ffrq", "jsr", "ckdm", "syzt", "pos", "czy", "sqr", "xfe", "mzye"},
            {key, demo_decimal("50"), today.add_days(30).yyyymmdd(), yesterday, "王五", "001", "", "01",
             "张三", "王五", demo_decimal("0"), demo_decimal("50")}),
        demo_insert(
            tx, "cw_djgl",
            {"djbh", "ckdm", "name", "sex", "djlb", "dinje", "money", "riqi", "djsj", "lxfs", "jdy", "pos",
             "jsr", "sybh", "zffs", "status", "bz"},
            {key, "001", "刘一", "女", "订货", demo_decimal("200"), demo_decimal("300"), yesterday, "101500",
             "13800000001", "王五", "01", "张三", demo_key("00000101", 11), "现金", value(1), "订做西装"}),
        demo_insert(
            tx, "cw_djxfmx", {"mxbh", "djbh", "xflb", "money", "ckdm", "xsrq", "xsbh", "pos"},
            {key, key, "消费", demo_decimal("100"), "001", yesterday, demo_key("00000101", 12), "01"}),
        demo_insert(tx, "xs_szzb",
                    {"szbh", "ckdm", "szje", "yqje", "wqje", "szr", "sfzh", "mobile", "address"},
                    {account, "001", demo_decimal("500"), demo_decimal("200"), demo_decimal("300"), "陈二",
                     "110101198001010011", "13900000002", "东大街8号"}),
        demo_insert(tx, "xs_szgl",
                    {"mxbh", "xsbh", "xsrq", "xssj", "money", "szr", "sfzh", "sj", "zz", "xsy1", "ckdm",
                     "pos", "qzbz", "sybh", "sczy", "szbh"},
                    {key, demo_key("00000101", 21), yesterday, "110000", demo_decimal("300"), "陈二",
                     "110101198001010011", "13900000002", "东大街8号", "王五", "001", "01", value(1),
                     demo_key("00000101", 31), "张三", account}),
        demo_insert(tx, "xs_szgl", {"mxbh", "xsbh", "xsrq",   "xssj", "money", "szr",  "sfzh", "sj",
                                    "zz",   "xsy1", "ckdm",   "pos",  "qzbz",  "ssxj", "qzrq", "qzsj",
                                    "jsr",  "sybh", "qzsybh", "sczy", "qczy",  "szbh"},
                    {demo_key("00000101", 2),
                     demo_key("00000101", 22),
                     yesterday,
                     "150000",
                     demo_decimal("200"),
                     "陈二",
                     "110101198001010011",
                     "13900000002",
                     "东大街8号",
                     "王五",
                     "001",
                     "01",
                     value(0),
                     demo_decimal("200"),
                     yesterday,
                     "170000",
                     "张三",
                     demo_key("00000101", 32),
                     demo_key("00000101", 33),
                     "张三",
                     "张三",
                     account}),
        demo_insert(tx, "xs_szqz",
                    {"mxbh", "szbh", "sybh", "syy", "bc", "riqi", "qzsj", "money", "xjje", "jsr", "czy",
                     "ckdm", "pos"},
                    {key, account, demo_key("00000101", 33), "张三", "早班", yesterday, "170000",
                     demo_decimal("200"), demo_decimal("200"), "张三", "张三", "001", "01"}),
    };
    // Looks through the codes in insert order, so the result is that of the first failure and not
    // of the last statement run.
    for (long r : rc)
        if (r != 0) return r;
    return 0;
}

}  // namespace schema
