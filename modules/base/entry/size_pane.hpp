// The size pane of the entry windows: the size row of goods without sizes
// that a typed quantity makes, the size column of a size name, and the
// pane's captions for the goods of the current line or for none.
#pragma once

#include <string>

#include "runtime/core/value.hpp"
#include "runtime/dw/datastore.hpp"

namespace rt::ui {
class datawindow_control;
}  // namespace rt::ui

namespace base {

// Goods without sizes keep their pieces in the first size of their colour, so
// the size rows of a line of them follow a quantity typed: `rows` (the size
// pane narrowed to the line's rows) keeps its one row's first size at q, and a
// line without one gets the row of the one colour `store` keeps them in
// (`mxbh` on it when the line has a number). Nothing for goods with sizes
// (`xh01`), or kept in several colours, which take theirs from the size
// dialog.
void unsized_quantity_typed(rt::dw::datastore& rows, const std::string& store, const std::string& barcode,
                            const rt::value& xh01, const rt::value& q, const rt::value& mxbh = {});

// The first size column whose name in the goods row, without blanks around
// it, is the size; "" for none.
std::string size_column(const rt::dw::datastore& goods, long row, const std::string& size);
// The same for a size that has a name: "" for an empty size, which never
// matches.
std::string named_size_column(const rt::dw::datastore& goods, long row, const std::string& size);

// The size pane's captions: the size names of row `row` of `names` up to the
// first slot without one; the sizes from there on are hidden (all of them
// with no names row).
void show_size_captions(rt::ui::datawindow_control& sizes, const rt::dw::datastore* names, long row);
// The size pane of no goods (no line current, a new document after a save):
// the captions and sizes its object shows, not those of the goods last shown.
void plain_size_captions(rt::ui::datawindow_control& sizes);

}  // namespace base
