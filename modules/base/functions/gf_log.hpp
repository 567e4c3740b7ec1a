// gf_log: one line of the operation log (table sys_log): the module's name,
// the text, the signed-in user's full name, today's date and the time. The
// line is committed at once on sqlca, so call it after the caller's own unit
// of work has been committed or rolled back (as every caller does). 1, or -1
// when the line could not be written (its statement is then rolled back).
// A text longer than the log's column (254 characters) is cut to it.
#pragma once

#include <string_view>

long gf_log(std::string_view module, std::string_view text);
