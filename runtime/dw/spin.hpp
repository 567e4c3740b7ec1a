// The spin buttons of an edit mask with a spin range (edit_style::spin_min
// and spin_max): the text of its number one step up (1) or down (-1) from
// `text`, kept within the range (its lowest for a text that is no number);
// nothing when the column does not spin.
#pragma once

#include <optional>
#include <string>

#include "runtime/dw/dw_object.hpp"

namespace rt::dw {

std::optional<std::string> spun(const column_def& c, const std::string& text, int step);

}  // namespace rt::dw
