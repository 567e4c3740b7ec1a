// The map (docs/architecture.md) against the tree: every folder its code map
// names is there and every source folder has its row; every class the menu's
// table places is in the file of its name in the folder given; every README
// it links is there. Each module library's README draws its folders as they
// are, and hqlink's two sides of the exchange include nothing of each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path source = TAVREL_SOURCE_DIR;

// The rows of the table under a "## " heading: each row's cells, trimmed.
std::vector<std::vector<std::string>> table_under(const std::string& heading) {
    std::ifstream in(source / "docs/architecture.md");
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) inside = line == "## " + heading;
        if (!inside || line.rfind("| ", 0) != 0 || line.rfind("| ---", 0) == 0) continue;
        std::vector<std::string> cells;
        std::stringstream cellsin(line.substr(1));
        for (std::string cell; std::getline(cellsin, cell, '|');) {
            const auto a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
            cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
        }
        rows.push_back(cells);
    }
    if (!rows.empty()) rows.erase(rows.begin());  // the heading row
    return rows;
}

std::vector<std::string> matches(const std::string& text, const std::regex& re, int group = 1) {
    std::vector<std::string> out;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), re); m != std::sregex_iterator(); ++m)
        out.push_back((*m)[group].str());
    return out;
}

TEST(map, every_folder_of_the_code_map_is_there_and_every_source_folder_has_a_row) {
    const auto rows = table_under("Code map");
    ASSERT_GT(rows.size(), 10u);
    std::set<std::string> named;
    for (const auto& row : rows) {
        ASSERT_GE(row.size(), 4u);
        for (const std::string& folder : matches(row[0], std::regex(R"(([a-z.][a-z/._]*))"))) {
            named.insert(folder);
            EXPECT_TRUE(fs::is_directory(source / folder)) << folder;
        }
        for (const std::string& readme : matches(row[3], std::regex(R"(\]\(\.\./([^)]+)\))")))
            EXPECT_TRUE(fs::is_regular_file(source / readme)) << readme;
    }
    for (const char* parent : {"runtime", "modules"})
        for (const auto& e : fs::directory_iterator(source / parent)) {
            if (!e.is_directory()) continue;
            EXPECT_TRUE(named.count(std::string(parent) + "/" + e.path().filename().string()))
                << e.path().filename() << " of " << parent << " has no row in the code map";
        }
}

TEST(map, every_menu_class_is_in_the_file_of_its_name_where_the_map_says) {
    const auto rows = table_under("Where each window of the menu lives");
    ASSERT_GT(rows.size(), 15u);
    for (const auto& row : rows) {
        ASSERT_GE(row.size(), 4u);
        // "modules/remove/lists/ (remove/warehouse/)": the page's folder, and
        // its entry window's under modules/.
        std::vector<fs::path> folders;
        for (const std::string& f : matches(row[3], std::regex(R"(^(\S+))"))) folders.push_back(source / f);
        for (const std::string& f : matches(row[3], std::regex(R"(\(([a-z_/]+)\))")))
            folders.push_back(source / "modules" / f);
        for (const fs::path& f : folders) EXPECT_TRUE(fs::is_directory(f)) << f;
        for (const std::string& cls : matches(row[2], std::regex("`([a-z_0-9]+)`"))) {
            bool found = false;
            // A small class may live in its header alone.
            for (const fs::path& f : folders)
                found = found || fs::is_regular_file(f / (cls + ".cpp")) ||
                        fs::is_regular_file(f / (cls + ".hpp"));
            EXPECT_TRUE(found) << cls << " not in " << row[3];
        }
    }
}

// The folder tree a library's README opens with: "modules/<lib>/" on its
// first line, then an entry a line, two blanks deeper for each folder it
// stands in ("  import/", "    driver/"); a line indented otherwise goes on
// with the entry above. Each entry's path, from the source folder.
std::vector<std::string> readme_tree(const std::string& library) {
    std::ifstream in(source / "modules" / library / "README.md");
    std::vector<std::string> entries, folders;
    std::string line;
    int fences = 0;
    while (std::getline(in, line) && fences < 2) {
        if (line.rfind("```", 0) == 0) {
            ++fences;
            continue;
        }
        if (fences != 1 || line.rfind("modules/", 0) == 0) continue;
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos || indent % 2 != 0 || indent / 2 > folders.size() + 1) continue;
        folders.resize(indent / 2 - 1);
        const std::string name = line.substr(indent, line.find(' ', indent) - indent);
        std::string path = "modules/" + library + "/";
        for (const std::string& f : folders) path += f;
        entries.push_back(path + name);
        if (name.back() == '/') folders.push_back(name);
    }
    return entries;
}

TEST(map, each_library_readme_draws_its_folders_as_they_are) {
    for (const char* library : {"base", "remove", "giftdesk", "hqlink", "order", "message"}) {
        SCOPED_TRACE(library);
        const auto entries = readme_tree(library);
        ASSERT_GT(entries.size(), 3u);
        std::set<std::string> named(entries.begin(), entries.end());
        for (const std::string& e : entries) {
            if (e.back() == '/') {
                EXPECT_TRUE(fs::is_directory(source / e)) << e;
                continue;
            }
            EXPECT_TRUE(fs::is_regular_file(source / e) || fs::is_regular_file(source / (e + ".cpp")) ||
                        fs::is_regular_file(source / (e + ".hpp")))
                << e;
        }
        for (const auto& f : fs::directory_iterator(source / "modules" / library)) {
            if (!f.is_directory()) continue;
            EXPECT_TRUE(
                named.count("modules/" + std::string(library) + "/" + f.path().filename().string() + "/"))
                << f.path().filename() << " is not in the README's tree";
        }
    }
}

// Head office's side (the send-down, the import) and the store's (the upload,
// the receive) share only what lies beside them (exchange/, spool/, ...).
TEST(map, the_two_sides_of_the_exchange_include_nothing_of_each_other) {
    const std::vector<std::string> head_office = {"dnload", "import"}, store = {"upload", "receive"};
    const std::regex include(R"re(#include "modules/hqlink/([a-z_]+)/)re");
    for (const auto& [side, other] : {std::pair(head_office, store), std::pair(store, head_office)})
        for (const std::string& folder : side)
            for (const auto& f : fs::recursive_directory_iterator(source / "modules/hqlink" / folder)) {
                if (!f.is_regular_file()) continue;
                std::ifstream in(f.path());
                const std::string text((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
                for (const std::string& used : matches(text, include))
                    EXPECT_EQ(std::count(other.begin(), other.end(), used), 0)
                        << f.path().lexically_relative(source) << " includes " << used << "/";
            }
}

}  // namespace
