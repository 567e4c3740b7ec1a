// The goods list of a lines grid's goods cells: one row per goods and store,
// in key order, with what goods entry reads of a goods (number, barcode,
// name, unit, brand, retail price, stock on hand, size names). The entry
// narrows it to the sending store (add_condition on ckdm) when it loads it.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/stock_objects.hpp"

namespace base {

rt::dw::dw_object dw_spxx_list() {
    rt::dw::dw_object d;
    d.name = "dw_spxx_list";
    d.select = "SELECT ckdm, sphh, barcode, name, unit, brand, nsprice, kcsl" + slot_list() +
               " FROM kc_spxx ORDER BY code";
    d.columns = {text_column("ckdm", 30, "店号"),      text_column("sphh", 30, "商品货号"),
                 text_column("barcode", 30, "条形码"), text_column("name", 60, "商品名称"),
                 text_column("unit", 10, "单位"),      text_column("brand", 30, "品牌"),
                 money_column("nsprice", "零售价"),    long_column("kcsl", "库存数量")};
    for (int n = 1; n <= size_slot_count; ++n) {
        d.columns.push_back(text_column(slot(n), 10, "尺码" + slot(n).substr(2)));
        d.columns.back().visible = false;
    }
    return d;
}

}  // namespace base
