// The transfer queries' statements on both engines: the goods query with
// patterns, quotes and a date range, the goods query over both directions
// with its size pane, and the documents search of either view (documents
// without lines found, a document of several matching lines listed once).
#include <gtest/gtest.h>

#include "tests/remove/queries/query_fixture.hpp"
#include "tests/support/engine_site.hpp"

namespace query {
namespace {

using dbtest::backend;

class query_engines : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_demo([](rt::db::transaction& tx) { fill_transfers(tx); })) return;
        base::register_classes();
        remove_lib::register_classes();
        gs_ckdm = "001";
    }
    template <class W>
    void run(const char* class_name, const std::function<void(W&)>& body) {
        store_site::run_query_window(ui, class_name, body);
    }
};

TEST_P(query_engines, goods_lines_by_patterns_quotes_stores_and_dates) {
    run<w_goods_query>("w_dcsp_query", [&](w_goods_query& w) {
        struct typed {
            ui::control* field;
            const char* text;
            texts lines;
        };
        for (const typed& t :
             {typed{&w.sle_2, "X_", {"L2"}}, typed{&w.sle_2, "O'N", {"L5"}},
              typed{&w.sle_2, "tx", {"L1", "L4"}},  // LIKE ignores the case of letters
              typed{&w.sle_1, " 690100", {"L1", "L3"}}, typed{&w.ddlb_2, "002", {"L1", "L2"}},
              typed{&w.sle_3, "20240105", {"L1", "L2", "L4"}}}) {
            SCOPED_TRACE(t.text);
            ui.click(w.cb_clean);
            ui.type(*t.field, t.text);
            ui.click(w.cb_query);
            EXPECT_EQ(column(w.dw_1, "mxbh"), t.lines);
        }
        ui.click(w.cb_clean);
        ui.type(w.sle_3, "20240105");
        ui.type(w.sle_4, "20240107");
        ui.click(w.cb_query);
        EXPECT_EQ(column(w.dw_1, "mxbh"), (texts{"L1", "L2", "L4", "L5"}));
    });
}

// A backslash typed into the goods-number box is a character on both
// engines; "_" stays a wildcard.
TEST_P(query_engines, a_typed_backslash_is_a_character) {
    open_other();
    exec("UPDATE kc_dcsp SET sphh = ? WHERE mxbh = 'L4'", {"X\\_1"});
    run<w_goods_query>("w_dcsp_query", [&](w_goods_query& w) {
        for (const auto& [typed, lines] : {std::pair<const char*, texts>{"X\\_", {"L4"}},
                                           std::pair<const char*, texts>{"X_", {"L2", "L4"}}}) {
            SCOPED_TRACE(typed);
            ui.click(w.cb_clean);
            ui.type(w.sle_2, typed);
            ui.click(w.cb_query);
            EXPECT_EQ(column(w.dw_1, "mxbh"), lines);
        }
    });
}

TEST_P(query_engines, goods_lines_of_both_directions_with_their_sizes) {
    run<w_drdcsp_query>("w_drdcsp_query", [&](w_drdcsp_query& w) {
        ui.select_item(w.ddlb_1, "002");
        ui.click(w.cb_query);
        ASSERT_EQ(column(w.dw_1, "mxbh"), (texts{"M1"}));
        EXPECT_EQ(column(w.dw_3, "color"), (texts{"红色"}));
        EXPECT_EQ(w.dw_3.header_text("xh04_t"), "XL");
        ui.click(w.rb_2);
        ui.select_item(w.ddlb_1, "001");
        ui.type(w.sle_2, "TX");
        ui.click(w.cb_query);
        ASSERT_EQ(column(w.dw_1, "mxbh"), (texts{"L1"}));
        EXPECT_EQ(column(w.dw_3, "color"), (texts{"白色", "黑色"}));
    });
}

TEST_P(query_engines, documents_of_either_view) {
    run<w_drdc_query>("w_drdc_query", [&](w_drdc_query& w) {
        w.sle_1.set_text("20240105");
        ui.click(w.cb_query);
        EXPECT_EQ(column(w.dw_1, "dcbh"), (texts{"O1", "O4"}));
        w.sle_1.set_text("");
        ui.type(w.sle_4, "y_");
        ui.click(w.cb_query);
        EXPECT_EQ(column(w.dw_1, "dcbh"), (texts{"O1"}));
        EXPECT_EQ(column(w.dw_2, "mxbh"), (texts{"L1", "L2"}));
        w.sle_4.set_text("");
        ui.click(w.rb_2);
        EXPECT_EQ(column(w.dw_1, "drbh"), (texts{"I1", "I2", "I4"}));
        w.sle_4.set_text("NZ");
        ui.click(w.cb_query);
        EXPECT_EQ(column(w.dw_1, "drbh"), (texts{"I2"}));
        EXPECT_EQ(column(w.dw_2, "mxbh"), (texts{"M2", "M3"}));
    });
}

// Either view lists its documents by number, on every engine: a document
// that another computer changed meanwhile keeps its place (PostgreSQL reads
// a changed row after the others).
TEST_P(query_engines, either_view_lists_its_documents_by_number) {
    open_other();
    exec("UPDATE kc_drdj SET bz = ? WHERE drbh = 'I1'", {"改过"});
    exec("UPDATE kc_dcdj SET bz = ? WHERE dcbh = 'O1'", {"改过"});
    run<w_drdc_query>("w_drdc_query", [&](w_drdc_query& w) {
        w.sle_1.set_text("");  // every day
        ui.click(w.cb_query);
        EXPECT_EQ(column(w.dw_1, "dcbh"), (texts{"O1", "O2", "O4"}));
        ui.click(w.rb_2);
        EXPECT_EQ(column(w.dw_1, "drbh"), (texts{"I1", "I2", "I4"}));
    });
}

INSTANTIATE_TEST_SUITE_P(engines, query_engines, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace query
