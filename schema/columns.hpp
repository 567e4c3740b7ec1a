// Column helpers shared by the table files: text, whole-number and money
// columns with their labels, and the names of the twenty size slots.
#pragma once

#include <string>

#include "runtime/db/schema.hpp"

namespace schema::columns {

inline rt::db::column_def text(std::string name, int length, std::string label, bool nullable = true) {
    return {.name = std::move(name),
            .type = rt::db::column_type::text,
            .length = length,
            .nullable = nullable,
            .label = std::move(label)};
}

inline rt::db::column_def whole(std::string name, std::string label, bool nullable = true) {
    return {.name = std::move(name),
            .type = rt::db::column_type::long_,
            .nullable = nullable,
            .label = std::move(label)};
}

// A decimal with two places.
inline rt::db::column_def money(std::string name, std::string label) {
    return {.name = std::move(name),
            .type = rt::db::column_type::decimal,
            .length = 12,
            .scale = 2,
            .label = std::move(label)};
}

// How many size slots a goods line has: its quantities by size stand in the
// columns slot(1) ... slot(size_slot_count).
inline constexpr int size_slot_count = 20;

// Size slot n (1..size_slot_count): "xh01" ... "xh20".
inline std::string slot(int n) {
    return (n < 10 ? "xh0" : "xh") + std::to_string(n);
}

}  // namespace schema::columns
