// A temporary program folder as gs_path, and message boxes recorded (and
// answered with their first button) instead of shown.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "services/globals.hpp"
#include "services/messages.hpp"
#include "services/uo_function.hpp"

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
        saved_hook = services::set_message_hook([this](const services::message_box& m) {
            boxes.push_back(m);
            return 1;
        });
    }

    void TearDown() override {
        services::set_message_hook(saved_hook);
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

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& b : boxes) out.push_back(b.text);
        return out;
    }

    std::filesystem::path folder;
    std::vector<services::message_box> boxes;
    uo_function fun;

private:
    std::string saved_path;
    std::string saved_inc;
    services::message_hook saved_hook;
};
