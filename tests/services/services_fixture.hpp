// A temporary program folder as gs_path, and the headless driver, which
// records the message boxes (answered with their default button) for the
// test to compare afterwards.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/ui/headless_driver.hpp"
#include "services/globals.hpp"
#include "services/uo_function.hpp"

// A file's bytes, and a file written with exactly these bytes.
inline std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void spit(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class services_fixture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "svc-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        saved_path = gs_path;
        saved_inc = gs_inc;
        gs_path = folder.string();
        gs_inc = "岚川";
        // The boxes are compared with what a test expects after the call,
        // so a box that no expectation waits for is no failure here.
        ui.on_failure = [](const std::string&) {};
    }

    void TearDown() override {
        gs_path = saved_path;
        gs_inc = saved_inc;
        std::error_code ec;
        // Read-only files and folders made by a test must not stop the clean-up.
        for (auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
            std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(folder, ec);
    }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    // The boxes shown since the last clear_boxes().
    std::vector<rt::ui::message_box_request> boxes() const {
        std::vector<rt::ui::message_box_request> out;
        for (std::size_t i = seen; i < ui.messages().size(); ++i) out.push_back(ui.messages()[i].request);
        return out;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& b : boxes()) out.push_back(b.text);
        return out;
    }
    void clear_boxes() { seen = ui.messages().size(); }

    rt::ui::headless_driver ui;
    std::filesystem::path folder;
    uo_function fun;

  private:
    std::string saved_path;
    std::string saved_inc;
    std::size_t seen = 0;
};
