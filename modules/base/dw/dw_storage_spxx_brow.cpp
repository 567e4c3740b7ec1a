// Goods stock rows for a posting: every column of kc_spxx in key order. A
// save narrows the SELECT to the stores and barcodes it posts to before it
// retrieves (add_condition), and copies a store's row to make another's.
#include <algorithm>
#include <array>
#include <string_view>

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/stock_objects.hpp"

namespace base {

rt::dw::dw_object dw_storage_spxx_brow() {
    rt::dw::dw_object d;
    d.name = "dw_storage_spxx_brow";
    d.select =
        "SELECT code, ckdm, barcode, sphh, name, unit, brand, price, nsprice, qcsl, bqjh, bqxs, bqth, bqtb, "
        "bqdr, "
        "kcsl" +
        slot_list() + " FROM kc_spxx ORDER BY code";
    d.columns = {text_column("code", 30, "编号"),      text_column("ckdm", 30, "店号"),
                 text_column("barcode", 30, "条形码"), text_column("sphh", 30, "货号"),
                 text_column("name", 60, "商品名称"),  text_column("unit", 10, "单位"),
                 text_column("brand", 30, "品牌"),     money_column("price", "进价"),
                 money_column("nsprice", "零售价"),    long_column("qcsl", "期初数量"),
                 long_column("bqjh", "本期进货"),      long_column("bqxs", "本期销售"),
                 long_column("bqth", "本期退货"),      long_column("bqtb", "本期调出"),
                 long_column("bqdr", "本期调入"),      long_column("kcsl", "库存数量")};
    for (int n = 1; n <= size_slot_count; ++n)
        d.columns.push_back(text_column(slot(n), 10, "尺码" + slot(n).substr(2)));
    d.columns[0].key = true;
    d.update = {.table = "kc_spxx", .where = rt::dw::where_mode::key_and_modified, .key_in_place = true};
    return d;
}

// The same rows with their key, store, barcode and counters alone, for a
// posting that moves counts and copies no row (a sale): a third of the
// columns to read, each written back as the whole object writes it.
rt::dw::dw_object dw_storage_spxx_counts() {
    static constexpr std::array<std::string_view, 10> kept = {"code", "ckdm", "barcode", "qcsl", "bqjh",
                                                              "bqxs", "bqth", "bqtb",    "bqdr", "kcsl"};
    rt::dw::dw_object d = dw_storage_spxx_brow();
    d.name = "dw_storage_spxx_counts";
    std::erase_if(d.columns, [](const rt::dw::column_def& c) {
        return std::find(kept.begin(), kept.end(), c.name) == kept.end();
    });
    d.select = "SELECT ";
    for (const rt::dw::column_def& c : d.columns) d.select += (c.name == "code" ? "" : ", ") + c.name;
    d.select += " FROM kc_spxx ORDER BY code";
    return d;
}

}  // namespace base
