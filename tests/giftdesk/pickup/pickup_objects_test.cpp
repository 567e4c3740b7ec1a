// The library's object over the pickup notes: every note with its seven
// columns as labelled drop-down fields, written back by the note's number.
#include <gtest/gtest.h>

#include "modules/base/main/register.hpp"
#include "modules/giftdesk/register.hpp"
#include "runtime/dw/datastore.hpp"
#include "tests/support/engine_site.hpp"

namespace {

using rt::value;

// Without the demo database SetUp stops before the classes are registered, so open_demo() has to
// come first and nothing after it may be assumed when it returns false.
class pickup_objects : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_demo()) return;
        base::register_classes();
        giftdesk::register_classes();
        open_other();
    }
};

TEST_P(pickup_objects, dw_thgl_query_reads_every_note_and_writes_by_its_number) {
    rt::dw::datastore ds("dw_thgl_query");
    ASSERT_EQ(ds.dataobject(), "dw_thgl_query");
    const auto& d = ds.definition();
    EXPECT_EQ(d.style, rt::dw::presentation::freeform);
    std::vector<std::string> names, labels;
    // Display and data column are the same pbc_cmnt, so the text picked from a list is itself what
    // the note stores, with no code behind it.
    for (const auto& c : d.columns) {
        names.push_back(c.name);
        labels.push_back(c.header);
        EXPECT_EQ(c.edit.dddw_name, "dw_alone_record") << c.name;
        EXPECT_EQ(c.edit.display_column, "pbc_cmnt");
        EXPECT_EQ(c.edit.data_column, "pbc_cmnt");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"thdh", "ckdm", "sfmd", "jsr", "czy", "riqi", "dcbh"}));
    EXPECT_EQ(labels, (std::vector<std::string>{"提货单号：", "店    号：", "始发地目的地：", "经 手 人：",
                                                "操 作 员：", "日    期：", "调出编号："}));
    ds.set_transaction(sqlca);
    ASSERT_EQ(ds.retrieve(), count("kc_thgl"));
    // With a single note, a write that ignored the number could not be told from a correct one.
    ASSERT_GT(ds.row_count(), 1);
    ds.set_item(1, "czy", value("李四"));
    ASSERT_EQ(ds.update(), 1);
    ASSERT_EQ(sqlca.commit(), 0);
    // The number is read back from row 1, so the check follows whichever note retrieve() put
    // first.
    EXPECT_EQ(query("SELECT czy FROM kc_thgl WHERE thdh = ?", {ds.get_item(1, "thdh")}), value("李四"));
    // The note just written and one other hold this name; a third would mean the write went beyond
    // its own note.
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_thgl WHERE czy = '李四'").long_or(0), 2);
}

INSTANTIATE_TEST_SUITE_P(sqlite, pickup_objects, testing::Values(dbtest::backend::sqlite),
                         dbtest::engine_name);

}  // namespace
