// A pseudo-terminal standing in for the card reader's serial port: the test
// writes what the reader would send into the master side, the code under
// test opens the slave side by its device path.
#pragma once

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <string>
#include <string_view>

class pty_port {
  public:
    pty_port() {
        std::array<char, 256> name{};
        termios raw{};
        cfmakeraw(&raw);
        if (openpty(&master_, &slave_, name.data(), &raw, nullptr) == 0) device_ = name.data();
    }
    ~pty_port() {
        if (slave_ >= 0) close(slave_);
        if (master_ >= 0) close(master_);
    }
    pty_port(const pty_port&) = delete;
    pty_port& operator=(const pty_port&) = delete;

    bool ok() const { return !device_.empty(); }
    const std::string& device() const { return device_; }
    bool send(std::string_view bytes) const {
        return write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

  private:
    int master_ = -1;
    int slave_ = -1;  // held open so that data sent before the reader opens stays
    std::string device_;
};
