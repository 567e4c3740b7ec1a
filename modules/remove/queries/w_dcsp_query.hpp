// w_dcsp_query ("调出商品查询"): the goods lines of transfers out, searched by
// the sending store, the receiving store, barcode, goods number and the date
// of the transfer (w_goods_query).
#pragma once

#include "modules/remove/queries/w_goods_query.hpp"

class w_dcsp_query : public w_goods_query {
  public:
    w_dcsp_query();

  protected:
    goods_columns wf_columns() const override;
};
