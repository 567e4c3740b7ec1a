/*
 * Fixes the shared goods query to transfers in: grid object, first caption and tested columns.
 */
#include "modules/remove/queries/w_drsp_query.hpp"

w_drsp_query::w_drsp_query() : w_goods_query("w_drsp_query", "调入商品查询", "dw_drsp_query", 0, 2000, 1420) {
    st_7.set_text("调入店号：");
}

goods_columns w_drsp_query::wf_columns() const {
    return {"kc_drdj.drdh", "kc_drsp.ckdm", "kc_drsp.barcode", "kc_drsp.sphh", "kc_drsp.drrq"};
}
