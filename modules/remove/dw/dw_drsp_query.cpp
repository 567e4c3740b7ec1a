// The goods lines of transfers in with the store each came from.
#include "modules/remove/dw/query_objects.hpp"

namespace remove_lib {

rt::dw::dw_object dw_drsp_query() {
    // ckdm comes from the line and drdh from the header row, so drdh is null for a line whose
    // header is not found. The remark is named kc_drsp_bz to get the long length from length_of();
    // it and mxbh are fetched but not shown.
    rt::dw::dw_object d = goods_query_object(
        "dw_drsp_query", "kc_drsp", "kc_drdj", "drbh",
        {{"mxbh", "kc_drsp.mxbh"},
         {"drbh", "kc_drsp.drbh"},
         {"barcode", "kc_drsp.barcode"},
         {"sphh", "kc_drsp.sphh"},
         {"name", "kc_drsp.name"},
         {"unit", "kc_drsp.unit"},
         {"brand", "kc_drsp.brand"},
         {"amount", "kc_drsp.amount"},
         {"money", "kc_drsp.money"},
         {"kc_drsp_bz", "kc_drsp.bz"},
         {"drrq", "kc_drsp.drrq"},
         {"ckdm", "kc_drsp.ckdm"},
         {"drdh", "kc_drdj.drdh"}},
        {"barcode", "sphh", "name", "unit", "brand", "amount", "money", "ckdm", "drdh", "drrq", "drbh"},
        "drrq");
    const std::pair<const char*, const char*> headers[] = {
        {"drbh", "调入编号"}, {"barcode", "条 形 码"}, {"sphh", "商品货号"}, {"name", "商品名称"},
        {"unit", "单位"},     {"brand", "品牌"},       {"amount", "数量"},   {"money", "金额"},
        {"drrq", "调入日期"}, {"ckdm", "接收店号"},    {"drdh", "调入店号"}};
    // Goes by name, so the order of the captions need not follow the display order; a name that is
    // no column would be a null dereference.
    for (const auto& [column, header] : headers) d.column(column)->header = header;
    return d;
}

}  // namespace remove_lib
