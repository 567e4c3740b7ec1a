// The slip of a note: 40 columns of plain text for the receipt printer, its
// store's name centred, the kind's title, the note's number and store, the
// pieces, the route with its trips, the handler and operator, the remark,
// the date and time, and a line for the signature of the one who collects or
// delivers. Widths count GBK bytes (a Chinese character takes two columns).
// An unset value prints as empty; no line is ever left out. The marking (who
// collected, when) is never printed.
#pragma once

#include <string>
#include <vector>

#include "modules/remove/notes/note_kind.hpp"
#include "runtime/dw/datastore.hpp"

namespace remove_lib {

// The lines of the slip of row `row` of a note form, UTF-8, without line ends.
std::vector<std::string> note_slip(const note_kind& kind, const rt::dw::datastore& form, long row,
                                   const std::string& company);

// A number in a slip's mask ("######.00"): the whole part in full, no digit
// when it is 0, and as many decimals as the mask has ("0.5" gives ".50").
std::string slip_number(const rt::value& v, const std::string& mask);

}  // namespace remove_lib
