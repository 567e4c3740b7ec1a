// The date fields of the entry forms keep their dates as "yyyymmdd" text:
// each takes a date typed the usual ways, shows it as yyyy-mm-dd and stores
// it in its own form, and refuses what is no date with the item message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/tavrel/tavrel.hpp"
#include "runtime/dw/datawindow.hpp"

namespace {

using rt::value;

TEST(date_fields, every_entry_form_s_date_takes_a_typed_date_and_stores_it_as_yyyymmdd) {
    tavrel_register_classes();
    std::vector<std::string> boxes;
    rt::dw::set_item_error_reporter([&](const std::string& t) { boxes.push_back(t); });
    const std::pair<const char*, const char*> fields[] = {
        {"dw_tbdj_add", "jsrq"},       {"dw_tbdj_add", "tbrq"},       {"dw_dcdj_add", "dcrq"},
        {"dw_giftdesk_dcadd", "riqi"}, {"dw_giftdesk_jhadd", "riqi"}, {"dw_order_add", "riqi"},
        {"dw_order_add", "yqdhr"},     {"dw_thgl_add", "riqi"},       {"dw_dhgl_add", "riqi"},
    };
    for (const auto& [object, column] : fields) {
        SCOPED_TRACE(std::string(object) + "." + column);
        rt::dw::datawindow dw;
        ASSERT_EQ(dw.set_dataobject(object), 1);
        dw.insert_row(0);
        ASSERT_EQ(dw.set_row(1), 1);
        ASSERT_EQ(dw.set_column(column), 1);
        for (const char* typed : {"2026-12-19", "2026/12/19", "2026.12.19"}) {
            dw.set_item(1, column, value("20260101"));
            dw.type_text(typed);
            EXPECT_EQ(dw.accept_text(), 1) << typed;
            EXPECT_EQ(dw.get_item(1, column), value("20261219")) << typed;
        }
        EXPECT_EQ(dw.display_text(1, dw.column_index(column)), "2026-12-19");
        const std::size_t before = boxes.size();
        dw.type_text("2026-2-30");
        EXPECT_EQ(dw.accept_text(), -1);
        EXPECT_EQ(dw.get_item(1, column), value("20261219"));
        EXPECT_EQ(boxes.size(), before + 1);
    }
    rt::dw::set_item_error_reporter(nullptr);
}

}  // namespace
