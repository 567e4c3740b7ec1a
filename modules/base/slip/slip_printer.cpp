/*
 * Brings the lines of a slip to the receipt printer as GBK bytes and supplies the helpers that fit
 * text into its columns. The port comes from sys_option, and write_port holds a file lock on it
 * for the whole slip, so that slips of programs taking the same lock do not mix. Widths are
 * measured in GBK bytes, while remarks are cut by characters, so that no character is split.
 */
#include "modules/base/slip/slip_printer.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "modules/base/functions/script_helpers.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"

namespace base {

std::optional<std::string> direct_print_port(rt::db::transaction& t) {
    std::vector<rt::value> option;
    if (t.select_into("SELECT xm01, xm02 FROM sys_option WHERE name = ?", {"直接打印"}, option) !=
        rt::db::sql_ok)
        return std::nullopt;
    // A null switch counts as "0", thus off. The port may come back empty, which write_port then
    // refuses.
    if (option[0].string_or("0") == "0") return std::nullopt;
    return option[1].string_or("");
}

std::string gbk_bytes(const std::string& s) {
    // The whole text is tried first; only when that fails is it converted character by character,
    // so that one unknown character costs one "?" and not the line.
    if (auto all = rt::to_gbk(s)) return *all;
    std::string out;
    for (std::int64_t i = 1; i <= rt::len(s); ++i) {
        auto one = rt::to_gbk(rt::mid(s, i, 1));
        out += one ? *one : std::string("?");
    }
    return out;
}

bool write_port(const std::string& port, const std::vector<std::string>& lines,
                std::chrono::milliseconds wait) {
    if (port.empty()) return false;
    // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor, and with it the
    // lock.
    int fd = ::open(rt::native_path(port).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // Another program printing holds the port for the length of its slip:
    // this one waits its turn rather than drop its own.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    bool locked = false;
    // LOCK_NB makes flock return at once, so the loop can watch the deadline, trying about every
    // 20 ms. A wait of 0 still gives one try, and an error other than EWOULDBLOCK ends the loop at
    // once.
    while (!(locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0) && errno == EWOULDBLOCK &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    bool written = locked;
    if (locked) {
        for (const std::string& l : lines) {
            const std::string bytes = gbk_bytes(l) + "\r\n";
            // A short write counts as a failure and ends the slip; what was written before it
            // stays on the port.
            if (::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
                written = false;
                break;
            }
        }
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    if (!locked) warn("小票没有打印：打印端口" + port + "正被其他程序占用，请稍后再打印!!!");
    return written;
}

std::int64_t slip_width(const std::string& s) {
    return rt::gbk_len(s);
}

std::optional<std::string> slip_text(const rt::value& v) {
    if (v.is_null()) return std::nullopt;
    return v.string_or("");
}

std::string slip_blanks(std::int64_t n) {
    return n > 0 ? std::string(std::size_t(n), ' ') : std::string();
}

std::string slip_field(const std::string& s, std::int64_t columns) {
    // "中文" takes 4 columns, so a field of 10 adds 6 blanks; a text 12 wide gives -2 and adds none.
    return s + slip_blanks(columns - slip_width(s));
}

void append_remark_lines(std::string rest, std::vector<std::string>& out) {
    while (!rest.empty()) {
        std::string piece;
        // "a\r\rb" gives "a", an empty line and "b". A return at the very end adds no further
        // line, and an empty remark appends nothing.
        if (const std::size_t cr = rest.find('\r'); cr != std::string::npos) {
            piece = rest.substr(0, cr);
            rest = rest.substr(cr + 1);
        } else {
            piece = std::move(rest);
            // A moved-from string may still hold text, so it is cleared to end the loop.
            rest.clear();
        }
        // A character takes at most two columns, so 20 of them always fit into 40. 50 Latin
        // letters give a line of 20, and the remaining 30 fit as they are.
        while (slip_width(piece) > 40) {
            out.push_back(rt::left(piece, 20));
            piece = rt::mid(piece, 21);
        }
        out.push_back(piece);
    }
}

}  // namespace base
