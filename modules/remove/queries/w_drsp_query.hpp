// w_drsp_query ("调入商品查询"): the goods lines of transfers in, searched by
// the store they came from, the receiving store, barcode, goods number and
// the day of the import (w_goods_query).
#pragma once

#include "modules/remove/queries/w_goods_query.hpp"

class w_drsp_query : public w_goods_query {
  public:
    w_drsp_query();

  protected:
    goods_columns wf_columns() const override;
};
