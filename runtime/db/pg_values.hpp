// What the PostgreSQL driver (pg_driver.cpp) reads and sends as values: the
// server's type numbers, a result column's type from them, a field read from
// a value's text or binary form (both give the same values), the statement's
// values in the form libpq sends them, and the server's messages and codes as
// the outcome of a statement keeps them.
#pragma once

#include <libpq-fe.h>

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/db/driver.hpp"

namespace rt::db::pg {

// Type numbers of the server's built-in types.
enum : Oid {
    oid_bool = 16,
    oid_name = 19,
    oid_int8 = 20,
    oid_int2 = 21,
    oid_int4 = 23,
    oid_text = 25,
    oid_oid = 26,
    oid_float4 = 700,
    oid_float8 = 701,
    oid_unknown = 705,
    oid_bpchar = 1042,
    oid_varchar = 1043,
    oid_date = 1082,
    oid_time = 1083,
    oid_timestamp = 1114,
    oid_timestamptz = 1184,
    oid_timetz = 1266,
    oid_numeric = 1700,
};

// A server message on one line: line breaks and tabs as blanks, none at the end.
std::string tidy(const char* text);
// The SQLSTATE as a number (the outcome's database code); -1 for none.
long code_of_sqlstate(const char* state);
// A result column by its name (in lower case), type number and modifier.
column_info column_from_oid(const char* name, Oid oid, int mod);
// A value's text (libpq ends it with a NUL, which strtod relies on) as a
// field of the column's type.
void field_from_text(std::string_view s, Oid oid, value_type type, field& f);
// The types whose binary form field_from_binary reads; a result with a column
// of any other type comes as text. float4 stays text: its text is the
// shortest that reads back as the same float4, which as a double is not its
// binary value widened.
bool binary_readable(Oid oid);
// A value in the binary form of its type (one that binary_readable() names),
// read to the same field as field_from_text() reads its text. The server's
// infinite dates and its end-of-day time 24:00:00, which the system's own
// types cannot hold, come as the texts the server would have printed.
void field_from_binary(const char* p, int len, Oid oid, field& f);

// The data of a binary COPY: its header, its rows (append_copy_row each)
// and its end.
void start_copy_data(std::string& out);
void end_copy_data(std::string& out);
// Appends a row of a binary COPY, value i into a column of type oids[i]: the
// count of fields, then each field's length and its bytes in its type's
// binary form (-1 for a null). False, with nothing appended, when a value has
// no exact form in its type without the server's casts (a text for a number,
// a fraction for a whole number, a type the load does not write): such rows
// go as INSERTs.
[[nodiscard]] bool append_copy_row(std::string& out, std::span<const value_view> row,
                                   std::span<const Oid> oids);

// The type a value is sent with: numbers, dates and times their own, a text
// or a null none, so that it takes the type its place asks for.
Oid type_sent(const value_view& v);

// The statement's values in the form libpq sends them, each as its text
// (a text's bytes copied, as libpq wants them ended by a NUL); refilled for
// each run, so that its buffers are made once.
struct pg_params {
    std::vector<Oid> types;
    std::vector<std::string> texts;
    std::vector<const char*> values;

    pg_params() = default;
    explicit pg_params(std::span<const value_view> params) { fill(params); }
    void fill(std::span<const value_view> params);
    int count() const { return static_cast<int>(types.size()); }
};

}  // namespace rt::db::pg
