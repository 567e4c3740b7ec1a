/*
 * Drives the card reader service through a pseudo-terminal: bytes written to the master side
 * arrive at the device path that the reader opens. One test runs a table of swipes already waiting
 * at open, one sends its swipe from a second thread, and one covers silence and a failed open.
 */
#include "services/hce_reader.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "pty_fixture.hpp"

namespace {

using namespace std::chrono_literals;

struct swipe_case {
    const char* name;
    std::string sent;
    int result;
    const char* track2;
};

TEST(hce_reader, reads_track_2_of_a_swipe_and_refuses_anything_else) {
    // The expected text leaves out the sentinels: ;0001234=99? gives 0001234=99, leading zeros
    // kept. The overlong row has 38 digits; the endless one is 600 bytes without sentinel or line
    // end.
    const swipe_case cases[] = {
        {"three tracks", "%B6225880012345678^ZHANG/SAN^2512?;6225880012345678=2512?+0123?\r\n", 0,
         "6225880012345678=2512"},
        {"track 2 alone", ";0001234=99?\n", 0, "0001234=99"},
        {"no line end: the silence ends it", ";4711?", 0, "4711"},
        {"garbage", "\x01\x02\xff garbage\r\n", services::hce_reader::not_track2, ""},
        {"letters in track 2", ";12AB34?\r\n", services::hce_reader::not_track2, ""},
        {"empty track 2", ";?\r\n", services::hce_reader::not_track2, ""},
        {"no end sentinel", ";1234567\r\n", services::hce_reader::not_track2, ""},
        {"track 2 too long", ";12345678901234567890123456789012345678?\r\n", services::hce_reader::not_track2,
         ""},
        {"endless data", std::string(600, '7'), services::hce_reader::not_track2, ""},
    };
    for (const auto& c : cases) {
        pty_port port;
        ASSERT_TRUE(port.ok());
        ASSERT_TRUE(port.send(c.sent));
        services::hce_reader reader(2s);
        ASSERT_EQ(reader.open(port.device()), 0) << c.name;
        std::string track2;
        EXPECT_EQ(reader.read_track2(track2), c.result) << c.name;
        EXPECT_EQ(track2, c.track2) << c.name;
    }
}

TEST(hce_reader, waits_for_a_swipe_that_comes_later) {
    pty_port port;
    ASSERT_TRUE(port.ok());
    services::hce_reader reader(5s);
    ASSERT_EQ(reader.open(port.device()), 0);
    std::thread swipe([&] {
        std::this_thread::sleep_for(200ms);
        port.send(";88=1?\r");
    });
    // Nothing from the thread's start to join() may leave the test early, since destroying a
    // joinable thread ends the program; hence EXPECT here, not ASSERT.
    std::string track2;
    EXPECT_EQ(reader.read_track2(track2), 0);
    swipe.join();
    EXPECT_EQ(track2, "88=1");
}

TEST(hce_reader, reports_no_swipe_and_a_missing_port) {
    pty_port port;
    ASSERT_TRUE(port.ok());
    services::hce_reader reader(100ms);
    ASSERT_EQ(reader.open(port.device()), 0);
    std::string track2;
    EXPECT_EQ(reader.read_track2(track2), services::hce_reader::no_swipe);
    // The failed open also drops the port opened above, so the next read gives EBADF rather than
    // no_swipe again.
    EXPECT_EQ(reader.open("/dev/no-such-reader"), ENOENT);
    EXPECT_EQ(reader.read_track2(track2), EBADF);
}

}  // namespace
