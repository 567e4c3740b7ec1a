// The merges of the stores' sales and ledger lines into head office, each run
// on the merge frame for its upload table:
//   xs_xsmx  sales lines: a new line is added and sold from the store's goods
//            stock kc_spxx (kcsl - q, bqxs + q); a line head office holds
//            moves the stock by the change of its quantity, and its stored
//            quantity becomes the uploaded one, so that the change is posted
//            once however many uploads bring it
//   xs_spmc  sales size rows: a new row is added and its sizes are taken from
//            the store's colour stock kc_spmc; a row head office holds is
//            left as it is
//   xs_sale  sales: added or overwritten; a new sale adds to its member's
//            purchases and accumulated amount (hy_member through
//            dw_member_brow) and the member's points are worked out again
//            from the accumulated amount and the member's class (sys_hylb)
//   cw_list  ledger lines: a new line is added and posted to its account's
//            totals (cw_account through dw_account_brow); a line head office
//            holds is left alone
// Quantities are whole numbers, the fraction dropped toward zero, and an
// empty quantity or stock count counts as 0; amounts are exact decimals. Only
// the rows that the upload names are read: the lines, sales, members and
// accounts by their keys, and the stock of the uploading store and the
// upload's barcodes. A missing stock row is told line by line (and, for the
// sales lines, in a closing count); the line is stored without its stock.
#pragma once

namespace hqlink {

class merge_frame;

void wf_xsmx(merge_frame& f);
void wf_spmc(merge_frame& f);
void wf_sale(merge_frame& f);
void wf_list(merge_frame& f);

// Registers the four by their tables.
void register_sales_merges();

}  // namespace hqlink
