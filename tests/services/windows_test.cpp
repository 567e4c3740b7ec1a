/*
 * Checks the window search by title and the centring of a window. The search is tried first on
 * windows opened in this process, then on those of a child process driven over two pipes, and last
 * on title files written by hand. Fixture and child share state through the environment:
 * XDG_RUNTIME_DIR leads both to the same folder of title files, and DISPLAY says which desktop a
 * process belongs to. The variables must therefore be set before a child is spawned, and its
 * "ready" read before its windows are looked for.
 */
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "runtime/ui/app.hpp"
#include "runtime/ui/window.hpp"
#include "runtime/ui/window_titles.hpp"
#include "services_fixture.hpp"

// Passed to posix_spawn, so that a child starts with the XDG_RUNTIME_DIR and DISPLAY in force at
// that moment.
extern char** environ;

namespace {

// Titles of this test process alone: other programs of the user (a front-end
// test showing real windows) may be running beside it.
const std::string tag = " #" + std::to_string(getpid());
const std::string main_title = "服装分销管理系统 Ver 9.0" + tag;
const std::string child_title = "子窗口" + tag;
const std::string popup_title = "弹出窗口" + tag;

// services_fixture with a private runtime folder of its own, so that the
// windows of programs outside the test cannot be seen.
class windows_fixture : public services_fixture {
  protected:
    void SetUp() override {
        services_fixture::SetUp();
        const char* old = getenv("XDG_RUNTIME_DIR");
        // An optional keeps a variable that was unset apart from one that was empty, so that
        // TearDown can restore either state.
        saved_xdg = old ? std::optional<std::string>(old) : std::nullopt;
        runtime = folder / "run";
        ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // The test's desktop, whatever display the test runs beside.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
            if (const char* v = getenv(name)) saved_display.emplace_back(name, v);
        unsetenv("WAYLAND_DISPLAY");
        setenv("DISPLAY", ":148", 1);
    }
    void TearDown() override {
        // Dropped first, since DISPLAY may not have been set before the test; the loop then puts
        // back only what was saved.
        unsetenv("DISPLAY");
        for (const auto& [name, v] : saved_display) setenv(name.c_str(), v.c_str(), 1);
        if (saved_xdg)
            setenv("XDG_RUNTIME_DIR", saved_xdg->c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        services_fixture::TearDown();
    }
    // Holds one file per publishing process, named by its process number.
    std::filesystem::path titles_folder() const { return runtime / "tavrel-windows"; }

    std::filesystem::path runtime;

  private:
    std::optional<std::string> saved_xdg;
    std::vector<std::pair<std::string, std::string>> saved_display;
};

// The window_holder program, another process of this user with one window.
class holder {
  public:
    // Starts the program with its input and output on two pipes. Every pipe end closes on exec, so
    // the child keeps only the copies that dup2 puts at 0 and 1. Without that it would hold the
    // writing end of its own input and never see that input end.
    explicit holder(const std::string& title) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::string program = TAVREL_WINDOW_HOLDER;
        char* argv[] = {program.data(), const_cast<char*>(title.c_str()), nullptr};
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The child's ends are closed here too: while this process held out[1], reading after the
        // child's death would block instead of reaching the end.
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = fdopen(out[0], "r");
    }
    ~holder() {
        if (to_ >= 0) close(to_);
        // The test matters: kill() with -1 would signal every process this user may signal. After
        // quit() or kill_hard() the number is -1, so a reaped child is not signalled again.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (from_) fclose(from_);
    }
    holder(const holder&) = delete;
    holder& operator=(const holder&) = delete;

    pid_t pid() const { return pid_; }
    // Waits for one line and returns it without its newline; empty when the pipe has ended or was
    // never opened.
    std::string answer() {
        char buffer[256] = {};
        if (!from_ || !fgets(buffer, sizeof buffer, from_)) return {};
        std::string s = buffer;
        if (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    // Sends one line and waits for its reply, which keeps both sides in step: after "ok" the new
    // title is already set. "quit" gets no reply, so the read ends with the child's output and
    // gives an empty text.
    std::string say(const std::string& line) {
        std::string text = line + "\n";
        if (write(to_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return {};
        return answer();
    }
    // The exit status of a normal end; -1 otherwise.
    int quit() {
        say("quit");
        return wait_end();
    }
    void kill_hard() {
        kill(pid_, SIGKILL);
        wait_end();
    }

  private:
    int wait_end() {
        int status = 0;
        pid_t p = pid_;
        // Cleared before waiting, so that the destructor leaves this number alone whatever waitpid
        // returns.
        pid_ = -1;
        if (waitpid(p, &status, 0) != p) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_t pid_ = -1;
    int to_ = -1;
    FILE* from_ = nullptr;
};

// Reads field 22 of the process's stat line, its start time. The command name in field 2 may
// itself contain spaces or brackets, so counting begins after the last ')', at field 3. A process
// that is gone gives an empty text.
std::string start_time_of(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line((std::istreambuf_iterator<char>(in)), {});
    std::istringstream fields(line.substr(line.rfind(')') + 1));
    std::string field;
    for (int i = 3; i <= 22; ++i) fields >> field;
    return field;
}

using f_findwindow = windows_fixture;

TEST_F(f_findwindow, finds_this_programs_top_level_windows_by_their_exact_title) {
    auto w = std::make_unique<rt::ui::window>("w_main");
    // open() takes the ownership; this pointer serves for renaming and closing, and is not used
    // after the close.
    rt::ui::window* main = w.get();
    w->set_title(main_title);
    ASSERT_EQ(rt::ui::open(std::move(w)), 1);
    auto c = std::make_unique<rt::ui::window>("w_part", rt::ui::window_type::child);
    c->set_title(child_title);
    ASSERT_EQ(rt::ui::open(std::move(c)), 1);
    auto p = std::make_unique<rt::ui::window>("w_pop", rt::ui::window_type::popup);
    p->set_title(popup_title);
    ASSERT_EQ(rt::ui::open(std::move(p)), 1);

    EXPECT_GT(fun.f_findwindow(0, main_title), 0);
    EXPECT_GT(fun.f_findwindow(0, popup_title), 0);
    EXPECT_NE(fun.f_findwindow(0, main_title), fun.f_findwindow(0, popup_title));
    // Near misses: a shorter version number, a space after or before, a small "v", and the exact
    // title of a child window, which is not top-level.
    const std::string not_found[] = {"服装分销管理系统 Ver 9" + tag, main_title + " ", " " + main_title,
                                     "服装分销管理系统 ver 9.0" + tag, child_title};
    for (const std::string& title : not_found) EXPECT_EQ(fun.f_findwindow(0, title), 0) << title;
    EXPECT_EQ(fun.f_findwindow(1, main_title), 0);

    const std::string renamed = "服装分销管理系统 Ver 9.1" + tag;
    main->set_title(renamed);
    EXPECT_EQ(fun.f_findwindow(0, main_title), 0);
    EXPECT_GT(fun.f_findwindow(0, renamed), 0);
    rt::ui::close(*main);
    EXPECT_EQ(fun.f_findwindow(0, renamed), 0);
    // Nothing was published: the headless driver keeps a test's windows to itself.
    EXPECT_FALSE(std::filesystem::exists(titles_folder() / std::to_string(getpid())));
}

TEST_F(f_findwindow, finds_the_window_of_another_program_while_it_is_open) {
    holder other(main_title);
    ASSERT_EQ(other.answer(), "ready");
    const auto file = titles_folder() / std::to_string(other.pid());
    ASSERT_TRUE(std::filesystem::exists(file));
    struct stat st {};
    ASSERT_EQ(stat(titles_folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_GT(fun.f_findwindow(0, main_title), 0);
    EXPECT_EQ(fun.f_findwindow(0, main_title + "0"), 0);

    // Backslashes in a title, even before an "n", are characters of the title.
    const std::string renamed = "收银\\系统\\n" + tag;
    ASSERT_EQ(other.say("title " + renamed), "ok");
    EXPECT_EQ(fun.f_findwindow(0, main_title), 0);
    EXPECT_GT(fun.f_findwindow(0, renamed), 0);

    // The status is collected once the process has ended, so its file must be gone by then.
    EXPECT_EQ(other.quit(), 0);
    EXPECT_EQ(fun.f_findwindow(0, renamed), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
}

// One desktop is one display, whatever its screen: the same program of the
// same user on another display is not found.
TEST_F(f_findwindow, sees_the_windows_of_its_own_desktop_only) {
    struct row {
        const char* theirs;
        const char* ours;
        bool found;
    } rows[] = {
        {":148", ":148", true},
        {":148.0", ":148", true},
        {"localhost:148", ":148.0", true},
        {":149", ":148", false},
    };
    for (const row& r : rows) {
        // The child copies the environment when it is spawned, so its desktop is set before and
        // ours after; the later change does not reach it.
        setenv("DISPLAY", r.theirs, 1);
        holder other(main_title);
        setenv("DISPLAY", r.ours, 1);
        ASSERT_EQ(other.answer(), "ready");
        EXPECT_EQ(fun.f_findwindow(0, main_title) > 0, r.found) << r.theirs << " seen from " << r.ours;
        EXPECT_EQ(other.quit(), 0);
    }
}

TEST_F(f_findwindow, ignores_and_removes_the_file_of_a_program_that_died) {
    holder other(main_title);
    ASSERT_EQ(other.answer(), "ready");
    const auto file = titles_folder() / std::to_string(other.pid());
    // SIGKILL gives the program no chance to remove its file. The process is also reaped here, so
    // its number no longer names a live one, and the search itself must delete the file.
    other.kill_hard();
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(fun.f_findwindow(0, main_title), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Files planted for a live process (the test's parent): only one written by
// that very process (its start time) in a folder closed to others counts.
TEST_F(f_findwindow, trusts_only_files_of_the_live_process_in_a_private_folder) {
    // The parent outlives the test and has a number other than ours, so its file is judged as
    // another program's.
    const pid_t live = getppid();
    struct row {
        const char* name;
        std::string start;
        const char* desktop;
        unsigned folder_mode;
        bool found;
        bool kept;
    } rows[] = {
        {"written by the process", start_time_of(live), ":148", 0700, true, true},
        {"an earlier process with the same number", "1", ":148", 0700, false, false},
        {"a folder others may write into", start_time_of(live), ":148", 0777, false, true},
        {"the process on another desktop", start_time_of(live), ":149", 0700, false, true},
    };
    for (const row& r : rows) {
        // Each row starts with a new folder, as mkdir would fail on the one left by the row
        // before.
        std::filesystem::remove_all(titles_folder());
        ASSERT_EQ(mkdir(titles_folder().c_str(), 0700), 0);
        const auto file = titles_folder() / std::to_string(live);
        // The first line holds a fixed word, the process number, its start time and its desktop;
        // each further line is one title. The wanted title comes second, so the search must read
        // past the first.
        std::ofstream(file) << "tavrel-windows " << live << " " << r.start << " " << r.desktop
                            << "\n其他窗口\n"
                            << main_title << "\n";
        // Set by chmod because the umask would cut 0777 down in mkdir.
        chmod(titles_folder().c_str(), r.folder_mode);
        EXPECT_EQ(fun.f_findwindow(0, main_title) > 0, r.found) << r.name;
        EXPECT_EQ(fun.f_findwindow(0, "不存在" + tag), 0) << r.name;
        EXPECT_EQ(std::filesystem::exists(file), r.kept) << r.name;
    }
}

using f_movetocenter = services_fixture;

// Each position is half of screen minus window, by whole-number division: (4096 - 2001) / 2 =
// 1047, and (4096 - 5001) / 2 = -452, where rounding down would give -453.
TEST_F(f_movetocenter, puts_the_window_in_the_middle_of_the_screen_cut_towards_zero) {
    struct row {
        int screen_w, screen_h, width, height, x, y;
    } rows[] = {
        {4096, 3072, 2000, 1000, 1048, 1036},
        {4096, 3072, 2001, 1001, 1047, 1035},  // odd differences drop the half unit
        {4096, 3072, 5001, 3075, -452, -1},    // larger than the screen: towards zero, not down
        {4096, 3072, 4096, 3072, 0, 0},
        {7680, 4320, 2811, 1904, 2434, 1208},
    };
    for (const row& r : rows) {
        ui.set_screen_size(r.screen_w, r.screen_h);
        rt::ui::window w("w_dialog");
        // The start at 5, 7 matches no expected position, so a window that was not moved fails in
        // every row.
        w.place(5, 7, r.width, r.height);
        fun.f_movetocenter(w);
        EXPECT_EQ(w.x(), r.x) << r.width << "x" << r.height;
        EXPECT_EQ(w.y(), r.y) << r.width << "x" << r.height;
        EXPECT_EQ(w.width(), r.width);
        EXPECT_EQ(w.height(), r.height);
    }
}

}  // namespace
