// Base64 with the standard alphabet and "=" padding.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace services {

std::string base64_encode(std::string_view bytes);
// Blanks, tabs and line breaks are skipped. Nothing for any other character
// outside the alphabet, for a length that is not a whole number of groups, for
// misplaced padding, and for padding bits that are not zero (so one text has
// one reading).
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace services
