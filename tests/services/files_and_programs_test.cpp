/*
 * Runs the file and program helpers of the services object against the real file system and real
 * Linux programs. Each test works in the fixture's folder, which gs_path also names, and then
 * looks at the files left there. Paths come with Windows or Unix separators, and both must reach
 * the same file. Failures are read from the result and from the message boxes the fixture
 * collects.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "services_fixture.hpp"

namespace {

// Keeps a path with spaces together as one argument. A quote inside the text is not escaped.
std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

using program_and_computer = services_fixture;

TEST_F(program_and_computer, path_is_the_running_programs_folder_and_computername_the_host_name) {
    const auto exe = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(fun.f_path(), exe.parent_path().string());
    char host[256] = {};
    // One byte less than the buffer, so the zero at its end stays even if the name is cut.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(fun.f_computername(), host);
}

using f_createfile = services_fixture;

TEST_F(f_createfile, writes_one_line_into_the_program_folder_replacing_the_file) {
    // Made beforehand because f_createfile does not make a missing folder; the next test relies on
    // that.
    std::filesystem::create_directory(folder / "Upload");
    EXPECT_TRUE(fun.f_createfile("Upload\\OUTS0220240101.ini", "S01OUTS02A0000001.cdb"));
    EXPECT_EQ(slurp(folder / "Upload" / "OUTS0220240101.ini"), "S01OUTS02A0000001.cdb\n");
    EXPECT_TRUE(fun.f_createfile("Upload/OUTS0220240101.ini", "second"));
    EXPECT_EQ(slurp(folder / "Upload" / "OUTS0220240101.ini"), "second\n");
    // A single entry shows that both spellings reached one file and that no helper file was left
    // beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "Upload"), {}), 1);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(f_createfile, fails_with_the_write_error_message_and_makes_no_folder) {
    const std::string message = "写文件错误，请查看'" + gs_path + "'文件夹是否有读写权限!!!";
    // In turn: a folder that does not exist, two ways of climbing out of the program folder, an
    // absolute path, and no name at all.
    const char* refused[] = {"Upload\\KC20240101.ini", "..\\outside.ini", "Upload/../../outside.ini",
                             "/tmp/x.ini", ""};
    for (const char* name : refused) {
        // Each name must give exactly one box of its own.
        clear_boxes();
        EXPECT_FALSE(fun.f_createfile(name, "x")) << name;
        ASSERT_EQ(boxes().size(), 1u) << name;
        EXPECT_EQ(boxes()[0].title, "岚川软件");
        EXPECT_EQ(boxes()[0].text, message);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "Upload"));
    EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "outside.ini"));
}

using f_deletefile = services_fixture;

TEST_F(f_deletefile, deletes_a_file_and_a_read_only_one_only_when_asked_to_clear_it) {
    spit(folder / "plain.db", "x");
    EXPECT_TRUE(fun.f_deletefile(path("plain.db"), false));
    EXPECT_FALSE(std::filesystem::exists(folder / "plain.db"));
    // The file is already gone, and deleting a missing file fails even with the flag set.
    EXPECT_FALSE(fun.f_deletefile(path("plain.db"), true));

    spit(folder / "KC.cdb", "x");
    // Linux lets the owner of a folder delete a read-only file in it, so the refusal below has to
    // come from f_deletefile itself.
    ASSERT_EQ(chmod(path("KC.cdb").c_str(), 0444), 0);
    EXPECT_FALSE(fun.f_deletefile(path("KC.cdb"), false));
    EXPECT_TRUE(std::filesystem::exists(folder / "KC.cdb"));
    EXPECT_TRUE(fun.f_deletefile(gs_path + "\\KC.cdb", true));
    EXPECT_FALSE(std::filesystem::exists(folder / "KC.cdb"));

    std::filesystem::create_directory(folder / "sub");
    EXPECT_FALSE(fun.f_deletefile(path("sub"), true));
    EXPECT_TRUE(boxes().empty());
}

using f_run = services_fixture;

TEST_F(f_run, starts_the_program_without_a_shell_so_no_argument_changes_the_command) {
    // A shell would split this name at the space, the ';' and the '&' and run what stands in $( )
    // and the backquotes.
    const std::string odd = path("a b;c&d$(x)`y`.txt");
    EXPECT_TRUE(fun.f_run("/usr/bin/touch", quoted(odd), true, false));
    EXPECT_TRUE(std::filesystem::exists(odd));
    // One entry only: the name arrived whole, as a single argument.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST_F(f_run, waits_for_the_end_letting_events_run_only_when_asked) {
    int yields = 0;
    ui.on_yield = [&] { ++yields; };
    EXPECT_TRUE(fun.f_run("/bin/sleep", "0.2", true, false));
    // The wait has to call the hook again and again during the 0.2 seconds, not just once at the
    // start or end.
    EXPECT_GT(yields, 3);
    yields = 0;
    EXPECT_TRUE(fun.f_run("/bin/sleep", "0.1", false, true));
    EXPECT_EQ(yields, 0);
}

TEST_F(f_run, reports_only_whether_the_command_started_and_ended) {
    // /bin/false ends with a failure code, yet the result is true: the exit code is not part of
    // it.
    EXPECT_TRUE(fun.f_run("/bin/false", "", true, false));
    EXPECT_TRUE(boxes().empty());

    EXPECT_FALSE(fun.f_run(path("dberase.exe"), "-q -y " + quoted(path("indata.db")), true, false));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "岚川软件");
    EXPECT_TRUE(boxes()[0].text.starts_with("提示：")) << boxes()[0].text;
    EXPECT_NE(boxes()[0].text.find("No such file"), std::string::npos) << boxes()[0].text;

    clear_boxes();
    EXPECT_FALSE(fun.f_run("", "", true, false));
    EXPECT_EQ(boxes().size(), 1u);
}

TEST_F(f_run, finds_a_tool_named_without_the_exe_ending) {
    // The copy has no ending, while the command below asks for dberase.exe with a backslash.
    std::filesystem::copy_file("/usr/bin/touch", folder / "dberase");
    EXPECT_TRUE(fun.f_run(gs_path + "\\dberase.exe", quoted(path("made")), true, false));
    EXPECT_TRUE(std::filesystem::exists(folder / "made"));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(f_run, copy_and_del_commands_are_file_operations) {
    std::filesystem::create_directory(folder / "Up load");
    // Source and target begin with different texts, so "template" in indata.db proves that an
    // existing target is overwritten.
    spit(folder / "out.db", "template");
    spit(folder / "indata.db", "old work");

    // The forms the callers use: the whole command in the program text,
    // unquoted with Windows separators, or quoted.
    EXPECT_TRUE(fun.f_run("Copy " + gs_path + "\\out.db " + gs_path + "\\indata.db", "", true, false));
    EXPECT_EQ(slurp(folder / "indata.db"), "template");
    // The target folder has a space in its name, so this form needs the quotes.
    EXPECT_TRUE(fun.f_run("copy " + quoted(path("indata.db")) + " " + quoted(path("Up load/KC.db")), "", true,
                          false));
    EXPECT_EQ(slurp(folder / "Up load" / "KC.db"), "template");
    EXPECT_TRUE(fun.f_run("del", quoted(path("Up load/KC.db")), true, false));
    EXPECT_FALSE(std::filesystem::exists(folder / "Up load" / "KC.db"));

    // A failing copy is not reported, like any command that started.
    EXPECT_TRUE(
        fun.f_run("Copy " + quoted(path("missing.db")) + " " + quoted(path("t.db")), "", true, false));
    EXPECT_FALSE(std::filesystem::exists(folder / "t.db"));
    // Extra text never becomes a second command.
    EXPECT_TRUE(fun.f_run(
        "Copy " + quoted(path("out.db")) + " " + quoted(path("t.db")) + " & del " + quoted(path("indata.db")),
        "", true, false));
    // Neither half was carried out: indata.db is still there and t.db was not made, although f_run
    // returned true.
    EXPECT_TRUE(std::filesystem::exists(folder / "indata.db"));
    EXPECT_FALSE(std::filesystem::exists(folder / "t.db"));
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
