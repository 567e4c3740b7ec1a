// The gift transfer slip on the port, byte for byte against golden/ (GBK,
// CR LF): two copies from the print button of a stored document, two after a
// save answered Yes, none when printing is off; and the layout's edges: the
// route centred or not, a line left out for a null, values running past their
// columns, the remark in pieces and slices.
#include "modules/giftdesk/transfer/zpdc_slip.hpp"

#include <gtest/gtest.h>

#include "runtime/core/files.hpp"
#include "tests/giftdesk/transfer/zpdc_site.hpp"

namespace zpdc {
namespace {

class zpdc_slip : public site {
  protected:
    void direct_printing(const value& on) {
        exec("DELETE FROM sys_option WHERE name = ?", {"直接打印"});
        exec("INSERT INTO sys_option (name, xm01, xm02) VALUES (?, ?, ?)", {"直接打印", on, port()});
    }
    std::string port() const { return folder + "/lpt1"; }
    std::string printed() const { return rt::read_file(port()).value_or(""); }
    static std::string golden(const std::string& name) {
        const auto bytes = rt::read_file(std::string(TAVREL_SOURCE_DIR) + "/tests/giftdesk/golden/" + name);
        EXPECT_TRUE(bytes) << name;
        return bytes.value_or("");
    }
};

TEST_P(zpdc_slip, the_print_button_prints_two_copies_byte_for_byte) {
    exec(
        "INSERT INTO kc_zpdc (dcbh, dcck, drck, amount, riqi, jsr, shy, bz) VALUES ('00000101000009', '001', "
        "'002', 99, '20261201', '张三', '王五', ?)",
        {std::string("店庆活动用\r\n") + "一二三四五六七八九十一二三四五六七八九十一二三四五"});
    exec(
        "INSERT INTO kc_zpdcmx (mxbh, dcbh, sphh, name, size, amount) VALUES "
        "('L1', '00000101000009', 'Z1001', '保温杯', '500ML', 2), "
        "('L2', '00000101000009', 'Z2001', '七个字的赠品名', '均码', 2.5), "
        "('L3', '00000101000009', NULL, NULL, NULL, NULL)");
    for (const value& off : {value("0"), value()}) {
        direct_printing(off);
        run(
            "see", [&](w_giftdesk_zpdc& w) { ui.click(w.cb_print); }, "", "00000101000009");
        EXPECT_FALSE(rt::file_exists(port()));
    }
    direct_printing("");  // an empty switch is on
    run(
        "see", [&](w_giftdesk_zpdc& w) { ui.click(w.cb_print); }, "", "00000101000009");
    EXPECT_EQ(printed(), golden("zpdc_worked.slip") + golden("zpdc_worked.slip"));
}

TEST_P(zpdc_slip, yes_to_the_question_after_a_save_prints_two_slips) {
    direct_printing("1");
    run("add", [&](w_giftdesk_zpdc& w) {
        fill(w, {"ZP0001"});
        save_with_file(w, "001ZP00200000101000002", 1);
    });
    const std::string both = printed();
    ASSERT_EQ(both.size() % 2, 0u);
    EXPECT_EQ(both.substr(0, both.size() / 2), both.substr(both.size() / 2));
    EXPECT_NE(both.find("NO:00000101000002"), std::string::npos);
}

TEST_P(zpdc_slip, the_layout_at_its_edges) {
    rt::dw::datastore header("dw_giftdesk_dcadd"), lines("dw_giftdesk_dcmxadd");
    const long h = header.insert_row(0);
    struct edge {
        const char* column;
        value v;
        std::size_t line;  // 0-based line of the slip
        std::string expect;
    };
    const std::string twenty = "abcdefghijabcdefghij";
    const edge edges[] = {
        {"dcck", value("0"), 1, std::string(10, ' ') + "调拔：0 店 至 002 店"},   // 20 bytes
        {"dcck", value("00"), 1, std::string(9, ' ') + "调拔：00 店 至 002 店"},  // 21
        {"dcck", value(std::string(22, '1')), 1, "调拔：" + std::string(22, '1') + " 店 至 002 店"},  // 41
        {"jsr", value("一二三四五六七八九"), 8, "经手人:一二三四五六七八九送货员:"},
        {"bz", value(twenty + twenty + "0123456789"), 10, twenty},
        {"bz", value(twenty + twenty + "0123456789"), 11, twenty + "0123456789"},
        {"bz", value(twenty + twenty), 10, twenty + twenty},
        {"bz", value("a\r\nb"), 11, "\nb"},
        {"bz", value("\ra\r"), 10, ""},
        {"bz", value("\ra\r"), 12, std::string(40, ' ')},
    };
    for (const edge& e : edges) {
        SCOPED_TRACE(e.column + std::string("=") + e.v.string_or("~"));
        header.set_item(h, "dcbh", "00000101000001");
        header.set_item(h, "dcck", "001");
        header.set_item(h, "drck", "002");
        header.set_item(h, "riqi", "20261201");
        header.set_item(h, "jsr", value());
        header.set_item(h, "bz", value());
        header.set_item(h, e.column, e.v);
        const texts out = giftdesk::zpdc_slip_text(header, h, lines);
        ASSERT_GT(out.size(), e.line);
        EXPECT_EQ(out[e.line], e.expect);
    }
    // A null number leaves out the line of number and date; the total of no
    // lines is 0 and ends at column 38.
    header.set_item(h, "bz", value());
    header.set_item(h, "dcbh", value());
    const texts out = giftdesk::zpdc_slip_text(header, h, lines);
    ASSERT_EQ(out.size(), 15u);
    EXPECT_EQ(out[3], std::string(40, '='));
    EXPECT_EQ(out[6], "合计:" + std::string(32, ' ') + "0");
}

INSTANTIATE_TEST_SUITE_P(sqlite, zpdc_slip, testing::Values(dbtest::backend::sqlite), dbtest::engine_name);

}  // namespace
}  // namespace zpdc
