// Special goods that named customers asked the store to get in (kc_tssp), and
// the member points exchanges that the till records (hy_jfdh). Neither moves
// stock. The store's upload sends a store's rows (the exchanges of its dates)
// and head office keeps them by their key mxbh; the pages search by store and
// date, and the special goods by goods number too.
#include "schema/columns.hpp"
#include "schema/schema.hpp"

namespace schema {

using namespace schema::columns;

void add_special_goods_tables(rt::db::table_registry& registry) {
    registry.add({
        .name = "kc_tssp",
        .comment = "特殊商品",
        .tid = 0,
        .columns = {text("mxbh", 30, "明细编号", false), text("barcode", 30, "条码"),
                    text("sphh", 30, "货号"), text("name", 40, "名称"), text("size", 20, "尺码"),
                    money("nsprice", "零售价"), text("khxm", 30, "客户姓名"), text("mobile", 30, "手机"),
                    text("phone", 30, "电话"), text("fzr", 30, "负责人"), text("riqi", 20, "日期"),
                    text("ckdm", 30, "店号"), text("pos", 10, "机器号"), text("bz", 4099, "备注"),
                    whole("amount", "数量")},
        .primary_key = {"mxbh"},
        .indexes = {{.name = "", .columns = {"ckdm"}},
                    {.name = "", .columns = {"ckdm", "riqi"}},
                    {.name = "", .columns = {"sphh"}}},
    });
    registry.add({
        .name = "hy_jfdh",
        .comment = "积分兑换",
        .tid = 0,
        .columns = {text("mxbh", 30, "明细编号", false), text("cardno", 30, "会员号"),
                    text("name", 30, "姓名"), money("jfen", "兑换积分"), text("riqi", 20, "日期"),
                    text("ckdm", 20, "店号"), text("pos", 10, "机器号"), text("czy", 20, "操作员"),
                    text("sybh", 30, "收银编号"), text("shij", 20, "时间")},
        .primary_key = {"mxbh"},
        .indexes = {{.name = "", .columns = {"ckdm"}}, {.name = "", .columns = {"ckdm", "riqi"}}},
    });
}

}  // namespace schema
