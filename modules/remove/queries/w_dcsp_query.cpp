/*
 * Fixes the shared goods query to transfers out: grid object, first caption and tested columns.
 */
#include "modules/remove/queries/w_dcsp_query.hpp"

w_dcsp_query::w_dcsp_query() : w_goods_query("w_dcsp_query", "调出商品查询", "dw_dcsp_query", 0, 2000, 1420) {
    st_7.set_text("调出店号：");
}

goods_columns w_dcsp_query::wf_columns() const {
    return {"kc_dcsp.ckdm", "kc_dcdj.jsdh", "kc_dcsp.barcode", "kc_dcsp.sphh", "kc_dcsp.dcrq"};
}
