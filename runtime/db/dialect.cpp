/*
 * Builds the quoted names and column types from which an engine's SQL is put together.
 */
#include "runtime/db/dialect.hpp"

#include "runtime/db/schema.hpp"

namespace rt::db {

std::string dialect::quoted(std::string_view name) {
    std::string r = "\"";
    for (char c : name) {
        // The name a"b comes out as "a""b".
        if (c == '"') r += '"';
        r += c;
    }
    return r + "\"";
}

std::string dialect::sized(const char* type, int length) {
    return length > 0 ? std::string(type) + "(" + std::to_string(length) + ")" : std::string(type);
}

std::string dialect::decimal(const char* type, const column_def& c) {
    // Length 0 with scale 2 gives (18,2).
    int digits = c.length > 0 ? c.length : 18;
    return std::string(type) + "(" + std::to_string(digits) + "," + std::to_string(c.scale) + ")";
}

}  // namespace rt::db
