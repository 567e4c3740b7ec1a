// gf_insertsql: the statement log's entry point, which nothing calls. It draws
// the next key of sys_sql and forms today's date and time, and records
// nothing. It neither writes, commits nor rolls back: ending the caller's unit
// of work on an unrelated row count would commit or lose the caller's pending
// change.
#pragma once

#include <string_view>

void gf_insertsql(std::string_view ls_yufa);
