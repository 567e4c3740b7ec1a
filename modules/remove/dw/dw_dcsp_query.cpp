// The goods lines of transfers out with the store each goes to.
#include "modules/remove/dw/query_objects.hpp"

namespace remove_lib {

rt::dw::dw_object dw_dcsp_query() {
    // A pair is the cell's name and its source. The line's remark is named kc_dcsp_bz because
    // length_of() gives 4099 characters to names ending in _bz. That cell and mxbh are absent from
    // the display list below, so they are fetched but stay hidden.
    rt::dw::dw_object d = goods_query_object(
        "dw_dcsp_query", "kc_dcsp", "kc_dcdj", "dcbh",
        {{"mxbh", "kc_dcsp.mxbh"},
         {"dcbh", "kc_dcsp.dcbh"},
         {"barcode", "kc_dcsp.barcode"},
         {"sphh", "kc_dcsp.sphh"},
         {"name", "kc_dcsp.name"},
         {"unit", "kc_dcsp.unit"},
         {"brand", "kc_dcsp.brand"},
         {"amount", "kc_dcsp.amount"},
         {"money", "kc_dcsp.money"},
         {"kc_dcsp_bz", "kc_dcsp.bz"},
         {"ckdm", "kc_dcsp.ckdm"},
         {"dcrq", "kc_dcsp.dcrq"},
         {"jsdh", "kc_dcdj.jsdh"}},
        {"barcode", "sphh", "name", "unit", "brand", "amount", "money", "ckdm", "jsdh", "dcrq", "dcbh"},
        "dcrq");
    const std::pair<const char*, const char*> headers[] = {
        {"dcbh", "调出编号"}, {"barcode", "条 形 码"}, {"sphh", "商品货号"}, {"name", "商品名称"},
        {"unit", "单位"},     {"brand", "品牌"},       {"amount", "数量"},   {"money", "金额"},
        {"ckdm", "调出店号"}, {"dcrq", "调出日期"},    {"jsdh", "接收店号"}};
    // goods_query_object() sets no captions, so the eleven cells it shows get theirs here.
    for (const auto& [column, header] : headers) d.column(column)->header = header;
    return d;
}

}  // namespace remove_lib
