// Our own small layer over the serial port of the magnetic card reader. The
// reader sends what it reads from a swiped card as ASCII in the ISO 7811
// track form (track 2 between ";" and "?", digits and "=" only), the tracks
// of one swipe ended by a carriage return or line feed, at 9600 baud, 8 data
// bits, no parity, one stop bit.
#pragma once

#include <chrono>
#include <string>

namespace services {

class hce_reader {
  public:
    // Error numbers of read_track2 besides the system's errno values.
    static constexpr int no_swipe = -1;    // no card data came within the wait
    static constexpr int not_track2 = -2;  // data came, but no track 2 in it

    explicit hce_reader(std::chrono::milliseconds wait = std::chrono::seconds(10)) : wait_(wait) {}
    ~hce_reader() { close(); }
    hce_reader(const hce_reader&) = delete;
    hce_reader& operator=(const hce_reader&) = delete;

    // Opens and sets up the port: 0, or the system's error number.
    int open(const std::string& device);
    // Waits up to the wait for one swipe and gives its track 2 (without the
    // sentinels): 0, or an error number (no_swipe, not_track2, errno).
    int read_track2(std::string& track2);
    void close();

  private:
    std::chrono::milliseconds wait_;
    int fd_ = -1;
};

}  // namespace services
