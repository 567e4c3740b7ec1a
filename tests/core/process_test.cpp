#include "runtime/core/process.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/files.hpp"
#include "temp_folder.hpp"

namespace {

using args = std::vector<std::string>;

TEST(Process, SplitsCommandLinesByWindowsRules) {
    struct {
        const char* line;
        args want;
    } cases[] = {
        // The engine tools' parameters as the exchange scripts build them.
        {R"(-q -y "d:\tavrel\Dnload\KC20240501.cdb" "d:\tavrel\indata.db")",
         {"-q", "-y", R"(d:\tavrel\Dnload\KC20240501.cdb)", R"(d:\tavrel\indata.db)"}},
        {R"("C:\Program Files\tavrel\indata.db" -y)", {R"(C:\Program Files\tavrel\indata.db)", "-y"}},
        {"a  b\tc", {"a", "b", "c"}},
        {"  lead trail  ", {"lead", "trail"}},
        {"", {}},
        {"   ", {}},
        {R"(x"y z"w)", {"xy zw"}},
        {R"("")", {""}},
        {R"(a "" b)", {"a", "", "b"}},
        {R"("a\"b")", {R"(a"b)"}},
        {R"(a\"b)", {R"(a"b)"}},
        {R"("a""b")", {R"(a"b)"}},
        {R"(a\\"b c")", {R"(a\b c)"}},                // 2 backslashes + quote: 1 backslash, quote groups
        {R"(a\\\"b)", {R"(a\"b)"}},                   // 3 backslashes + quote: 1 backslash, literal quote
        {R"(C:\dir\ next)", {R"(C:\dir\)", "next"}},  // backslashes without a quote stay
        {R"("unclosed quote)", {"unclosed quote"}},
    };
    for (auto& c : cases) EXPECT_EQ(rt::split_command_line(c.line), c.want) << c.line;
}

TEST(Process, ReportsExitCodes) {
    auto ok = rt::run_process("/bin/true", {});
    EXPECT_TRUE(ok.started);
    EXPECT_EQ(ok.exit_code, 0);
    EXPECT_TRUE(ok.error_text.empty());

    auto three = rt::run_process("/bin/sh", {"-c", "exit 3"});
    EXPECT_TRUE(three.started);
    EXPECT_EQ(three.exit_code, 3);

    auto killed = rt::run_process("/bin/sh", {"-c", "kill -9 $$"});
    EXPECT_TRUE(killed.started);
    EXPECT_EQ(killed.exit_code, 128 + 9);
}

TEST(Process, AMissingProgramDoesNotStart) {
    temp_folder dir;
    for (std::string program : {dir / "dberase.exe", std::string(""), dir.path()}) {
        auto r = rt::run_process(program, {"-y", "-q"});
        EXPECT_FALSE(r.started) << program;
        EXPECT_EQ(r.exit_code, -1);
        EXPECT_FALSE(r.error_text.empty()) << program;
    }
    EXPECT_NE(rt::run_process(dir / "missing", {}).error_text.find("No such file"), std::string::npos);
    // The PATH is not searched: a bare name is a file of the current folder.
    EXPECT_FALSE(rt::run_process("true", {}).started);
}

TEST(Process, ArgumentsReachTheProgramUnchangedWithoutAShell) {
    temp_folder dir;
    std::string out = dir / "args.txt";
    args given = {"a b", R"(c"d)", "", "$HOME", "; touch injected", "`id`", R"(d:\tavrel\indata.db)", "中文"};
    args argv = {"-c", R"(for a in "$@"; do printf '[%s]\n' "$a"; done > "$0")", out};
    argv.insert(argv.end(), given.begin(), given.end());
    auto r = rt::run_process("/bin/sh", argv);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exit_code, 0);
    std::string want;
    for (auto& g : given) want += "[" + g + "]\n";
    EXPECT_EQ(rt::read_file(out), want);
    EXPECT_FALSE(rt::file_exists("injected"));

    // A parameter text split by the Windows rules arrives the same way.
    std::string out2 = dir / "split.txt";
    args split = rt::split_command_line(R"(-q -y "my folder\indata.db")");
    args argv2 = {"-c", R"(printf '[%s]' "$@" > "$0")", out2};
    argv2.insert(argv2.end(), split.begin(), split.end());
    ASSERT_EQ(rt::run_process("/bin/sh", argv2).exit_code, 0);
    EXPECT_EQ(rt::read_file(out2), std::string(R"([-q][-y][my folder\indata.db])"));
}

TEST(Process, KeepsTheCallersLoopRunningWhileWaiting) {
    int calls = 0;
    rt::process_options options;
    options.on_wait = [&] { ++calls; };
    auto r = rt::run_process("/bin/sh", {"-c", "sleep 0.2; exit 4"}, options);
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exit_code, 4);
    EXPECT_GE(calls, 2);  // called again and again, about every 10 ms

    // A program that does not start calls nothing.
    calls = 0;
    EXPECT_FALSE(rt::run_process("/nonexistent/prog", {}, options).started);
    EXPECT_EQ(calls, 0);
}

// The program's standard error is read as it runs: more than a pipe holds
// never stops it, its first 64 KiB are kept, and its standard output stays
// its own. A program that closes its standard error early is still waited for.
TEST(Process, CapturesTheStandardErrorWhenAsked) {
    rt::process_options options;
    options.capture_errors = true;
    auto r = rt::run_process("/bin/sh",
                             {"-c", "echo out; echo why >&2; head -c 200000 /dev/zero >&2; exit 1"}, options);
    EXPECT_EQ(r.exit_code, 1);
    ASSERT_EQ(r.errors.size(), std::size_t(64 << 10));
    EXPECT_TRUE(r.errors.starts_with("why\n"));

    // No busy wait once its standard error is closed: the wait takes
    // hardly any of this process's time.
    const std::clock_t before = std::clock();
    r = rt::run_process("/bin/sh", {"-c", "echo said >&2; exec 2>&-; sleep 0.5; exit 5"}, options);
    EXPECT_EQ(r.exit_code, 5);
    EXPECT_EQ(r.errors, "said\n");
    EXPECT_LT(double(std::clock() - before) / CLOCKS_PER_SEC, 0.2);

    EXPECT_EQ(rt::run_process("/bin/sh", {"-c", "echo why >&2"}).errors, "") << "not asked";
}

// A program that writes its standard error faster than it is read waits for
// the reader, as with any pipe, and does not fail its writes.
TEST(Process, AProgramWritingFasterThanItsErrorsAreReadWaits) {
    rt::process_options options;
    options.capture_errors = true;
    options.on_wait = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    auto r = rt::run_process("/bin/sh", {"-c", "head -c 300000 /dev/zero >&2 && exit 3; exit 9"}, options);
    EXPECT_EQ(r.exit_code, 3) << "the writes failed";
    EXPECT_EQ(r.errors.size(), std::size_t(64 << 10));
}

TEST(Process, ComputerNameIsTheHostName) {
    EXPECT_FALSE(rt::computer_name().empty());
}

}  // namespace
