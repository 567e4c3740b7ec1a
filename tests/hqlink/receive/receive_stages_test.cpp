// The replacement of the store's database, step by step: whichever step
// fails, or wherever the program is killed, a whole database of the store
// stands under its name, and after a failure the old one is in use.
#include <sys/wait.h>

#include <cstdio>

#include "modules/base/exchange/exchange_file.hpp"
#include "modules/hqlink/receive/store_replacement.hpp"
#include "receive_fixture.hpp"

namespace {

using namespace receive_test;
using stage = hqlink::store_replacement::stage;

const stage all_stages[] = {stage::company, stage::terminals, stage::users,  stage::records,  stage::options,
                            stage::menu,    stage::keys,      stage::update, stage::new_file, stage::check,
                            stage::journal, stage::backup,    stage::swap,   stage::reconnect};

class replacement : public receive_site {
  protected:
    // The receive run's replacement on `file`, with `at_stage` told each stage.
    bool run(const std::string& file, const std::function<bool(stage)>& at_stage,
             std::string* error = nullptr) {
        base::exchange_file x(gs_path);
        EXPECT_TRUE(x.begin()) << x.error();
        EXPECT_TRUE(test_keys::take(x, file, base::head_office_signer(gs_path),
                                    hqlink::store_replacement::snapshot_layout(),
                                    base::exchange_bound::snapshot))
            << x.error();
        rt::db::transaction sqlca1;
        EXPECT_EQ(x.connect(sqlca1, false), 0) << sqlca1.sqlerrtext;
        sqlca.set_autocommit(true);
        hqlink::store_replacement r(sqlca, sqlca1, x);
        r.at_stage = at_stage;
        const bool ok = r.take_sole_use() && r.keep_store_rows(1) && r.replace();
        if (error) *error = r.error();
        sqlca.set_autocommit(false);
        return ok;
    }
};

TEST_F(replacement, a_failure_at_any_step_leaves_the_old_database_in_use) {
    for (stage s : all_stages) {
        SCOPED_TRACE(static_cast<int>(s));
        const std::string file = snapshot("KC.cdb", 1, 1, {"DELETE FROM sys_user"});
        std::string error;
        EXPECT_FALSE(run(
            file, [s](stage now) { return now != s; }, &error));
        EXPECT_FALSE(error.empty());
        expect_old_database_in_use();
        EXPECT_TRUE(fs::exists(file));
        EXPECT_EQ(success_log_lines(), 0);
    }
    // Then a run that nothing stops does its work.
    const std::string file = snapshot("KC.cdb", 1, 1, {"DELETE FROM sys_user"});
    std::string error;
    EXPECT_TRUE(run(file, nullptr, &error)) << error;
    EXPECT_EQ(store_value("SELECT xm01 FROM sys_option WHERE name = '总部资料'").string_or(""), "hq");
    EXPECT_EQ(store_value("SELECT count(*) FROM sys_user WHERE username = 'storeonly'").long_or(0), 1);
}

// The program killed before a step: the next start finds a whole database,
// the old one until the new one has been renamed into its place, and never a
// journal that could be played into the wrong file; what the run left beside
// it goes then.
TEST_F(replacement, a_program_killed_between_steps_leaves_a_whole_database) {
    for (stage s : all_stages) {
        SCOPED_TRACE(static_cast<int>(s));
        const std::string file = snapshot("KC.cdb", 1, 1, {"DELETE FROM sys_user"});
        sqlca.disconnect();
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (sqlca.connect() != 0) _exit(3);
            run(file, [s](stage now) {
                if (now == s) _exit(9);
                return true;
            });
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 9);

        for (const char* j : {"-journal", "-wal"})
            EXPECT_FALSE(fs::exists(path(std::string("tavrel.db") + j))) << j;
        connect_store();
        EXPECT_EQ(value_in(path("tavrel.db"), "PRAGMA integrity_check").string_or(""), "ok");
        EXPECT_EQ(store_value("SELECT ckdm FROM sys_company").string_or(""), "001");
        EXPECT_EQ(store_value("SELECT computer FROM sys_pos WHERE pos = '01'").string_or(""), "STORE-PC");
        const bool replaced = s == stage::reconnect;
        EXPECT_EQ(store_value("SELECT count(*) FROM sys_option WHERE name = '总部资料'").long_or(-1),
                  replaced ? 1 : 0);
        EXPECT_EQ(store_value("SELECT count(*) FROM sys_option WHERE name = '本店资料'").long_or(-1),
                  replaced ? 0 : 1);
        EXPECT_TRUE(fs::exists(file)) << "the received file stays until the new database is in use";
        // The new database beside the old one stays until the next receive or
        // start clears it.
        const bool left = s == stage::check || s == stage::journal || s == stage::backup || s == stage::swap;
        EXPECT_EQ(fs::exists(path("tavrel.db.new")), left);
        hqlink::store_replacement::clear_killed_run(sqlca);
        EXPECT_FALSE(fs::exists(path("tavrel.db.new")));
        if (replaced) remake_store();
    }
}

}  // namespace
