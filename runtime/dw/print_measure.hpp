// How wide a printed text is, for a printed list that widens its columns to
// what they hold: the front end measures in its fonts (the Qt driver sets its
// measure while it runs); without one, an estimate from the font's size.
#pragma once

#include <functional>
#include <string>

#include "runtime/core/font.hpp"

namespace rt::dw {

// Width in window units of a text in a font.
using text_measure = std::function<int(const std::string& text, const font_spec& font)>;

// The measure of the print layouts from now on; an empty one puts the
// estimate back.
void set_text_measure(text_measure measure);

// The width by the measure set, else the estimate.
int printed_text_width(const std::string& text, const font_spec& font);

// The estimate: a Chinese character a square of the font's size, a Latin one
// half of it.
int estimated_text_width(const std::string& text, const font_spec& font);

}  // namespace rt::dw
