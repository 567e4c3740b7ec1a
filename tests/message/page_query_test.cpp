// The message page's query bar on both engines: each box and list as a
// condition, typed wildcards, quotes, blanks and "AND" kept as typed and
// bound, the date ranges (the first date alone is one day, the last alone is
// none), the flags matching 0 but not null, and the opener's condition
// dropped by the first query.
#include <gtest/gtest.h>

#include "modules/message/uo_message.hpp"
#include "runtime/dw/registry.hpp"
#include "tests/message/message_site.hpp"
#include "tests/support/main_menu.hpp"

namespace message_test {
namespace {

// Runs the message page's query bar against three stored messages that differ in each field the
// bar can ask for. open_page() opens the page through the main menu, with an optional condition
// stored in the menu entry, and found() reduces the list to sender copies so a message counts
// once. The first test reuses one page for a table of queries, so it resets the whole bar between
// rows; the second follows the opener's condition from opening to the first query.
class page_query : public site {
  protected:
    // M1 has a reply asked and given. M2 asks for none and carries a percent sign, an underscore
    // and a quote. M3 has a null reply flag, AND as its subject and a blank in a name. What a
    // message leaves out comes from the defaults of copy, so M2 and M3 both have hfzt 0.
    void SetUp() override {
        if (!open_site()) return;
        store_message("M1", {.sjr = "lisi",
                             .fjr = "zhangsan",
                             .sfhf = 1L,
                             .hfzt = 1L,
                             .zt = "春季补货",
                             .rq = "20240105",
                             .hfrq = rt::value("20240106")});
        store_message("M2", {.sjr = "wangwu",
                             .fjr = "lisi",
                             .sfhf = 0L,
                             .zt = "50%折扣_活动",
                             .rq = "20240110",
                             .zrr = "O'Neil"});
        store_message("M3", {.sjr = "zhaoliu",
                             .fjr = "admin",
                             .sfhf = rt::value(),
                             .zt = "AND",
                             .rq = "20240120",
                             .zrr = "李 四"});
        // Must follow open_site(), which signs zhangsan in with another status and would overwrite
        // this one.
        gs_userstatus = "超级用户";
    }
    uo_message& open_page(const std::string& where = "") {
        // The condition is stored in the menu entry before the page is opened from it, as the page
        // receives it through the menu and not from the test.
        exec("UPDATE sys_menu SET parm = ? WHERE objectname = 'uo_message'", {where});
        w_tavro_main* main = nullptr;
        auto* page = dynamic_cast<uo_message*>(main_menu::open_from_menu(ui, main, "内部消息"));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // The messages (by the number of the sender copy) the list holds.
    static texts found(uo_message& page) {
        texts out;
        for (long r = 1; r <= page.dw_1.row_count(); ++r) {
            std::string bh = page.dw_1.get_item(r, "bh").string_or("");
            // Each message is stored as two copies that share the searched fields, so a query
            // finds both; the one ending in R is dropped.
            if (bh.back() != 'R') out.push_back(bh);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_P(page_query, each_part_of_the_bar_is_one_bound_condition) {
    auto& page = open_page();
    EXPECT_EQ(page.dw_1.row_count(), 0);  // nothing until the first query
    struct row {
        const char* name;
        std::vector<std::pair<ui::single_line_edit*, const char*>> typed;
        const char* reply;  // ddlb_1
        const char* state;  // ddlb_2
        texts found;
    };
    // Text boxes match part of a value whatever its case, so LIS finds lisi. In "0%_" the signs
    // work as wildcards: the subject 50%折扣_活动 has a 0 followed by more characters, though not that
    // literal text. Dates compare as text: the dash in "2024-01-1" sorts before the digit in
    // "20240105", so the stored dates lie above that upper bound and nothing is found. Answering 否
    // finds M2 with its 0 but not M3 with its null.
    const row rows[] = {
        {"nothing", {}, "全部", "全部", {"M1", "M2", "M3"}},
        {"recipient", {{&page.sle_6, "LIS"}}, "全部", "全部", {"M1"}},
        {"first send date alone", {{&page.sle_1, "20240110"}}, "全部", "全部", {"M2"}},
        {"both send dates",
         {{&page.sle_1, "20240105"}, {&page.sle_2, "20240110"}},
         "全部",
         "全部",
         {"M1", "M2"}},
        {"last send date alone", {{&page.sle_2, "20240105"}}, "全部", "全部", {"M1", "M2", "M3"}},
        {"dates the wrong way", {{&page.sle_1, "20240120"}, {&page.sle_2, "20240101"}}, "全部", "全部", {}},
        {"a date in another form, as text",
         {{&page.sle_1, "2024-01-06"}, {&page.sle_2, "2024-01-1"}},
         "全部",
         "全部",
         {}},
        {"typed wildcards", {{&page.sle_3, "0%_"}}, "全部", "全部", {"M2"}},
        {"AND as a subject", {{&page.sle_3, "AND"}}, "全部", "全部", {"M3"}},
        {"a quote", {{&page.sle_5, "O'N"}}, "全部", "全部", {"M2"}},
        {"blanks", {{&page.sle_5, " "}}, "全部", "全部", {"M3"}},
        {"sender", {{&page.sle_4, "adm"}}, "全部", "全部", {"M3"}},
        {"reply asked", {}, "是", "全部", {"M1"}},
        {"no reply asked, not null", {}, "否", "全部", {"M2"}},
        {"answered", {}, "全部", "已回复", {"M1"}},
        {"not answered", {}, "全部", "未回复", {"M2", "M3"}},
        {"reply date", {{&page.sle_7, "20240106"}}, "全部", "全部", {"M1"}},
        {"reply dates", {{&page.sle_7, "20240101"}, {&page.sle_8, "20240105"}}, "全部", "全部", {}},
        {"together", {{&page.sle_6, "lisi"}, {&page.sle_4, "zhang"}}, "是", "已回复", {"M1"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The page stays open across the rows, so text left in any of the eight boxes would narrow
        // the next query.
        for (ui::single_line_edit* sle : {&page.sle_1, &page.sle_2, &page.sle_3, &page.sle_4, &page.sle_5,
                                          &page.sle_6, &page.sle_7, &page.sle_8})
            sle->set_text("");
        for (const auto& [sle, text] : r.typed) ui.type(*sle, text, true);
        // Both lists are set for each row, 全部 included, so a choice made by an earlier row does
        // not carry over.
        ui.select_item(page.ddlb_1, r.reply);
        ui.select_item(page.ddlb_2, r.state);
        ui.click(page.cb_query);
        EXPECT_EQ(found(page), r.found);
        // After a query the list's select is again the text kept in iw_syntax, so conditions do
        // not pile up from one row to the next.
        EXPECT_EQ(page.dw_1.sql_select(), page.iw_syntax);
    }
}

TEST_P(page_query, the_first_query_drops_the_openers_condition) {
    auto& page = open_page("fjr = 'admin'");
    // iw_syntax holds the list's plain select as registered, without the opener's condition; that
    // is why a query built from it loses the condition.
    EXPECT_EQ(page.iw_syntax, rt::dw::find_object("dw_message_brow")->select);
    // Reading the list directly, without the query button, still applies the opener's condition,
    // and M3 is the one message sent by admin.
    page.dw_1.retrieve();
    EXPECT_EQ(found(page), (texts{"M3"}));
    // The bar is empty here, so the query adds no condition of its own and all three messages
    // return.
    ui.click(page.cb_query);
    EXPECT_EQ(found(page), (texts{"M1", "M2", "M3"}));
}

// Wildcards, quotes, text comparison and nulls have to give the same result on both engines, so
// one table of expectations serves them.
INSTANTIATE_TEST_SUITE_P(engines, page_query, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace message_test
