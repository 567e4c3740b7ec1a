// A code typed into a transfer-out line's barcode cell, read under the site's
// barcode rule (sys_option "条形码编码规则": xm01 the rule, xm02 the field
// widths joined by "+"). Rules "2", "3" and "5" cut a hyphen-free code into
// barcode, colour and size code (in their orders), rule "4" cuts by the
// code's length; any other rule takes the code as the barcode. A code that is
// itself a barcode of the store is never cut.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace remove_lib {

// The widths of `count` fields read from the left of xm02: every field but the
// last is the text before the next "+" (0 when none is left, the text then
// kept for the next field), the last is all that remains. A part that is not
// a whole number reads as 0.
std::vector<std::int64_t> field_widths(std::string_view xm02, std::size_t count);

struct cut_code {
    std::string barcode;
    std::string size_code;
    bool sized = false;       // the rule yields a size code to look up
    std::string colour_code;  // rules "2", "3" and "5"
};

// Cuts the typed text (blanks around it dropped) under the rule and widths;
// `is_store_barcode` answers whether a text is a barcode of the sending store.
cut_code cut_typed_code(const std::string& rule, std::string_view xm02, std::string_view typed,
                        const std::function<bool(const std::string&)>& is_store_barcode);

struct decoded_code {
    std::string barcode;
    std::string size_name;    // the code list's name of the size code; "" for none
    std::string colour_name;  // the name of the code's colour; "" for none
};

// Reads the rule afresh, cuts the text and names its size code, on sqlca with
// every value bound.
decoded_code decode_typed_code(std::string_view ckdm, std::string_view typed);

}  // namespace remove_lib
