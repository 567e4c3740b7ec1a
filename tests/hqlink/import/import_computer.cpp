// The head-office computer of import_computer.hpp, as a program: the tests of
// two computers importing one night at once start two of it.
#include "tests/hqlink/import/import_computer.hpp"

int main(int argc, char** argv) {
    return import_computer::run(std::vector<std::string>(argv + 1, argv + argc));
}
