// On both engines: computers that register their POS numbers at the same
// moment get one number each, and a database without the system's tables is
// no site's database to connect to.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "modules/base/main/startup.hpp"
#include "modules/base/signin/db_settings.hpp"
#include "runtime/core/ini.hpp"
#include "schema/schema.hpp"
#include "tests/support/engine_site.hpp"

namespace {

using dbtest::backend;

class pos_number : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_database()) return;
        make_folder("pos");
        auto tx = db_->connect();
        ASSERT_TRUE(tx);
        ASSERT_EQ(schema::create_tables(*tx, std::vector<std::string>{"sys_pos"}), 0) << tx->sqlerrtext;
        ASSERT_EQ(tx->commit(), 0);
    }
    std::string ini(const std::string& computer) const { return folder + "/" + computer + ".ini"; }
    std::string registered(const std::string& computer) {
        auto tx = db_->connect(true);
        std::vector<rt::value> row;
        EXPECT_EQ(tx->select_into("SELECT pos FROM sys_pos WHERE computer = ?", {computer}, row), 0)
            << tx->sqlerrtext;
        return row.empty() ? "" : row[0].string_or("");
    }
};

// The other computer has read the same highest number and inserted it, but
// not yet committed when this one inserts: this one meets its key, and draws
// the next number once the other's is in.
TEST_P(pos_number, a_number_another_computer_is_taking_is_passed_over) {
    auto other = db_->connect();
    auto mine = db_->connect();
    ASSERT_TRUE(other && mine);
    ASSERT_EQ(other->execute(
                  "INSERT INTO sys_pos (pos, computer, iszc, issy, czy) VALUES ('01', 'PC-B', 0, 0, '李四')"),
              0)
        << other->sqlerrtext;
    std::thread commit([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(other->commit(), 0);
    });
    const std::string number = base::register_pos_number(*mine, ini("PC-A"), "PC-A", "张三");
    commit.join();
    EXPECT_EQ(number, "02");
    EXPECT_EQ(rt::profile_string(ini("PC-A"), "option", "POS", ""), "02");
    EXPECT_EQ(registered("PC-A"), "02");
    EXPECT_EQ(registered("PC-B"), "01");
}

TEST_P(pos_number, registrations_at_the_same_moment_get_a_number_each) {
    constexpr int computers = 4;
    std::vector<std::unique_ptr<rt::db::transaction>> tx;
    for (int i = 0; i < computers; ++i) {
        tx.push_back(db_->connect());
        ASSERT_TRUE(tx.back());
    }
    std::vector<std::string> numbers(computers);
    std::vector<std::thread> threads;
    for (int i = 0; i < computers; ++i)
        threads.emplace_back([&, i] {
            const std::string pc = "PC-" + std::to_string(i);
            numbers[std::size_t(i)] = base::register_pos_number(*tx[std::size_t(i)], ini(pc), pc, "张三");
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()),
              (std::set<std::string>{"01", "02", "03", "04"}));
    for (int i = 0; i < computers; ++i) {
        const std::string pc = "PC-" + std::to_string(i);
        EXPECT_EQ(registered(pc), numbers[std::size_t(i)]) << pc;
        EXPECT_EQ(rt::profile_string(ini(pc), "option", "POS", ""), numbers[std::size_t(i)]) << pc;
    }
}

// Other failures keep the number, as before: in the settings, in the result.
TEST_P(pos_number, an_insert_refused_for_another_reason_keeps_its_number) {
    open_other();
    trigger("refuse_pos", "BEFORE INSERT", "sys_pos", "RAISE");
    auto mine = db_->connect();
    ASSERT_TRUE(mine);
    EXPECT_EQ(base::register_pos_number(*mine, ini("PC-A"), "PC-A", "张三"), "01");
    EXPECT_EQ(rt::profile_string(ini("PC-A"), "option", "POS", ""), "01");
    auto look = db_->connect(true);
    std::vector<rt::value> row;
    ASSERT_EQ(look->select_into("SELECT COUNT(*) FROM sys_pos", {}, row), 0);
    EXPECT_EQ(row[0], rt::value(0));
}

// A COMMIT the database refuses registers nothing: the unit is rolled back,
// so no later commit of the program (the login's log line) slips the row in,
// and the number stays in the settings as after any other refused insert.
// SQLite refuses it while a reader holds the file, PostgreSQL for a check
// it defers to the COMMIT.
TEST_P(pos_number, a_refused_commit_registers_nothing) {
    open_other();
    std::unique_ptr<rt::db::cursor> reading;
    const int waited = rt::db::transaction::busy_timeout();
    if (pg()) {
        exec(
            "CREATE FUNCTION at_commit_f() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RAISE EXCEPTION "
            "'refused'; END $f$");
        exec(
            "CREATE CONSTRAINT TRIGGER at_commit AFTER INSERT ON sys_pos DEFERRABLE INITIALLY DEFERRED FOR "
            "EACH ROW EXECUTE FUNCTION at_commit_f()");
    } else {
        rt::db::transaction::set_busy_timeout(200);
        reading = other_->open_cursor("SELECT name FROM sqlite_schema");
        ASSERT_TRUE(reading && reading->fetch()) << other_->sqlerrtext;
    }
    auto mine = db_->connect();
    rt::db::transaction::set_busy_timeout(waited);
    ASSERT_TRUE(mine);
    EXPECT_EQ(base::register_pos_number(*mine, ini("PC-A"), "PC-A", "张三"), "01");
    reading.reset();
    EXPECT_EQ(rt::profile_string(ini("PC-A"), "option", "POS", ""), "01");
    EXPECT_EQ(mine->commit(), 0) << mine->sqlerrtext;
    EXPECT_EQ(query("SELECT COUNT(*) FROM sys_pos").long_or(-1), 0);
}

TEST_P(pos_number, a_database_without_the_system_tables_is_no_connection) {
    rt::db::transaction t;
    db_->apply(t);
    // Only sys_pos is there.
    EXPECT_EQ(base::connect_site_database(t), -1);
    EXPECT_FALSE(t.connected());
    EXPECT_NE(t.sqlerrtext.find("sys_company"), std::string::npos) << t.sqlerrtext;
    auto tx = db_->connect();
    ASSERT_EQ(schema::create_tables(*tx, std::vector<std::string>{"sys_company", "sys_user", "sys_option"}),
              0)
        << tx->sqlerrtext;
    ASSERT_EQ(tx->commit(), 0);
    EXPECT_EQ(base::connect_site_database(t), 0) << t.sqlerrtext;
    EXPECT_TRUE(t.connected());
}

INSTANTIATE_TEST_SUITE_P(engines, pos_number, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
