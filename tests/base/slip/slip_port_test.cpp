// The receipt port shared by two programs: a slip waits while another one is
// being printed, and one that cannot get the port is never lost unsaid.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <thread>

#include "modules/base/slip/slip_printer.hpp"
#include "tests/base/site_fixture.hpp"

namespace {

using namespace std::chrono_literals;

class slip_port_test : public site_fixture {
  protected:
    // Holds the port as another program printing does.
    int hold_port() {
        const int fd = ::open(path("lpt1").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::flock(fd, LOCK_EX), 0);
        return fd;
    }
};

TEST_F(slip_port_test, a_slip_waits_for_the_port_and_then_prints_whole) {
    const int fd = hold_port();
    std::thread other([fd] {
        std::this_thread::sleep_for(300ms);
        ::flock(fd, LOCK_UN);
        ::close(fd);
    });
    // A deadline far longer than the other slip: the wait never decides the test.
    EXPECT_TRUE(base::write_port(path("lpt1"), {"调拨单", "NO:0001"}, 60s));
    other.join();
    EXPECT_EQ(rt::read_file(path("lpt1")).value_or(""), "\xb5\xf7\xb2\xa6\xb5\xa5\r\nNO:0001\r\n");
}

TEST_F(slip_port_test, a_port_held_past_the_wait_says_the_slip_was_not_printed) {
    const int fd = hold_port();
    ui.expect_message("小票没有打印：打印端口" + path("lpt1") + "正被其他程序占用，请稍后再打印!!!")
        .icon(rt::ui::icon::exclamation);
    EXPECT_FALSE(base::write_port(path("lpt1"), {"调拨单"}, 100ms));
    ::close(fd);
    EXPECT_EQ(rt::read_file(path("lpt1")).value_or("?"), "");
}

}  // namespace
