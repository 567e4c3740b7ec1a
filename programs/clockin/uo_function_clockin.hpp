// The time clock's services object: the services every program has, and its
// own two variants: f_readnum speaks an amount through the wave files of the
// time clock's sound folder, f_run runs one command line and waits for it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "services/uo_function.hpp"

class uo_function_clockin : public uo_function {
  public:
    // The folder of the wave files (the installation's "c:\temp").
    std::string wave_folder;

    // Speaks the amount in Chinese money words, one wave file per word
    // character, in order; a character without a file (the "负" of a
    // negative amount) is skipped.
    void f_readnum(rt::decimal ld_amount) const;
    // The wave files f_readnum plays for the amount, in order.
    std::vector<std::string> wave_files(rt::decimal ld_amount) const;

    // Runs the command line (split into a program and its arguments, never
    // through a shell) and waits for its end while events run: true then;
    // false after a message when it could not be started.
    bool f_run(std::string_view ls_commandline);
    using uo_function::f_run;
};
