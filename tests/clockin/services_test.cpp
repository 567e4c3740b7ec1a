// The time clock's own two services: an amount spoken through wave files,
// and one command line run and waited for.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "programs/clockin/uo_function_clockin.hpp"
#include "runtime/core/files.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "tests/support/app_globals.hpp"

namespace {

using strings = std::vector<std::string>;

// Gives each test a temporary folder of its own, which also serves as the wave folder, and reports
// whatever the headless driver counts as a failure as a failure of the test.
class clockin_services : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-clockin-svc-XXXXXX").string();
        // mkdtemp replaces the X's in place, so the pattern must be a writable string and holds
        // the real path only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        reset_globals();
        fun.wave_folder = folder;
        ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
    }
    void TearDown() override {
        ui.verify();
        std::error_code ec;
        // With an error code passed in, a failed removal is ignored instead of throwing out of the
        // teardown.
        std::filesystem::remove_all(folder, ec);
    }
    std::string wav(const std::string& name) const { return folder + "/" + name + ".wav"; }

    rt::ui::headless_driver ui;
    std::string folder;
    uo_function_clockin fun;
};

// Zeros between digits shrink to one "0": 1005.3 gives 1 仟 0 5 元 3 角 整. An amount that ends in 分
// gets no 整.
TEST_F(clockin_services, speaks_an_amount_one_wave_file_a_word) {
    struct row {
        const char* amount;
        strings files;
    } cases[] = {
        {"0", {wav("0"), wav("元"), wav("整")}},
        {"-10", {wav("1"), wav("十"), wav("元"), wav("整")}},  // without its sign
        {"1005.3", {wav("1"), wav("仟"), wav("0"), wav("5"), wav("元"), wav("3"), wav("角"), wav("整")}},
        {"120000000.07",
         {wav("1"), wav("亿"), wav("2"), wav("仟"), wav("万"), wav("元"), wav("0"), wav("7"), wav("分")}},
    };
    for (const row& r : cases) {
        SCOPED_TRACE(r.amount);
        EXPECT_EQ(fun.wave_files(*rt::decimal::parse(r.amount)), r.files);
    }
    fun.f_readnum(rt::decimal(3));  // no sound device here: returns at once
}

TEST_F(clockin_services, runs_a_command_line_to_its_end) {
    // The space in the name shows that a quoted part stays one argument.
    const std::string made = folder + "/made by the command";
    ASSERT_TRUE(rt::write_file(folder + "/write.sh", "echo done > \"$1\"\n"));
    EXPECT_TRUE(fun.f_run("/bin/sh \"" + folder + "/write.sh\" \"" + made + "\""));
    // Read straight after the call, so it holds only if f_run waited for the script to finish.
    EXPECT_EQ(rt::read_file(made).value_or(""), "done\n");
    // Nothing in the line is read by a shell.
    EXPECT_TRUE(fun.f_run("/bin/echo x; touch \"" + folder + "/touched\""));
    EXPECT_FALSE(rt::file_exists(folder + "/touched"));
}

// The box must be expected before the run; it names the program without its arguments.
TEST_F(clockin_services, reports_a_program_that_does_not_start) {
    const std::string program = folder + "/no-such-program";
    ui.expect_message("提示：" + program + ": " + fun.f_runerror(ENOENT)).title("岚川软件");
    EXPECT_FALSE(fun.f_run(program + " --help"));
}

}  // namespace
