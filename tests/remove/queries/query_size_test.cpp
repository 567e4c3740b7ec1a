// The size pane under the goods grid (and, the same code, under the lines of
// the documents query): the colour rows of the current line, captioned with
// the goods' size names up to the first size without a name.
#include "modules/base/dw/dw_columns.hpp"
#include "tests/remove/queries/query_fixture.hpp"

namespace query {
namespace {

using base::slot;

class size_pane : public query_fixture {
  protected:
    // The size names of 6901001 in store 001 (null where none is given).
    void names(const std::vector<const char*>& list) {
        std::string sql = "UPDATE kc_spxx SET ";
        std::vector<value> values;
        for (int n = 1; n <= 20; ++n) {
            sql += (n > 1 ? ", " : "") + slot(n) + " = ?";
            values.push_back(std::size_t(n) <= list.size() && list[n - 1] ? value(list[n - 1]) : value());
        }
        values.emplace_back("001");
        values.emplace_back("6901001");
        ASSERT_EQ(other().execute(sql + " WHERE ckdm = ? AND barcode = ?", values), 0) << other().sqlerrtext;
    }

    // The captions shown, in order; a hidden size ends the list (and every
    // size after it must be hidden too).
    static texts shown(const rt::dw::datastore& pane) {
        texts out;
        bool hidden = false;
        for (int n = 1; n <= 20; ++n) {
            bool visible = pane.definition().column(slot(n))->visible;
            if (visible && hidden) ADD_FAILURE() << slot(n) << " shown after a hidden size";
            if (visible) out.push_back(pane.header_text(slot(n) + "_t"));
            hidden = hidden || !visible;
        }
        EXPECT_TRUE(pane.definition().computed_field("heji")->visible);
        return out;
    }

    // Lists L1 alone (store 001, goods number TX) in the goods-out view.
    void list_l1(w_drdcsp_query& w) {
        ui.click(w.cb_clean);
        ui.select_item(w.ddlb_1, "001");
        ui.type(w.sle_2, "TX");
        ui.click(w.cb_query);
        ASSERT_EQ(column(w.dw_1, "mxbh"), (texts{"L1"}));
    }
};

texts numbered(int from, int to) {
    texts t;
    for (int n = from; n <= to; ++n) t.push_back("S" + std::to_string(n));
    return t;
}

TEST_F(size_pane, captions_up_to_the_first_size_without_a_name) {
    struct size_case {
        std::vector<const char*> names;
        texts shown;
    };
    static const std::vector<std::string> s = numbered(1, 20);
    std::vector<const char*> twenty;
    for (const auto& n : s) twenty.push_back(n.c_str());
    const std::vector<size_case> cases = {
        {twenty, numbered(1, 20)},  // every size, in order (S9 over xh09, S10 over xh10)
        {std::vector<const char*>(twenty.begin(), twenty.begin() + 5),
         numbered(1, 5)},  // then a goods with fewer
        {{"S1", "S2", nullptr, "S4"}, numbered(1, 2)},
        {std::vector<const char*>(twenty.begin(), twenty.begin() + 19), numbered(1, 19)},
        {{" ", "M"}, {" ", "M"}},  // a name of blanks is a name
        {{"", "M"}, {}},
        {{"it's", "x.Visible='0'"}, {"it's", "x.Visible='0'"}},  // names are captions, nothing else
    };
    run<w_drdcsp_query>("w_drdcsp_query", [&](w_drdcsp_query& w) {
        ui.click(w.rb_2);
        for (const size_case& c : cases) {
            SCOPED_TRACE(c.shown.size());
            names(c.names);
            list_l1(w);
            EXPECT_EQ(shown(w.dw_3), c.shown);
            EXPECT_EQ(column(w.dw_3, "color"), (texts{"白色", "黑色"}));
        }
        EXPECT_EQ(w.dw_3.header_text("xh09_t"), "S9");
        // Only the current line, and the pane's first row, are highlighted.
        EXPECT_TRUE(w.dw_1.is_selected(1));
        EXPECT_EQ(w.dw_1.get_selected_row(1), 0);
        EXPECT_TRUE(w.dw_3.is_selected(1));
        EXPECT_FALSE(w.dw_3.is_selected(2));
    });
}

TEST_F(size_pane, goods_without_names_a_line_without_rows_an_empty_grid_and_two_name_rows) {
    run<w_drdcsp_query>("w_drdcsp_query", [&](w_drdcsp_query& w) {
        ui.click(w.rb_2);
        names({"S", "M", "L"});
        list_l1(w);
        ASSERT_EQ(shown(w.dw_3), (texts{"S", "M", "L"}));

        // A search that finds nothing leaves the pane as it was.
        ui.type(w.sle_2, "NOTHING", true);
        ui.click(w.cb_query);
        EXPECT_EQ(w.dw_1.row_count(), 0);
        EXPECT_EQ(w.dw_3.row_count(), 2);
        EXPECT_EQ(shown(w.dw_3), (texts{"S", "M", "L"}));

        // L2's goods has neither colour rows nor size names.
        ui.type(w.sle_2, "XY", true);
        ui.click(w.cb_query);
        ASSERT_EQ(column(w.dw_1, "mxbh"), (texts{"L2"}));
        EXPECT_EQ(w.dw_3.row_count(), 0);
        EXPECT_EQ(shown(w.dw_3), (texts{}));

        // The names as the stock row holds them now.
        exec(
            "UPDATE kc_spxx SET xh01 = 'A', xh02 = 'B', xh03 = NULL, xh04 = NULL WHERE ckdm = '001' AND "
            "barcode = '6901001'");
        list_l1(w);
        EXPECT_EQ(shown(w.dw_3), (texts{"A", "B"}));
        exec("DELETE FROM kc_spxx WHERE ckdm = '001' AND barcode = '6901001'");
        list_l1(w);
        EXPECT_EQ(shown(w.dw_3), (texts{}));
        EXPECT_EQ(w.dw_3.row_count(), 2);
    });
}

TEST_F(size_pane, transfers_in_read_their_rows_by_the_line_s_transfer_in_number) {
    run<w_drdcsp_query>("w_drdcsp_query", [&](w_drdcsp_query& w) {
        ui.select_item(w.ddlb_1, "002");
        ui.click(w.cb_query);
        ASSERT_EQ(column(w.dw_1, "mxbh"), (texts{"M1"}));
        EXPECT_EQ(column(w.dw_3, "color"), (texts{"红色"}));
        EXPECT_EQ(shown(w.dw_3), (texts{"S", "M", "L", "XL"}));
    });
}

}  // namespace
}  // namespace query
