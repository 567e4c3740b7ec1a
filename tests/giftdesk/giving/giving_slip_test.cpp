// The gift slip on the port, byte for byte against golden/ (GBK, CR LF),
// printed after a save answered Yes, and not when printing is off; and the
// layout's edges: values at and past their 15 columns, nulls, the centred
// store and phone, the remark in pieces and slices.
#include <gtest/gtest.h>

#include "modules/giftdesk/giving/zpzs_slip.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "tests/giftdesk/giving/giving_site.hpp"

namespace giving {
namespace {

class slip : public site {
  protected:
    void direct_printing(const value& on) {
        exec("DELETE FROM sys_option WHERE name = ?", {"直接打印"});
        exec("INSERT INTO sys_option (name, xm01, xm02) VALUES (?, ?, ?)", {"直接打印", on, port()});
    }
    std::string port() const { return folder + "/lpt1"; }
    std::string printed() const { return rt::read_file(port()).value_or(""); }
    // The worked giving: two cups scanned, two and a half bags typed, a
    // remark of two pieces, the second wider than the slip.
    void give(int print) {
        run([&](w_giftdesk_sale& w) {
            fill(w, {"ZP0001", "ZP0001"});
            w.dw_2.set_item(
                1, "bz",
                "会员日\r" + std::string("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十"));
            ui.click(w.cb_add);
            ui.type_cell(w.dw_1, 2, "barcode", "ZP0002");
            ui.type_cell(w.dw_1, 2, "amount", "2.5");
            save(w, print);
        });
    }
};

TEST_P(slip, yes_after_a_save_prints_the_slip_byte_for_byte) {
    make_folder("slip");
    rt::clock_override at(rt::datetime{rt::date{2026, 12, 1}, rt::time_of_day{10, 0, 0}});
    for (const value& off : {value("0"), value()}) {
        direct_printing(off);
        give(1);
        EXPECT_FALSE(rt::file_exists(port()));
    }
    direct_printing("1");
    give(2);
    EXPECT_FALSE(rt::file_exists(port()));
    direct_printing("");  // an empty switch is on
    give(1);
    const auto golden =
        rt::read_file(std::string(TAVREL_SOURCE_DIR) + "/tests/giftdesk/golden/zpzs_worked.slip");
    ASSERT_TRUE(golden);
    EXPECT_EQ(printed(), *golden);
}

TEST_P(slip, the_layout_at_its_edges) {
    rt::dw::datastore header("dw_zpzs_add"), lines("dw_zpzs_add_spxx");
    const long h = header.insert_row(0);
    header.set_item(h, "zsrq", "20261201");
    const long l = lines.insert_row(0);
    lines.set_item(l, "amount", value(rt::decimal(3)));
    const std::string fifteen = "ABCDEFGHIJKLMNO";
    struct edge {
        const char* what;
        std::function<void()> set;
        std::size_t line;  // 0-based line of the slip
        std::string expect;
    };
    const edge edges[] = {
        {"no phone", [] {}, 2, std::string(20, ' ')},
        {"a member of no name", [] {}, 7, "会员卡号:" + std::string(15, ' ') + "客户姓名:"},
        {"a line of nulls", [&] { lines.set_item(l, "amount", value()); }, 10,
         "规格:" + std::string(15, ' ') + "    数量:0"},
        {"a card of 15", [&] { header.set_item(h, "cardno", fifteen); }, 7,
         "会员卡号:" + fifteen + "客户姓名:"},
        {"a store of 39 bytes", [&] { gs_company = std::string(39, 'x'); }, 1, std::string(39, 'x')},
        {"a store of 38 bytes", [&] { gs_company = std::string(38, 'x'); }, 1, " " + std::string(38, 'x')},
        {"a letter, CR, LF, a letter", [&] { header.set_item(h, "bz", "a\r\nb"); }, 13, "\nb"},
        {"100 letters", [&] { header.set_item(h, "bz", std::string(100, 'q')); }, 14, std::string(20, 'q')},
        {"100 letters, the rest", [&] { header.set_item(h, "bz", std::string(100, 'q')); }, 14 + 1,
         std::string(40, 'q')},
    };
    for (const edge& e : edges) {
        SCOPED_TRACE(e.what);
        gs_company = "岚川服饰一店";
        for (const char* c : {"cardno", "khxm", "bz"}) header.set_item(h, c, value());
        lines.set_item(l, "amount", value(rt::decimal(3)));
        e.set();
        const auto out = giftdesk::zpzs_slip_text(header, h, lines, "");
        ASSERT_GT(out.size(), e.line);
        EXPECT_EQ(out[e.line], e.expect);
    }
    // No remark: the rule, then the blank line before the signature.
    header.set_item(h, "bz", value());
    const auto plain = giftdesk::zpzs_slip_text(header, h, lines, "");
    EXPECT_EQ(plain.size(), 9u + 2 + 1 + 8);
    EXPECT_EQ(plain[11], std::string(40, '='));
    EXPECT_EQ(plain[12], std::string(40, ' '));
}

INSTANTIATE_TEST_SUITE_P(engines, slip, engines);

}  // namespace
}  // namespace giving
