// Demo rows of the members and the gifts given to them: the member classes,
// three members of the chain (one without a phone on record) with their
// purchase totals and points, a giving at store 001 yesterday of a canvas
// bag to the first, by the cashier 张三 with the guide 王五, and one at store
// 002 three days ago of two umbrellas to the third.
#include "runtime/core/clock.hpp"
#include "schema/demo.hpp"

namespace schema {

namespace {

using rt::value;

// The classes, the top class (grade 1) first: the purchase amount that earns
// a point falls as the class rises; a member with fewer points than a
// class's figure falls to it (金卡会员 from 200 points, 普通会员 below 20).
long classes(rt::db::transaction& tx) {
    struct row {
        const char* hytype;
        long grade;
        const char* ljjf;
        const char* money;
        const char* discount;
    };
    for (const row& r : {row{"金卡会员", 1, "1000", "20", "0.88"}, row{"银卡会员", 2, "200", "50", "0.95"},
                         row{"普通会员", 3, "20", "100", "1.00"}})
        if (demo_insert(tx, "sys_hylb", {"hytype", "grade", "ljjf", "money", "discount"},
                        {r.hytype, r.grade, demo_decimal(r.ljjf), demo_decimal(r.money),
                         demo_decimal(r.discount)}) != 0)
            return tx.sqlcode;
    return 0;
}

long members(rt::db::transaction& tx) {
    struct row {
        const char* no;
        const char* cardno;
        const char* name;
        const char* mobile1;
        const char* ckdm;
        const char* mtype;
        long accumulatetime;
        const char* accumulatevalue;
        long jfen;
        long yfen;
    };
    for (const row& r :
         {row{"M0001", "C0001", "刘一", "13800000001", "001", "银卡会员", 6, "1250.00", 25, 3},
          row{"M0002", "C0002", "陈二", nullptr, "001", "普通会员", 1, "180.00", 1, 0},
          row{"M0003", "C0003", "黄三", "13900000003", "002", "金卡会员", 14, "4600.00", 230, 30}})
        if (demo_insert(
                tx, "hy_member",
                {"no", "cardno", "name", "mobile1", "ckdm", "mtype", "accumulatetime", "accumulatevalue",
                 "jfen", "yfen", "wfen"},
                {r.no, r.cardno, r.name, r.mobile1 ? value(r.mobile1) : value(), r.ckdm, r.mtype,
                 r.accumulatetime, demo_decimal(r.accumulatevalue), r.jfen, r.yfen, r.jfen - r.yfen}) != 0)
            return tx.sqlcode;
    return 0;
}

long giving(rt::db::transaction& tx) {
    auto amount = [](const char* text) { return value(text).converted_to(rt::value_type::decimal); };
    const std::vector<std::string> columns = {"mxbh", "ckdm",   "barcode", "sphh", "name", "size",
                                              "unit", "amount", "cardno",  "khxm", "lxdh", "zsrq",
                                              "zssj", "syy",    "dgy",     "pos",  "bz",   "jfed"};
    if (demo_insert(tx, "kc_zpzs", columns,
                    {demo_key("00000101", 1), "001", "ZP0002", "Z1002", "帆布包", "大号", "个", amount("1"),
                     "M0001", "刘一", "13800000001", rt::today().add_days(-1).yyyymmdd(), "153000", "张三",
                     "王五", "01", "会员日", amount("150")}) != 0)
        return tx.sqlcode;
    return demo_insert(tx, "kc_zpzs", columns,
                       {demo_key("00000201", 1), "002", "ZP0004", "Z3001", "雨伞", "折叠", "把", amount("2"),
                        "M0003", "黄三", "13900000003", rt::today().add_days(-3).yyyymmdd(), "101500", "李四",
                        "赵六", "01", value(), amount("360")});
}

}  // namespace

long demo_members(rt::db::transaction& tx, const demo_settings&) {
    if (classes(tx) != 0 || members(tx) != 0 || giving(tx) != 0) return tx.sqlcode;
    return 0;
}

}  // namespace schema
