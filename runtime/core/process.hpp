// Running other programs, as the services object does for the engine's tools.
// No shell is ever involved: the program is started directly with its
// arguments, so nothing in an argument (blanks, quotes, ";", "&") is read as a
// command.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

// Splits a command line into arguments by the rules of the system the scripts
// come from: blanks (spaces, tabs) separate arguments; double quotes group
// text with blanks into one argument and are removed; inside or outside
// quotes, \" is a literal quote, and 2n backslashes before a quote give n
// backslashes (the quote then groups) while 2n+1 give n and a literal quote;
// "" inside quotes is a literal quote; other backslashes are kept as they are,
// so Windows paths pass unchanged.
std::vector<std::string> split_command_line(std::string_view text);

struct process_options {
    // Show the program's window: kept for callers; a program run here has no
    // window of its own to show or hide.
    bool show = false;
    // Called repeatedly, about every 10 ms, while the program runs, so that the
    // caller's event loop keeps going; the wait still ends as soon as the
    // program does. Without it the wait simply blocks.
    std::function<void()> on_wait;
    // Read what the program writes to its standard error into
    // process_result::errors (its first 64 KiB), as it runs.
    bool capture_errors = false;
};

struct process_result {
    bool started = false;
    // The program's exit status; 128 + the signal number when a signal ended
    // it; -1 when it did not start.
    int exit_code = -1;
    // The system's reason when it did not start (or could not be waited for).
    std::string error_text;
    // With capture_errors: what the program wrote to its standard error.
    std::string errors;
};

// Runs `program` (a path; "\" counts as "/", and the PATH is not searched)
// with `args` and waits until it ends.
process_result run_process(std::string_view program, const std::vector<std::string>& args,
                           const process_options& options = {});

// This computer's name (the host name); "" when the system gives none.
std::string computer_name();

}  // namespace rt
