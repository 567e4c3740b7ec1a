// The statement text that PostgreSQL receives for a statement written in the
// shared dialect.
#pragma once

#include <string>
#include <string_view>

namespace rt::db {

struct pg_statement_text {
    std::string text;
    int params = 0;  // number of placeholders
};

// Numbers the ? placeholders $1, $2, ... and turns LIKE into ILIKE (SQLite's
// LIKE ignores the case of ASCII letters; this keeps both engines alike). A
// pattern that is one placeholder or one literal gets ESCAPE '', so that "\"
// in it is a plain character on both engines (SQLite has no default escape).
// Text inside string literals, quoted names and comments stays as it is.
pg_statement_text to_postgresql(std::string_view sql);

}  // namespace rt::db
