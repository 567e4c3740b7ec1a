// Colours that forms of several libraries share.
#pragma once

#include <cstdint>

namespace base {

// The dark blue of the labels that a form sets apart (red 0, green 0, blue 128).
inline constexpr std::int32_t label_navy = 0x800000;

}  // namespace base
