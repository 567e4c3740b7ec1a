/*
 * Exercises the card reader and sound calls of the services object without real hardware. A card
 * test stores a port name in the option row, maps that name to a pseudo-terminal in tavrel.ini and
 * sends the reader's bytes before it calls f_readhce, so that they are already waiting. A failed
 * read gives the empty text and one message box, which expect_box compares.
 */
#include <chrono>
#include <fstream>

#include "pty_fixture.hpp"
#include "site_fixture.hpp"

namespace {

const char* const reader_row = "启用HCE磁卡读写设备";

class f_readhce : public site_fixture {
  protected:
    void map_port(const std::string& key, const std::string& device) {
        std::ofstream(path("tavrel.ini"), std::ios::app) << "[HCE]\n" << key << "=" << device << "\n";
    }
    void expect_box(const std::string& text) {
        // ASSERT leaves this helper before boxes()[0] is read when there is no box.
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].title, "提示：");
        EXPECT_EQ(boxes()[0].text, text);
    }
};

TEST_F(f_readhce, reads_track_2_from_the_port_that_the_option_names) {
    pty_port port;
    ASSERT_TRUE(port.ok());
    set_option(reader_row, "1", "COM3");
    map_port("COM3", port.device());
    // Track 2 is what stands between ';' and the next '?'. Track 1, from '%' to its own '?', and
    // the line end are dropped.
    ASSERT_TRUE(port.send("%B6225880012345678^LI/SI^2512?;6225880012345678=2512?\r\n"));
    EXPECT_EQ(fun.f_readhce(), "6225880012345678=2512");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(f_readhce, a_null_port_is_com1) {
    pty_port port;
    ASSERT_TRUE(port.ok());
    set_option(reader_row, "1", rt::value());
    map_port("COM1", port.device());
    ASSERT_TRUE(port.send(";123456=1?\r"));
    EXPECT_EQ(fun.f_readhce(), "123456=1");
}

TEST_F(f_readhce, without_a_port_asks_for_one) {
    EXPECT_EQ(fun.f_readhce(), "");
    expect_box("请在后台系统维护中,设置端口号!!!");
    clear_boxes();
    // A port name of spaces only counts as no port.
    set_option(reader_row, "1", "  ");
    EXPECT_EQ(fun.f_readhce(), "");
    expect_box("请在后台系统维护中,设置端口号!!!");
}

TEST_F(f_readhce, an_absent_reader_reports_the_open_error) {
    set_option(reader_row, "1", "COM2");
    map_port("COM2", path("no-such-port"));
    EXPECT_EQ(fun.f_readhce(), "");
    expect_box("打开磁卡读写机出错，错误代码 2 !!!");
}

TEST_F(f_readhce, garbage_from_the_reader_reports_the_read_error) {
    pty_port port;
    ASSERT_TRUE(port.ok());
    set_option(reader_row, "1", "COM4");
    map_port("COM4", port.device());
    // Both marks occur here, but no '?' follows a ';', so no track can be cut out.
    ASSERT_TRUE(port.send("\x15\x02?;;=zz\r\n"));
    EXPECT_EQ(fun.f_readhce(), "");
    expect_box("读磁卡出错，错误代码 -2 !!!");
}

using f_playsound = services_fixture;

TEST_F(f_playsound, returns_at_once_for_a_file_that_does_not_exist) {
    const auto start = std::chrono::steady_clock::now();
    fun.f_playsound(path("missing.wav"));
    fun.f_playsound("-q");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(boxes().empty());
}

}  // namespace
