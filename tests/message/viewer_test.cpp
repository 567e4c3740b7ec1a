// The viewer's title by the message's sender (in any case, from any copy),
// an unknown number, the read-only form with its reply flag and deadline
// colour, and viewing that writes nothing.
#include <gtest/gtest.h>

#include "modules/message/w_message_display.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/message/message_site.hpp"

namespace message_test {
namespace {

// Each test gets its site from open_site() in SetUp and works the window through view(), which
// passes a copy's number as the open parameter and hands the open window to the checks.
class viewer : public site {
  protected:
    void SetUp() override { open_site(); }

    // The viewer on copy `bh` while `body` works it.
    void view(const std::string& bh, const std::function<void(w_message_display&)>& body) {
        EXPECT_TRUE(run<w_message_display>(
            "w_message_display", [&] { ui::open_with_parm("w_message_display", bh); }, body));
    }
};

TEST_P(viewer, the_title_tells_whether_the_user_sent_the_message) {
    // Each store_message call leaves two rows, the number given and the same number with R, so A1
    // brings A1R; E1 goes in as a single row.
    store_message("A1", {.sjr = "zhangsan", .fjr = "zhangsan"});  // to himself
    store_message("B1", {.sjr = "lisi", .fjr = "ZhangSan"});
    store_message("C1", {.sjr = "zhangsan", .fjr = "lisi"});
    store({.bh = "E1", .fjr = ""});
    struct row {
        const char* bh;
        const char* title;
    };
    // The title goes by fjr, compared without case, and not by the copy: B1R is lisi's copy but
    // reads as sent, because "ZhangSan" is the user. An empty sender reads as received, and X9,
    // which is not stored, opens with no row and a neutral title.
    for (const row& r : {row{"A1R", "\"发件箱\"沟通信息查看"}, row{"B1", "\"发件箱\"沟通信息查看"},
                         row{"B1R", "\"发件箱\"沟通信息查看"}, row{"C1R", "\"收件箱\"沟通信息查看"},
                         row{"E1", "\"收件箱\"沟通信息查看"}, row{"X9", "沟通信息查看"}}) {
        SCOPED_TRACE(r.bh);
        view(r.bh, [&](w_message_display& w) {
            EXPECT_EQ(w.title(), r.title);
            EXPECT_EQ(w.dw_1.row_count(), std::string(r.bh) == "X9" ? 0 : 1);
        });
    }
}

TEST_P(viewer, the_form_shows_the_message_and_takes_no_typing) {
    store_message("A1", {.sfhf = 1L, .hfqx = rt::value("20240110")});
    store_message("B1", {.sfhf = 0L});
    // The colour is packed in three bytes, 218 lowest, and marks the deadline of a message that
    // asks for no reply.
    constexpr std::int32_t grey = 218 + 256 * 208 + 65536 * 200;
    for (const char* bh : {"A1R", "B1R"}) {
        view(bh, [&](w_message_display& w) {
            const bool reply = std::string(bh) == "A1R";
            const int sfhf = w.dw_1.column_index("sfhf"), hfqx = w.dw_1.column_index("hfqx");
            EXPECT_EQ(w.dw_1.display_text(1, sfhf), reply ? "是" : "否");
            EXPECT_EQ(w.dw_1.display_text(1, hfqx), reply ? "2024-01-10" : "");
            EXPECT_EQ(w.dw_1.background(1, hfqx), reply ? 0xffffff : grey);
            EXPECT_EQ(w.dw_1.header_text("fjr_t"), "发 件 人：");
            for (const char* c : {"fjr", "zt", "nr", "sfhf", "hfqx", "bz"}) {
                ui.click_cell(w.dw_1, 1, c);
                EXPECT_FALSE(w.dw_1.cell_editable()) << c;
            }
            ui.press_key(ui::key::escape);
            EXPECT_FALSE(w.is_open());
        });
    }
    // A1 asks for a reply, so hfzt still 0 on both its copies shows that viewing is not taken for
    // answering.
    EXPECT_EQ(copies("bh, tag, hfzt"), (texts{"A1|O|0", "A1R|N|0", "B1|O|0", "B1R|N|0"}));
}

INSTANTIATE_TEST_SUITE_P(sqlite, viewer, testing::Values(backend::sqlite), dbtest::engine_name);

}  // namespace
}  // namespace message_test
