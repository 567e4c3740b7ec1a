// The data-window objects of the gifts given to members (kc_zpzs, one row a
// gift line; a giving has no header row: its lines share the member, day,
// time, people and remark):
//   dw_zpzs_add          the header form of the giving window, one row, never
//                        written: member card number, name, phone, the day
//                        (protected, shown yyyy-mm-dd), the sales guide (a
//                        drop-down of dw_ygxx_list) and the remark
//   dw_zpzs_add_spxx     the gift lines: barcode and goods number as
//                        drop-downs of the two lists below, name, model,
//                        unit and points shown, the quantity typed; the
//                        totals of points (sum_jfed) and quantities
//                        (sum_amount); inserts its rows by mxbh
//   dw_giftdesk_sale     the page's list, every column; deletes by mxbh
//   dw_zpzs_brow         the query window's result, every column; never
//                        written
//   dw_zpzs_query        a query form of twelve code-list drop-downs that no
//                        window shows
//   dw_giftdesk_barcode, dw_giftdesk_sphh
//                        the distinct barcodes and goods numbers of the gift
//                        items of every store
// None of them has a WHERE clause or an order: the windows narrow them.
#pragma once

#include "runtime/dw/dw_object.hpp"

namespace giftdesk {

rt::dw::dw_object dw_zpzs_add();
rt::dw::dw_object dw_zpzs_add_spxx();
rt::dw::dw_object dw_giftdesk_sale();
rt::dw::dw_object dw_zpzs_brow();
rt::dw::dw_object dw_zpzs_query();
rt::dw::dw_object dw_giftdesk_barcode();
rt::dw::dw_object dw_giftdesk_sphh();

// Registers the objects above by their names.
void register_giving_objects();

}  // namespace giftdesk
