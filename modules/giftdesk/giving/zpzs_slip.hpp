// The gift slip of a giving: 40 columns of GBK text on the receipt printer of
// direct printing (base/slip). The head names the store with its phone, the
// operator, the day, the guide and the member; then two lines a gift (goods
// number and name; model and whole quantity); the remark in pieces at its
// carriage returns, a piece wider than the slip in slices of 20 characters;
// the signature line. A null value prints as empty text.
#pragma once

#include <string>
#include <vector>

#include "runtime/dw/datastore.hpp"

namespace rt::db {
class transaction;
}

namespace giftdesk {

// The slip's lines (UTF-8, without line ends) of the header row `h` of
// `header` (dw_zpzs_add) and the gift lines (dw_zpzs_add_spxx), for the
// store `company` (gs_company) with its phone.
std::vector<std::string> zpzs_slip_text(const rt::dw::datastore& header, long h,
                                        const rt::dw::datastore& lines, const std::string& phone);

// The slip on the port of direct printing; nothing when it is off.
void print_zpzs_slip(rt::db::transaction& t, const rt::dw::datastore& header, long h,
                     const rt::dw::datastore& lines);

}  // namespace giftdesk
