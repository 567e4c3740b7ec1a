// The one-pane save on the frame, on both engines: the pane's row keyed from
// its table's numbering, written and committed; a refused write, a commit
// that fails or a numbering that cannot be read rolls everything back, is
// named by the step and told by save_went_through under the icon given
// (nothing for a step told already), and leaves the pane's changes for the
// next try, which goes through with the key drawn again.
#include "modules/base/save/pane_save.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/main/register.hpp"
#include "runtime/dw/datastore.hpp"
#include "runtime/ui/app.hpp"
#include "tests/support/engine_site.hpp"

namespace {

using base::save_step;
using rt::value;

rt::dw::dw_object note_object() {
    rt::dw::dw_object d;
    d.name = "d_ps_note";
    d.select = "SELECT * FROM ps_note";
    for (const char* name : {"bh", "txt"}) {
        rt::dw::column_def c;
        c.name = name;
        c.db_name = std::string("ps_note.") + name;
        c.type = rt::value_type::string;
        c.key = std::string(name) == "bh";
        d.columns.push_back(c);
    }
    d.update.table = "ps_note";
    return d;
}

std::string message(save_step s) {
    return s == save_step::keys_used_up ? std::string() : "保存失败 " + std::to_string(int(s));
}

class pane_save_test : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_demo([](rt::db::transaction& t) {
                ASSERT_EQ(t.execute("CREATE TABLE ps_note (bh VARCHAR(20) PRIMARY KEY, txt VARCHAR(20))"), 0)
                    << t.sqlerrtext;
            }))
            return;
        open_other();
        sign_in_001();
        base::register_classes();
        pane.set_definition(note_object());
        pane.set_transaction(sqlca);
        // As in the windows: the save tells its own failures.
        pane.dberror = base::silent_dberror;
        ASSERT_EQ(pane.insert_row(0), 1);
        pane.set_item(1, "txt", value("一"));
    }

    rt::dw::datastore pane;
};

TEST_P(pane_save_test, a_failure_rolls_back_is_told_and_the_next_try_goes_through) {
    if (!db_ || !db_->available()) return;
    struct failure {
        const char* what;
        save_step step;
        const char* key_table;  // the numbering read
        bool pg_only;           // SQLite checks nothing at COMMIT
        std::function<void()> make, undo;
    };
    const failure failures[] = {
        {"the pane's write refused", save_step::header, "ps_note", false,
         [this] { trigger("refuse_note", "BEFORE INSERT", "ps_note", "RAISE"); },
         [this] { drop("refuse_note", "ps_note"); }},
        {"the commit refused", save_step::commit, "ps_note", true,
         [this] {
             exec(
                 "CREATE FUNCTION at_commit_f() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RAISE "
                 "EXCEPTION "
                 "'refused'; END $f$");
             exec(
                 "CREATE CONSTRAINT TRIGGER at_commit AFTER INSERT ON ps_note DEFERRABLE INITIALLY DEFERRED "
                 "FOR EACH ROW EXECUTE FUNCTION at_commit_f()");
         },
         [this] { drop("at_commit", "ps_note"); }},
        {"the numbering unreadable", save_step::keys, "ps_none", false, [] {}, [] {}},
    };
    for (const failure& f : failures) {
        SCOPED_TRACE(f.what);
        if (f.pg_only && !pg()) continue;
        f.make();
        {
            base::pane_save save(sqlca, pane, "bh", f.key_table);
            ui.expect_message(message(f.step)).icon(rt::ui::icon::exclamation);
            rt::ui::message().return_value = 0;
            EXPECT_FALSE(base::save_went_through(save, message, rt::ui::icon::exclamation));
            EXPECT_EQ(save.failed(), f.step);
            EXPECT_EQ(rt::ui::message().return_value, 1);
        }
        EXPECT_EQ(count("ps_note"), 0);
        EXPECT_EQ(pane.modified_count(), 1);  // the row as typed, for another try
        f.undo();
    }
    base::pane_save save(sqlca, pane, "bh", "ps_note");
    ASSERT_TRUE(base::save_went_through(save, message)) << save.last_error();
    EXPECT_EQ(pane.modified_count(), 0);
    const std::string bh = pane.get_item(1, "bh").string_or();
    EXPECT_EQ(bh.substr(8), "000001");
    EXPECT_EQ(query("SELECT txt FROM ps_note WHERE bh = ?", {value(bh)}).string_or(), "一");
}

TEST_P(pane_save_test, a_pane_without_a_key_column_is_written_as_it_stands) {
    if (!db_ || !db_->available()) return;
    pane.set_item(1, "bh", value("X1"));
    base::pane_save save(sqlca, pane);
    ASSERT_EQ(save.run(), save_step::none) << save.last_error();
    EXPECT_EQ(query("SELECT txt FROM ps_note WHERE bh = 'X1'").string_or(), "一");
}

TAVREL_BOTH_ENGINES(pane_save_test);

}  // namespace
