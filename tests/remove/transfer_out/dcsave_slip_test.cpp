// The transfer slip: the worked document byte for byte in GBK on the port,
// the switch, and the rules of widths, unset values and remark lines.
#include <gtest/gtest.h>

#include "modules/remove/transfer_out/dcdj_slip.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "tests/remove/transfer_out/dcsave_fixture.hpp"

namespace dcsave {
namespace {

using remove_lib::dcdj_slip;

// The expected texts rest on two sources: goods rows put into kc_spxx, which name the sizes, and
// panes filled in memory, which hold the document. Nothing is saved through the window, so each
// test sets up its own panes and, to print, its own sys_option row.
class dcsave_slip_test : public save_fixture {
  protected:
    void SetUp() override {
        save_fixture::SetUp();
        // A return inside the base SetUp does not end this one, so a skipped or failed set-up has
        // to be caught here before the inserts run.
        if (IsSkipped() || HasFailure()) return;
        port = folder + "/lpt1";
        // Store 01 keeps the two goods of the document with their size names.
        exec(
            "INSERT INTO kc_spxx (code, ckdm, barcode, sphh, xh01, xh02, xh03, xh04) VALUES "
            "('00000001900001', "
            "'01', 'B1', 'T1001', 'S', 'M', 'L', 'XL')");
        exec(
            "INSERT INTO kc_spxx (code, ckdm, barcode, sphh, xh01, xh02, xh03, xh04) VALUES "
            "('00000001900002', "
            "'01', 'B2', 'K2002', '34', '35', '36', 'XL')");
    }
    // Replaces the switch row, so it can be called repeatedly in one test. The path is taken from
    // port at the time of the call: change port first, then call this.
    void direct_printing(value on) {
        exec("DELETE FROM sys_option WHERE name = '直接打印'");
        exec("INSERT INTO sys_option (name, xm01, xm02) VALUES ('直接打印', ?, ?)", {on, port});
    }
    // The worked document: AB123456000003 of 2024-05-01 from 01 to 05.
    void worked(panes& p) {
        p.header.insert_row(0);
        for (auto [c, v] : {std::pair{"dcbh", "AB123456000003"},
                            {"dcdh", "01"},
                            {"jsdh", "05"},
                            {"dcrq", "20240501"},
                            {"jsr", "张三"},
                            {"shy", "李四"},
                            {"bz", "轻拿轻放"}})
            p.header.set_item(1, c, v);
        // The amounts agree with the size rows below: 2 + 1 + 2 = 5 for B1 and 3 for B2, 8 in all.
        long l = p.line("B1", 5);
        p.lines.set_item(l, "sphh", "T1001");
        p.lines.set_item(l, "brand", "ABC");
        l = p.line("B2", 3);
        p.lines.set_item(l, "sphh", "K2002");
        p.lines.set_item(l, "brand", "XYZ");
        p.size_row("B1", "红色", {2, 1}, "01");
        p.size_row("B1", "白色", {0, 2}, "01");
        // A slot's position picks the size name: the 3 stands in slot 4, and xh04 of B2 is XL,
        // hence "蓝色 XL 3" on the slip.
        p.size_row("B2", "蓝色", {0, 0, 0, 3}, "01");
    }
    // With never_saved true the size rows are matched without mxbh, which worked() leaves unset;
    // with false they are matched by it. The call also narrows p.sizes, so edit rows by number
    // before calling.
    std::vector<std::string> slip(panes& p, bool never_saved = true) {
        return dcdj_slip(sqlca, p.header, 1, p.lines, p.sizes, never_saved).text();
    }
    std::string port;
};

// A body row is goods number 15 columns, brand 8, colour 8, size 6, then the quantity: 15 + 8 + 8
// + 6 + 1 = 38. A Chinese character takes two columns, so 红色 is followed by four spaces.
const char* const worked_slip[] = {
    "              调 拔 单 据",
    "          调拔：01 店 至 05 店",
    "                                        ",
    "NO:AB123456000003        日期:2024-05-01",
    "========================================",
    "     货  号    品牌     颜色  尺码  数量",
    "T1001          ABC     红色    S     2",
    "T1001          ABC     红色    M     1",
    "T1001          ABC     白色    M     2",
    "K2002          XYZ     蓝色    XL    3",
    "========================================",
    "合计:                                8",
    "经手人:张三            送货员:李四",
    "========================================",
    "轻拿轻放",
};

TEST_P(dcsave_slip_test, two_copies_of_the_worked_document_reach_the_port_in_gbk) {
    panes p(sqlca);
    worked(p);
    std::string one;
    for (const char* l : worked_slip) one += *rt::to_gbk(l) + "\r\n";
    // Six blank rows of 40 columns end each copy; with the 15 lines above they make the 21 widths
    // checked below.
    for (int i = 0; i < 6; ++i) one += std::string(40, ' ') + "\r\n";
    // Direct printing off, or not configured: nothing is opened.
    for (value off : {value("0"), value()}) {
        // The off cases must come before the first real print, because the check is that the port
        // file does not exist yet.
        direct_printing(off);
        dcdj_slip(sqlca, p.header, 1, p.lines, p.sizes, true).print();
        EXPECT_FALSE(rt::file_exists(port));
    }
    direct_printing("1");
    dcdj_slip(sqlca, p.header, 1, p.lines, p.sizes, true).print();
    dcdj_slip(sqlca, p.header, 1, p.lines, p.sizes, true).print();
    // The second copy is added after the first, and it is complete although the first print left
    // the size pane narrowed.
    EXPECT_EQ(rt::read_file(port).value_or(""), one + one);
    // The widths in columns.
    const std::vector<std::string> lines = slip(p);
    std::vector<std::int64_t> widths;
    for (const std::string& l : lines) widths.push_back(dcdj_slip::width(l));
    EXPECT_EQ(widths, (std::vector<std::int64_t>{25, 30, 40, 40, 40, 40, 38, 38, 38, 38, 40,
                                                 38, 34, 40, 8,  40, 40, 40, 40, 40, 40}));
    // The size pane is left on the last line's rows.
    EXPECT_EQ(p.sizes.row_count(), 1);
    // A port that cannot be opened takes nothing, silently.
    port = folder + "/no-such-folder/lpt1";
    direct_printing("1");
    dcdj_slip(sqlca, p.header, 1, p.lines, p.sizes, true).print();
    EXPECT_FALSE(rt::file_exists(port));
}

TEST_P(dcsave_slip_test, unset_values_long_fields_and_remark_lines) {
    struct slip_case {
        const char* what;
        std::function<void(panes&)> edit;
        std::vector<std::string> expect;   // lines from the first of the body on
        std::vector<std::string> missing;  // lines that are not there
    };
    // The character is several bytes long in UTF-8, so it is appended in a loop. The remark is 50
    // characters but 100 columns wide, and comes out as 20, 20 and 10 characters; the ASCII one,
    // 50 columns wide, comes out as 20 and 30.
    std::string chinese50, ascii50(50, 'a');
    for (int i = 0; i < 50; ++i) chinese50 += "轻";
    const slip_case cases[] = {
        {"no receiving store, no number",
         [](panes& p) {
             p.header.set_item(1, "jsdh", value());
             p.header.set_item(1, "dcbh", value());
         },
         {},
         {"          调拔：01 店 至 05 店", "NO:AB123456000003        日期:2024-05-01"}},
        {"a colour without value: no line, still counted",
         [](panes& p) { p.sizes.set_item(3, "color", value()); },
         {"合计:                                8"},
         {"K2002          XYZ     蓝色    XL    3"}},
        {"a goods number of 15 columns and a brand of 8",
         [](panes& p) {
             // Both values fill their fields exactly, so number, brand and colour print with no
             // space between them.
             p.lines.set_item(2, "sphh", "K20021234567890");
             p.lines.set_item(2, "brand", "四个汉字");
         },
         {"K20021234567890四个汉字蓝色    XL    3"},
         {}},
        {"no handler and no delivery person",
         [](panes& p) {
             // The handler's field keeps its 16 columns when unset, so the second label stays
             // where it is.
             p.header.set_item(1, "jsr", value());
             p.header.set_item(1, "shy", value());
         },
         {"经手人:                送货员:"},
         {}},
        {"remark lines",
         [](panes& p) { p.header.set_item(1, "bz", "\r甲\r\n乙\r"); },
         {"", "甲", "\n乙"},
         {}},
        {"a remark of 50 Chinese characters",
         [chinese50](panes& p) { p.header.set_item(1, "bz", chinese50); },
         {rt::left(chinese50, 20), rt::left(chinese50, 20), rt::left(chinese50, 10)},
         {}},
        {"a remark of 50 ASCII characters",
         [ascii50](panes& p) { p.header.set_item(1, "bz", ascii50); },
         {std::string(20, 'a'), std::string(30, 'a')},
         {}},
        {"no quantities",
         [](panes& p) {
             // Null and zero slots alike give no line. The total becomes 0 although the goods
             // lines still say 5 and 3, so it is summed from the size rows.
             for (long r = 1; r <= 3; ++r)
                 for (int n = 1; n <= 4; ++n) p.sizes.set_item(r, base::slot(n), n % 2 ? value() : value(0));
         },
         {"     货  号    品牌     颜色  尺码  数量",
          "========================================", "合计:                                0"},
         {}},
    };
    for (const slip_case& c : cases) {
        SCOPED_TRACE(c.what);
        panes p(sqlca);
        worked(p);
        c.edit(p);
        const std::vector<std::string> lines = slip(p);
        // The expected lines must follow one another without a gap. An empty list matches at the
        // start, which leaves only the missing lines to be checked.
        auto at = std::search(lines.begin(), lines.end(), c.expect.begin(), c.expect.end());
        EXPECT_NE(at, lines.end()) << testing::PrintToString(lines);
        for (const std::string& m : c.missing)
            EXPECT_EQ(std::find(lines.begin(), lines.end(), m), lines.end()) << m;
    }
    // A saved document finds its size rows by the line's number.
    panes p(sqlca);
    worked(p);
    p.lines.set_item(1, "mxbh", "M1");
    p.lines.set_item(2, "mxbh", "M2");
    // Row 2, the white one, gets no mxbh on purpose and so belongs to no line.
    p.sizes.set_item(1, "mxbh", "M1");
    p.sizes.set_item(3, "mxbh", "M2");
    const std::vector<std::string> lines = slip(p, false);
    // Only red S and red M remain for T1001.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("T1001"); }),
              2);
    // Without the white row's 2 the total is 2 + 1 + 3 = 6.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "合计:                                6"), lines.end());
}

// TEST_P cases run only when the suite is instantiated, so a new parameterised suite needs its own
// such line.
TAVREL_BOTH_ENGINES(dcsave_slip_test);

}  // namespace
}  // namespace dcsave
