// The gift transfer slip (wf_print of w_giftdesk_zpdc): one copy of the
// document the panes show, as 40 columns of plain text in GBK for the receipt
// printer the site names in sys_option "直接打印" (base/slip). Widths count
// GBK bytes: a Chinese character takes two columns; a value longer than its
// field pushes the rest of its line right, nothing is cut.
//
// The handler and delivery person print empty when null; a line built from
// another null value (the number, a store, the date) is left out. Quantities
// print as whole pieces and add up so; the header's own total is not read.
#pragma once

#include <string>
#include <vector>

#include "runtime/dw/datastore.hpp"

namespace rt::db {
class transaction;
}

namespace giftdesk {

// The lines of one copy, UTF-8, without line ends. header: the header form
// and its row; lines: the line grid, every row in its order.
std::vector<std::string> zpdc_slip_text(const rt::dw::datastore& header, long header_row,
                                        const rt::dw::datastore& lines);

// One copy on the port; nothing when direct printing is off, and nothing
// (silently) when the port cannot be opened.
void print_zpdc_slip(rt::db::transaction& t, const rt::dw::datastore& header, long header_row,
                     const rt::dw::datastore& lines);

}  // namespace giftdesk
