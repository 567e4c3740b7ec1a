// The places window on both engines: the buttons by the user's kind, places
// numbered 1 to n after Add, Insert and Delete, the save leaving the table
// with exactly the window's places (renumbered positions written without
// meeting each other), the log line, and a failed save keeping the edits.
#include <gtest/gtest.h>

#include "runtime/ui/keys.hpp"
#include "tests/remove/notes/thgl_fixture.hpp"

namespace thgl {
namespace {

using ui::icon;

// The tests check the window and the table with one text form: shown() reads the window's rows,
// stored() the rows of kc_sfmd, and both give "bh sfmd cs". One expected list can therefore be
// held against the screen before OK and against the database after it.
class thgl_places : public site {
  protected:
    void SetUp() override {
        site::SetUp();
        // Returning or skipping in site::SetUp only ends that function, so this one has to look
        // for itself before going on.
        if (IsSkipped() || HasFailure()) return;
        // This is the kind of user who gets the buttons. It must be set before run_places opens
        // the window; a test for another kind overwrites it first.
        gs_userstatus = "超级用户";
    }
    // The stored places, "bh sfmd cs" each, in position order.
    texts stored() {
        texts out;
        auto cur = other_->open_cursor("SELECT bh, sfmd, cs FROM kc_sfmd ORDER BY bh");
        // An unset sfmd or cs becomes "~", so it can be told from an empty text.
        while (cur && cur->fetch())
            out.push_back(cur->get(0).string_or("") + " " + cur->get(1).string_or("~") + " " +
                          cur->get(2).string_or("~"));
        return out;
    }
    static texts shown(w_sfmd_brow& w) {
        texts out;
        // Window rows count from 1, so the loop includes row_count(); with no rows the result is
        // an empty list.
        for (long r = 1; r <= w.dw_1.row_count(); ++r)
            out.push_back(w.dw_1.get_item(r, "bh").string_or("") + " " +
                          w.dw_1.get_item(r, "sfmd").string_or("~") + " " +
                          w.dw_1.get_item(r, "cs").string_or("~"));
        return out;
    }
    static std::vector<bool> buttons(w_sfmd_brow& w) {
        return {w.cb_add.enabled(), w.cb_insert.enabled(), w.cb_delete.enabled()};
    }
    // Call this before the click on Delete, once for each question expected. Answer 1 is Yes and 2
    // is No, which is also the default button.
    void confirm_delete(int answer) {
        ui.expect_message("确定删除此条记录吗???")
            .title("岚川软件")
            .icon(icon::question)
            .buttons(ui::button_set::yes_no)
            .default_button(2)
            .answer(answer);
    }
    const texts demo = {"1 总部仓库-一店 1", "2 一店-二店 2", "3 火车站货运部-一店 1.5", "4 物流园-二店 3"};
};

TEST_P(thgl_places, inserts_and_edits_are_saved_as_the_window_shows_them) {
    // Insert at row 2 pushes the old places 2, 3 and 4 to 3, 4 and 5, and Add then appends number
    // 6. Its trips are never typed, hence the "~".
    const texts after = {"1 总部仓库-一店 1",       "2 二店-总部 4",   "3 一店-二店 2",
                         "4 火车站货运部-一店 2.5", "5 物流园-二店 3", "6 二店-物流园 ~"};
    run_places([&](w_sfmd_brow& w) {
        EXPECT_EQ(w.title(), "始发目的地");
        EXPECT_EQ(shown(w), demo);
        EXPECT_EQ(buttons(w), (std::vector<bool>{true, true, true}));
        ui.click_cell(w.dw_1, 2, "sfmd");
        // Insert puts the new row before the current one, so the click on row 2 above decides
        // where it goes.
        ui.click(w.cb_insert);
        EXPECT_EQ(w.dw_1.get_row(), 2);
        ui.type_cell(w.dw_1, 2, "sfmd", "二店-总部");
        ui.type_cell(w.dw_1, 2, "cs", "4");
        // Row 4 is now the former place 3, whose trips go from 1.5 to 2.5. One save thus has to
        // write a moved row with an edit, moved rows without one, and new rows.
        ui.click_cell(w.dw_1, 4, "cs");
        ui.type_cell(w.dw_1, 4, "cs", "2.5");
        ui.click(w.cb_add);
        EXPECT_EQ(w.dw_1.get_row(), 6);
        ui.type_cell(w.dw_1, 6, "sfmd", "二店-物流园");
        // Leaving the cell takes the typed text into the row, where shown() reads it.
        ui.press_key(ui::key::tab);
        EXPECT_EQ(shown(w), after);
        ui.click(w.cb_yes);
        EXPECT_FALSE(w.is_open());
    });
    // Every place after the inserted one moved up a position.
    EXPECT_EQ(stored(), after);
    // One save gives one log line, however many places it changed.
    EXPECT_EQ(log_lines(), texts{"始发目的地 修改了始发目的地内容"});
}

TEST_P(thgl_places, a_gap_in_the_positions_never_gives_a_taken_one) {
    // The table now holds 1, 2 and 4, while the window numbers its rows 1, 2 and 3. Add then gives
    // 4, the number that 物流园-二店 still has in the table until the save writes its 3.
    exec("DELETE FROM kc_sfmd WHERE bh = 3");
    run_places([&](w_sfmd_brow& w) {
        ui.click(w.cb_add);
        ui.type_cell(w.dw_1, 4, "sfmd", "新路线");
        ui.press_key(ui::key::tab);
        EXPECT_EQ(shown(w), (texts{"1 总部仓库-一店 1", "2 一店-二店 2", "3 物流园-二店 3", "4 新路线 ~"}));
        // No keeps the place; Yes deletes it and the rest move down.
        ui.click_cell(w.dw_1, 1, "sfmd");
        // After No, row 1 is still the current one, so the second click asks about the same place.
        confirm_delete(2);
        ui.click(w.cb_delete);
        confirm_delete(1);
        ui.click(w.cb_delete);
        EXPECT_EQ(shown(w), (texts{"1 一店-二店 2", "2 物流园-二店 3", "3 新路线 ~"}));
        ui.click(w.cb_yes);
    });
    EXPECT_EQ(stored(), (texts{"1 一店-二店 2", "2 物流园-二店 3", "3 新路线 ~"}));
}

TEST_P(thgl_places, an_empty_list_and_the_last_place_deleted) {
    exec("DELETE FROM kc_sfmd");
    run_places([&](w_sfmd_brow& w) {
        EXPECT_EQ(buttons(w), (std::vector<bool>{true, true, false}));
        // Insert has to work without a current row too; the new place becomes number 1 with its
        // other columns unset.
        ui.click(w.cb_insert);
        EXPECT_EQ(shown(w), texts{"1 ~ ~"});
        confirm_delete(2);
        ui.click(w.cb_delete);
        EXPECT_EQ(w.dw_1.row_count(), 1);
        confirm_delete(1);
        ui.click(w.cb_delete);
        EXPECT_EQ(w.dw_1.row_count(), 0);
        // Delete stays as it was; pressed again it asks and changes nothing.
        EXPECT_EQ(buttons(w), (std::vector<bool>{true, true, true}));
        confirm_delete(1);
        ui.click(w.cb_delete);
        EXPECT_EQ(w.dw_1.row_count(), 0);
        ui.click(w.cb_yes);
    });
    EXPECT_TRUE(stored().empty());
}

TEST_P(thgl_places, other_users_only_look_and_ok_logs_all_the_same) {
    for (const char* kind : {"店长", "超级用户"}) {
        SCOPED_TRACE(kind);
        gs_userstatus = kind;
        // The comparison needs a std::string, since == on two const char* would compare addresses.
        const bool super = std::string(kind) == "超级用户";
        run_places([&](w_sfmd_brow& w) {
            EXPECT_EQ(w.dw_1.read_only(), !super);
            EXPECT_EQ(buttons(w), (std::vector<bool>(3, super)));
            // OK closes the window for both kinds, and each run adds its log line although no
            // place was changed.
            ui.click(w.cb_yes);
            EXPECT_FALSE(w.is_open());
        });
    }
    EXPECT_EQ(stored(), demo);
    EXPECT_EQ(log_lines(), (texts(2, "始发目的地 修改了始发目的地内容")));
}

TEST_P(thgl_places, closing_with_changes_and_a_failed_save) {
    // The trigger refuses updates of kc_sfmd, so saving the edit of an existing place fails in the
    // database.
    trigger("refuse_place", "BEFORE UPDATE", "kc_sfmd", "RAISE");
    run_places([&](w_sfmd_brow& w) {
        // A value typed and not yet taken in is a change.
        ui.click_cell(w.dw_1, 2, "sfmd");
        ui.type(w.dw_1, "一店-三店", true);
        ui.expect_message("数据已被改变，是否要保存???")
            .icon(icon::question)
            .buttons(ui::button_set::yes_no_cancel)
            .default_button(3)
            .answer(3);
        // Answer 3 is Cancel: the window stays open, and the text that was still in the editor is
        // now in the row.
        ui.close_from_title_bar(w);
        ASSERT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_1.get_item(2, "sfmd"), value("一店-三店"));
        // A save that fails keeps the window and its edits.
        ui.expect_message("数据已被改变，是否要保存???").answer(1);
        // The failure message follows the Yes to the close question, so the two are expected in
        // this order.
        ui.expect_message("数据更新失败!!!").title("岚川软件").icon(icon::information);
        ui.close_from_title_bar(w);
        ASSERT_TRUE(w.is_open());
        ui.expect_message("数据更新失败!!!");
        // OK saves without the close question, so only the failure message is expected here.
        ui.click(w.cb_yes);
        ASSERT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_1.get_item(2, "sfmd"), value("一店-三店"));
        // Cancel drops them without asking.
        ui.click(w.cb_cancel);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_EQ(stored(), demo);
    // A failed save leaves no log line either.
    EXPECT_TRUE(log_lines().empty());
}

TEST_P(thgl_places, a_place_gone_meanwhile_fails_the_save_and_leaves_nothing) {
    run_places([&](w_sfmd_brow& w) {
        confirm_delete(1);
        ui.click_cell(w.dw_1, 1, "sfmd");
        ui.click(w.cb_delete);
        // With the first place deleted, row 3 is 物流园-二店, still stored as 4. The exec below removes
        // that very row, so the update finds nothing to change.
        ui.type_cell(w.dw_1, 3, "cs", "8");
        exec("DELETE FROM kc_sfmd WHERE bh = 4");
        ui.expect_message("数据更新失败!!!");
        ui.click(w.cb_yes);
        EXPECT_TRUE(w.is_open());
        ui.click(w.cb_cancel);
    });
    // The deletion of place 1 and the renumbering are undone with the failed save: the three
    // places left have their old numbers, and only the row removed by exec is gone.
    EXPECT_EQ(stored(), (texts{"1 总部仓库-一店 1", "2 一店-二店 2", "3 火车站货运部-一店 1.5"}));
}

// TEST_P bodies run only through an instantiation; this one runs them once for each of the two
// engines.
INSTANTIATE_TEST_SUITE_P(engines, thgl_places, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace thgl
