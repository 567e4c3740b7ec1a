// Every window, page and data-window object that the code opens by a name
// written in it is registered by the program that runs that code, and so is
// every name one library opens of another's (base/names): a name mistyped, or
// a class a library forgot to register, would otherwise show only when a
// clerk reaches it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "modules/base/names/across_libraries.hpp"
#include "programs/clockin/clockin.hpp"
#include "programs/pos/pos.hpp"
#include "programs/tavrel/tavrel.hpp"
#include "runtime/dw/registry.hpp"
#include "runtime/ui/registry.hpp"

namespace {

namespace fs = std::filesystem;

struct opened {
    std::string where;  // file:line
    std::string name;
    bool window;  // else a data-window object
};

// The names opened in the sources below `folder` (relative to the source
// tree), where the name stands in the call as a literal.
std::vector<opened> opened_in(const std::string& folder) {
    static const std::regex windows(R"re(\b(?:open|open_with_parm|find_window)\(\s*"(\w+)")re");
    static const std::regex objects(
        R"re((?:set_dataobject\(|find_object\(|use_object\([^,()]+,\s*|use_list\([^,()]+,[^,()]+,\s*|\bdatastore \w+\()\s*"(\w+)")re");
    std::vector<opened> found;
    const fs::path root = fs::path(TAVREL_SOURCE_DIR) / folder;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
        std::ifstream in(e.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            if (line.find("(\"") == std::string::npos && line.find(", \"") == std::string::npos) continue;
            const std::string where =
                fs::relative(e.path(), TAVREL_SOURCE_DIR).string() + ":" + std::to_string(n);
            for (const auto& [re, window] : {std::pair{&windows, true}, std::pair{&objects, false}})
                for (std::sregex_iterator m(line.begin(), line.end(), *re), end; m != end; ++m)
                    found.push_back({where, (*m)[1].str(), window});
        }
    }
    return found;
}

std::vector<std::string> unregistered(const std::vector<opened>& names) {
    std::vector<std::string> missing;
    for (const opened& o : names) {
        const bool known = o.window ? rt::ui::is_window_class(o.name) : rt::dw::object_registered(o.name);
        if (!known) missing.push_back(o.where + " " + o.name);
    }
    return missing;
}

}  // namespace

TEST(names_registered, every_name_opened_is_registered_by_its_program) {
    // The time clock loads base alone: what base opens must be there with it.
    clockin_register_classes();
    std::vector<opened> clockin = opened_in("programs/clockin");
    EXPECT_FALSE(clockin.empty());
    EXPECT_EQ(unregistered(clockin), std::vector<std::string>{});

    tavrel_register_classes();
    std::vector<opened> libraries = opened_in("modules");
    EXPECT_GT(libraries.size(), 100u);  // the scan reads the code at all
    for (const char* folder : {"programs/tavrel"})
        for (opened& o : opened_in(folder)) libraries.push_back(std::move(o));
    EXPECT_EQ(unregistered(libraries), std::vector<std::string>{});

    pos_register_classes();
    EXPECT_EQ(unregistered(opened_in("programs/pos")), std::vector<std::string>{});
}

TEST(names_registered, every_name_used_across_libraries_is_registered) {
    tavrel_register_classes();
    for (const char* name : base::names::objects) EXPECT_TRUE(rt::dw::object_registered(name)) << name;
    pos_register_classes();
    for (const char* name : base::names::windows) EXPECT_TRUE(rt::ui::is_window_class(name)) << name;
}
