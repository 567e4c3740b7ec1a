// mktemplate: makes one template database of the exchange files from the
// schema, for the build to put into the program folder:
//
//   mktemplate <file.db> <table>...
//
// The tables are site tables, "state" for the imported marker with its one
// row 1, and "sys_upload" for the store upload's control table, empty. Exit code 0 when the file is made, 1
// when it cannot be, 2 for a wrong command line.
#include <iostream>
#include <string>
#include <vector>

#include "schema/exchange.hpp"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: mktemplate <file.db> <table>...\n";
        return 2;
    }
    const std::vector<std::string> tables(argv + 2, argv + argc);
    std::string error;
    if (!schema::make_exchange_template(argv[1], tables, error)) {
        std::cerr << "mktemplate: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    return 0;
}
