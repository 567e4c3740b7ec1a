/*
 * Answers questions about a layout definition: finding columns and computed fields by name,
 * describing types, and deciding what an edit accepts. complete_layout is the one function here
 * that changes a definition, filling in what was left empty or zero.
 */
#include "runtime/dw/dw_object.hpp"

#include <algorithm>
#include <charconv>

#include "runtime/core/text.hpp"
#include "runtime/dw/spin.hpp"

namespace rt::dw {

bool same_name(std::string_view a, std::string_view b) {
    return same_ignoring_case(a, b);
}

bool keeps_date_text(const column_def& c) {
    return c.edit.date_text || (c.type == value_type::string && c.format == "yyyy-mm-dd");
}

// Gives the text after one spin step, or nothing when the column has no spin range. With a range
// of 1 to 12, "12" stepped by 1 stays "12".
std::optional<std::string> spun(const column_def& c, const std::string& text, int step) {
    const edit_style& e = c.edit;
    if (e.kind != edit_kind::edit_mask || e.spin_min >= e.spin_max) return std::nullopt;
    const std::string t = rt::trim(text);
    long now = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), now);
    // Anything but a whole number restarts at the minimum. The test on `end` catches trailing
    // characters, as in "5x", where from_chars alone would succeed with 5.
    if (t.empty() || error != std::errc() || end != t.data() + t.size()) return std::to_string(e.spin_min);
    return std::to_string(std::clamp(now + step, e.spin_min, e.spin_max));
}

int edit_limit(const column_def& c) {
    if (c.edit.limit > 0) return c.edit.limit;
    if (c.type != value_type::string || c.length <= 0) return 0;
    if (c.edit.kind == edit_kind::edit) return c.length;
    // When the list shows another column than it holds, the stored length says nothing about the
    // shown text, so no limit applies.
    if (c.edit.kind == edit_kind::dddw && c.edit.display_column == c.edit.data_column) return c.length;
    return 0;
}

int dw_object::column_index(std::string_view n) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (same_name(columns[i].name, n)) return int(i);
    return -1;
}

// The pointer leads into the columns vector, so adding or removing columns can invalidate it.
const column_def* dw_object::column(std::string_view n) const {
    int i = column_index(n);
    return i < 0 ? nullptr : &columns[std::size_t(i)];
}

column_def* dw_object::column(std::string_view n) {
    int i = column_index(n);
    return i < 0 ? nullptr : &columns[std::size_t(i)];
}

const computed_def* dw_object::computed_field(std::string_view n) const {
    for (const auto& c : computed)
        if (same_name(c.name, n)) return &c;
    return nullptr;
}

std::string dw_object::column_type_text(std::size_t i) const {
    // An index out of range throws here.
    const column_def& c = columns.at(i);
    switch (c.type) {
        case value_type::string:
        case value_type::null:
            return "char(" + std::to_string(c.length) + ")";
        case value_type::long_:
            return "long";
        case value_type::decimal:
            return "decimal(" + std::to_string(c.scale) + ")";
        case value_type::double_:
            return "number";
        case value_type::date:
            return "date";
        case value_type::time:
            return "time";
        case value_type::datetime:
            return "datetime";
    }
    return "char(0)";
}

// Zero or an empty header means "not set", and values already given are kept.
void dw_object::complete_layout() {
    int x = 10;
    int tab = 10;
    for (auto& c : columns) {
        if (c.header.empty()) c.header = c.name;
        // A length of 10 gives 320; 2 gives 64, raised to 150; 40 gives 1280, cut to 900; no
        // length gives 300.
        if (c.box.width == 0) c.box.width = std::clamp(c.length > 0 ? c.length * 32 : 300, 150, 900);
        if (c.box.height == 0) c.box.height = detail_height - 8;
        // Only columns placed here advance x: widths of 150 and 320 land at 10 and 170.
        if (c.box.x == 0) {
            c.box.x = x;
            x += c.box.width + 10;
        }
        // A column left at 0 becomes reachable by Tab after this.
        if (c.tab_order == 0) {
            c.tab_order = tab;
            tab += 10;
        }
    }
}

}  // namespace rt::dw
