// gf_check_spmx: whether a goods line's quantity comes from its colour and
// size rows rather than being typed. It does for goods that have sizes at the
// store (a first size name that is neither empty nor the placeholder
// "尺码01"), and for goods without sizes that the store keeps in several
// colours: a typed quantity would leave the line and its size rows
// disagreeing. Other goods without sizes, or goods unknown at the store, are
// typed.
#pragma once

#include <string_view>

#include "runtime/core/value.hpp"

bool gf_check_spmx(std::string_view ckdm, std::string_view barcode);

namespace base {

// Goods kept by size: a first size name that is there and is not the
// placeholder caption.
bool has_size_names(const rt::value& xh01);

}  // namespace base
