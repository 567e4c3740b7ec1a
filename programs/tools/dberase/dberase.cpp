// dberase: erases a database file of the program folder, as the exchange runs
// and the start-up expect of the engine's erase tool:
//
//   dberase [-q] [-y] <file>
//
// -y erases without asking, -q says nothing; the two may come in either order.
// Only a database file is erased, together with the journal files the engine
// keeps beside it: a journal left behind would be played back into the next
// database made under the same name. Exit code 0 when the file is gone, 1 when
// it could not be erased (or the user said no), 2 for a wrong command line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct options {
    bool quiet = false;
    bool yes = false;
    std::string file;
};

bool parse(int argc, char** argv, options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-q" || a == "-Q")
            o.quiet = true;
        else if (a == "-y" || a == "-Y")
            o.yes = true;
        else if (!a.empty() && a[0] == '-')
            return false;
        else if (o.file.empty())
            o.file = a;
        else
            return false;
    }
    return !o.file.empty();
}

// The engine's files start with this header; anything else is not ours to erase.
bool is_database(const std::string& path) {
    static const char header[] = "SQLite format 3";
    std::ifstream in(path, std::ios::binary);
    char buf[sizeof header] = {};
    return in.read(buf, sizeof buf) && std::memcmp(buf, header, sizeof header) == 0;
}

bool confirmed(const std::string& file) {
    std::cout << "Erase database " << file << "? (y/n) " << std::flush;
    std::string answer;
    return std::getline(std::cin, answer) && (answer == "y" || answer == "Y");
}

}  // namespace

int main(int argc, char** argv) {
    options o;
    if (!parse(argc, argv, o)) {
        std::cerr << "usage: dberase [-q] [-y] <database file>\n";
        return 2;
    }
    // Paths may come in the system's own form, with "\" as the separator.
    for (char& c : o.file)
        if (c == '\\') c = '/';
    if (!is_database(o.file)) {
        if (!o.quiet) std::cerr << "dberase: " << o.file << " is not a database file\n";
        return 1;
    }
    if (!o.yes && !confirmed(o.file)) return 1;
    if (std::remove(o.file.c_str()) != 0) {
        if (!o.quiet) std::cerr << "dberase: " << o.file << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    for (const char* companion : {"-journal", "-wal", "-shm"}) std::remove((o.file + companion).c_str());
    if (!o.quiet) std::cout << "Database " << o.file << " erased\n";
    return 0;
}
