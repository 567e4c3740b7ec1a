// What a slip gets from the receipt printer: the port the site's setting
// names (none while it is off), the slip's lines appended to the port as GBK
// text ended by CRLF (a character GBK lacks as "?"), a port that is not
// there taking nothing without a word, and the layout pieces counting a
// Chinese character as two columns. A busy port: slip_port_test.
#include "modules/base/slip/slip_printer.hpp"

#include <gtest/gtest.h>

#include "tests/base/site_fixture.hpp"

namespace {

class slip_printer_test : public site_fixture {};

TEST_F(slip_printer_test, the_port_is_the_settings_while_direct_printing_is_on) {
    make_demo_db();
    connect_sqlca();
    const auto set = [&](const char* on, const char* port) {
        ASSERT_EQ(other().execute("DELETE FROM sys_option WHERE name = '直接打印'"), 0) << other().sqlerrtext;
        if (on) {
            ASSERT_EQ(other().execute("INSERT INTO sys_option (name, xm01, xm02) VALUES ('直接打印', ?, ?)",
                                      {rt::value(on), port ? rt::value(port) : rt::value()}),
                      0)
                << other().sqlerrtext;
        }
    };
    struct setting {
        const char *on, *port;
        std::optional<std::string> expected;
    };
    for (const setting& s : {setting{nullptr, nullptr, std::nullopt}, setting{"0", "/dev/lp0", std::nullopt},
                             setting{"1", "/dev/lp0", "/dev/lp0"}, setting{"1", nullptr, ""}}) {
        SCOPED_TRACE(std::string(s.on ? s.on : "no row") + " " + (s.port ? s.port : "null"));
        set(s.on, s.port);
        EXPECT_EQ(base::direct_print_port(sqlca), s.expected);
        sqlca.rollback();
    }
    // A setting that cannot be read prints nothing.
    sqlca.disconnect();
    EXPECT_EQ(base::direct_print_port(sqlca), std::nullopt);
}

TEST_F(slip_printer_test, a_slip_is_appended_to_the_port_as_gbk_lines) {
    const std::string port = path("lpt1");
    ASSERT_TRUE(base::write_port(port, {"调拨单", "NO:1"}));
    // A second slip follows the first; a character GBK cannot hold prints as "?".
    ASSERT_TRUE(base::write_port(port, {"\xF0\x9F\x98\x80x", ""}));
    EXPECT_EQ(rt::read_file(port).value_or(""), "\xb5\xf7\xb2\xa6\xb5\xa5\r\nNO:1\r\n?x\r\n\r\n");
}

TEST_F(slip_printer_test, a_port_that_is_not_there_takes_nothing_and_says_nothing) {
    EXPECT_FALSE(base::write_port("", {"调拨单"}));
    EXPECT_FALSE(base::write_port(path("no such folder/lpt1"), {"调拨单"}));
    // The headless driver fails the test on any message shown.
}

TEST_F(slip_printer_test, layout_pieces_count_a_chinese_character_as_two_columns) {
    EXPECT_EQ(base::slip_width("调拨A"), 5);
    EXPECT_EQ(base::slip_field("调拨", 6), "调拨  ");
    EXPECT_EQ(base::slip_field("调拨单号", 6), "调拨单号");  // never cut
    EXPECT_EQ(base::slip_blanks(3), "   ");
    EXPECT_EQ(base::slip_blanks(0), "");
    EXPECT_EQ(base::slip_blanks(-2), "");

    std::vector<std::string> out;
    const std::string wide(25, 'a');
    // A piece per carriage return, one wider than the slip cut 20 characters at a time.
    // A piece per carriage return, one wider than the slip cut 20 characters at a time.
    base::append_remark_lines("一\r二" + std::string(42, 'b'), out);
    base::append_remark_lines(wide, out);
    EXPECT_EQ(out, (std::vector<std::string>{"一", "二" + std::string(19, 'b'), std::string(23, 'b'), wide}));
}

}  // namespace
