// The twenty columns of kc_zpzs in table order, with their captions; the
// objects over the table take them from here.
#pragma once

#include <string>
#include <vector>

#include "runtime/dw/dw_object.hpp"

namespace giftdesk {

std::vector<rt::dw::column_def> zpzs_columns();

// "SELECT mxbh, ckdm, ..., jfed FROM kc_zpzs"
std::string zpzs_select();

// The objects' display of a time "hhmmss" as hh:mm:ss, on the column `c`
// of `d` (a day "yyyymmdd" takes the format "yyyy-mm-dd").
void show_as_time(rt::dw::dw_object& d, const char* column);

}  // namespace giftdesk
