// A workbook read back by openpyxl (tests/support/xlsx_cells.py under
// Debian's /usr/bin/python3, python3-openpyxl from scripts/setup): a reader
// of the format that is not the one the program writes with.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/core/files.hpp"
#include "runtime/core/process.hpp"

namespace xlsx_cells {

// The first sheet: its cells by coordinate as "kind|number format|value"
// (kind s text, n number, d date with the value in ISO form), and the
// columns' widths by letter.
struct sheet {
    std::map<std::string, std::string> cells;
    std::map<std::string, double> widths;
};

inline sheet read(const std::string& book) {
    sheet out;
    const std::string listing = book + ".cells";
    const rt::process_result run = rt::run_process(
        "/usr/bin/python3", {TAVREL_SOURCE_DIR "/tests/support/xlsx_cells.py", book, listing});
    EXPECT_EQ(run.exit_code, 0) << "reading " << book << " with openpyxl " << run.error_text;
    std::istringstream lines(rt::read_file(listing).value_or(""));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
        if (f.size() == 5 && f[0] == "cell") out.cells[f[1]] = f[2] + "|" + f[3] + "|" + f[4];
        if (f.size() == 3 && f[0] == "width") out.widths[f[1]] = std::stod(f[2]);
    }
    return out;
}

}  // namespace xlsx_cells
