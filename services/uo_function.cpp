// The program folder, the computer, files, and programs run and waited for.
#include "services/uo_function.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "runtime/core/files.hpp"
#include "runtime/core/process.hpp"
#include "runtime/core/text.hpp"
#include "services/globals.hpp"
#include "services/messages.hpp"

namespace {

std::string write_error_text() {
    return "写文件错误，请查看'" + gs_path + "'文件夹是否有读写权限!!!";
}

// A name relative to the program folder that stays inside it.
bool inside_program_folder(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        const auto end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

// The programs here are named without the ".exe" of the system the callers
// were written for; a caller's "dberase.exe" is our "dberase".
std::string program_file(const std::string& program) {
    const std::string path = rt::native_path(program);
    if (rt::file_exists(path) || path.size() <= 4 || rt::lower(path.substr(path.size() - 4)) != ".exe")
        return path;
    const std::string bare = path.substr(0, path.size() - 4);
    return rt::file_exists(bare) ? bare : path;
}

// "Copy S T" and "Del F ...", the command interpreter's own commands that the
// callers run, done as file operations. Like any command, their outcome is
// not reported.
bool run_builtin(const std::vector<std::string>& args) {
    const std::string command = rt::lower(args.front());
    if (command == "copy") {
        if (args.size() == 3) rt::file_copy(args[1], args[2]);
        return true;
    }
    if (command == "del" || command == "erase") {
        for (std::size_t i = 1; i < args.size(); ++i) rt::file_delete(args[i]);
        return true;
    }
    return false;
}

}  // namespace

std::string uo_function::f_path() const {
    return rt::program_folder();
}

std::string uo_function::f_computername() const {
    return rt::computer_name();
}

bool uo_function::f_createfile(std::string_view ls_filename, std::string_view ls_str) {
    const std::string name = rt::native_path(ls_filename);
    if (!inside_program_folder(name) ||
        !rt::write_file(rt::native_path(gs_path) + "/" + name, std::string(ls_str) + "\n")) {
        services::show_message(box_title(), write_error_text());
        return false;
    }
    return true;
}

// A file without write permission stands for the read-only attribute: it is
// deleted only when lb_del asks to clear it first.
bool uo_function::f_deletefile(std::string_view ls_file, bool lb_del) {
    const std::string path = rt::native_path(ls_file);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if ((st.st_mode & S_IWUSR) == 0) {
        if (!lb_del || chmod(path.c_str(), st.st_mode | S_IWUSR) != 0) return false;
    }
    return static_cast<bool>(rt::file_delete(path));
}

bool uo_function::f_run(std::string_view ls_exe, std::string_view ls_parm, bool lb_yield, bool lb_show) {
    // Callers put whole commands into either text ("Copy S T" with no
    // parameters); the one command line is split into arguments and never
    // goes through a shell.
    const std::vector<std::string> args =
        rt::split_command_line(std::string(ls_exe) + " " + std::string(ls_parm));
    if (args.empty()) {
        services::show_message(box_title(), "提示：" + f_runerror(ENOENT));
        return false;
    }
    if (run_builtin(args)) return true;

    rt::process_options options;
    options.show = lb_show;
    if (lb_yield) options.on_wait = [] { services::yield_events(); };
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    const rt::process_result result = rt::run_process(program_file(args.front()), rest, options);
    if (!result.started) {
        services::show_message(box_title(), "提示：" + result.error_text);
        return false;
    }
    return true;
}

std::string uo_function::f_runerror(std::int64_t code) const {
    char buffer[256] = {};
    return strerror_r(static_cast<int>(code), buffer, sizeof buffer);
}
