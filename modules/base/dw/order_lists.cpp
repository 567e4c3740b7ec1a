/*
 * Builds the lists the purchase orders read, each as a select text with its columns given in the
 * same order. Registration at the end is what lets a window find them by name.
 */
#include "modules/base/dw/order_lists.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/transfer_out_objects.hpp"
#include "runtime/dw/registry.hpp"

namespace base {

rt::dw::dw_object dw_gys_list() {
    rt::dw::dw_object d;
    d.name = "dw_gys_list";
    d.select = "SELECT cjdm, cjqc FROM pub_gys ORDER BY cjdm";
    d.columns = {text_column("cjdm", 30, "供应商代码"), text_column("cjqc", 100, "供应商全称")};
    return d;
}

// Colours in the order the chain first kept them (the lowest key of each).
rt::dw::dw_object dw_storage_query_size() {
    rt::dw::dw_object d;
    d.name = "dw_storage_query_size";
    std::string sums;
    // Each sum takes its slot's own name as alias, so the result columns carry the names the
    // grid's columns are given below.
    for (int n = 1; n <= size_slot_count; ++n) sums += ", SUM(" + slot(n) + ") AS " + slot(n);
    // bh is outside the grouping, so it can order the colours only through an aggregate.
    d.select = "SELECT color" + sums + " FROM kc_spmc GROUP BY color ORDER BY MIN(bh)";
    d.columns = {text_column("color", 20, "颜色")};
    d.columns[0].box.width = 240;
    for (int n = 1; n <= size_slot_count; ++n) {
        d.columns.push_back(long_column(slot(n), "尺码" + slot(n).substr(2)));
        d.columns.back().box.width = 150;
    }
    return d;
}

rt::dw::dw_object dw_storage_size() {
    rt::dw::dw_object d = dw_storage_size_list();
    d.name = "dw_storage_size";
    return d;
}

void register_order_lists() {
    for (auto make : {dw_gys_list, dw_storage_query_size, dw_storage_size}) rt::dw::register_object(make());
}

}  // namespace base
