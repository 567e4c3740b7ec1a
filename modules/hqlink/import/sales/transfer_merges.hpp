// The merges of the stores' stock documents into head office, each run on the
// merge frame for the upload's header table:
//   kc_dcdj  transfers out (lines kc_dcsp, size rows kc_dcmx): the sending
//            store's goods stock kc_spxx falls (kcsl - q, bqtb + q) and its
//            colour stock kc_spmc by the size rows
//   kc_drdj  transfers in (kc_drsp, kc_drmx): the receiving store's stock
//            rises (kcsl + q, bqdr + q for q > 0); a store without the goods
//            gets a row copied from the sender's, else from any store's
//            goods row, and for colours from head office's own store's row
//   kc_zpdc  gift transfers out (kc_zpdcmx): the sender's gift stock kc_zpxx
//            falls by each line, whatever its sign
//   kc_zpdr  gift transfers in (kc_zpdrmx): the receiver's gift stock rises
//            for q > 0; a missing item is copied from the sender's or any
//            store's
// A document is merged when head office does not hold its header (by number):
// header, lines, size rows and stock in that order, in the table's unit of
// work. Quantities are whole numbers, the fraction dropped toward zero; an
// empty quantity counts as 0. Only the stock rows of the documents' stores
// and barcodes are read; rows made here take keys from gf_max_bh's sequence
// on head office's connection, and a sequence that runs out fails the table.
#pragma once

namespace hqlink {

class merge_frame;

void wf_dcdj(merge_frame& f);
void wf_drdj(merge_frame& f);
void wf_zpdc(merge_frame& f);
void wf_zpdr(merge_frame& f);

// Registers the four by their header tables.
void register_transfer_merges();

}  // namespace hqlink
