/*
 * Reads one card swipe from a serial port and picks track 2 out of it. open puts the port into
 * raw, non-blocking mode and must succeed before read_track2, which collects bytes until a line
 * end or a silence and then passes them to find_track2. The descriptor is the state they share,
 * with -1 for a closed port.
 */
#include "services/hce_reader.hpp"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace services {
namespace {

// Once data has started, this much silence ends a swipe that came without a
// line end.
constexpr int gap_ms = 300;
// A swipe is at most three tracks (about 230 characters); anything longer is
// not a swipe.
constexpr std::size_t max_swipe = 512;

bool track2_char(char c) {
    return (c >= '0' && c <= '9') || c == '=';
}

// Track 2 is ";" then at most 37 digits or "=" then "?".
bool find_track2(const std::string& data, std::string& track2) {
    // A start that fails is given up for the next ";": in ";12;34=5?" the body "12;34=5" is
    // refused, then "34=5" is taken.
    for (auto start = data.find(';'); start != std::string::npos; start = data.find(';', start + 1)) {
        const auto end = data.find('?', start + 1);
        if (end == std::string::npos) return false;
        const std::string body = data.substr(start + 1, end - start - 1);
        bool ok = !body.empty() && body.size() <= 37;
        for (char c : body) ok = ok && track2_char(c);
        if (ok) {
            track2 = body;
            return true;
        }
    }
    return false;
}

}  // namespace

int hce_reader::open(const std::string& device) {
    close();
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        // Saved first, as closing the descriptor may change errno.
        const int error = errno;
        ::close(fd);
        return error;
    }
    cfmakeraw(&tio);
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    tio.c_cflag |= CLOCAL | CREAD;
    // With both at zero a read returns at once; the waiting is left to poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    fd_ = fd;
    return 0;
}

int hce_reader::read_track2(std::string& track2) {
    if (fd_ < 0) return EBADF;
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + wait_;
    std::string data;
    for (;;) {
        // The overall wait limits only the time until the first data; after that each further
        // piece has 300 ms to arrive.
        int timeout = gap_ms;
        if (data.empty()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
            if (left.count() <= 0) return no_swipe;
            timeout = static_cast<int>(left.count());
        }
        pollfd p{fd_, POLLIN, 0};
        const int ready = poll(&p, 1, timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (ready == 0) {
            if (data.empty()) continue;  // the loop's deadline decides
            break;                       // silence after data: the swipe is over
        }
        char buffer[128];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return errno;
        }
        if (n == 0) {
            if (data.empty()) continue;
            break;
        }
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            // Line ends ahead of any data are skipped, so the line feed left over from an earlier
            // CR LF does not count as an empty swipe.
            if ((c == '\r' || c == '\n') && !data.empty()) return find_track2(data, track2) ? 0 : not_track2;
            if (c != '\r' && c != '\n') data += c;
        }
        if (data.size() > max_swipe) return not_track2;
    }
    return find_track2(data, track2) ? 0 : not_track2;
}

void hce_reader::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace services
