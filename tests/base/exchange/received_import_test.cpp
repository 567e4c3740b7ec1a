// What a page gets from import_received once a received file is in the work
// database, on both engines: a file its import finds foreign, imported
// before or unreadable is refused with its text and left unmarked, and the
// import never runs; an import that fails is refused the same way; one that
// goes through marks the file imported and writes it back, so that neither
// the file nor a copy of it taken before (which the import record refuses)
// goes in again.
#include "modules/base/exchange/received_import.hpp"

#include <gtest/gtest.h>

#include "modules/base/exchange/import_record.hpp"
#include "runtime/core/clock.hpp"
#include "schema/schema.hpp"
#include "tests/db/scratch_db.hpp"
#include "tests/support/exchange_fixture.hpp"

namespace {

using base::exchange_file;
using dbtest::backend;

// An import of one document: its check looks the document up in the
// record, its run records it in the site's unit of work.
struct record_import {
    enum class outcome { imported, foreign_file, already_imported, failed };

    outcome check(const std::string& store) {
        ++checks;
        checked_as = store;
        if (check_as != outcome::imported) return check_as;
        const long rc = base::find_import_record(site, "test", rt::value("002"), rt::value("D1"));
        return rc == 0 ? outcome::already_imported : rc == 100 ? outcome::imported : outcome::failed;
    }
    std::vector<std::string> senders() const { return {sender}; }
    outcome run(const std::string& store, const std::string& user, const std::string& day) {
        ++runs;
        run_as_ = store + " " + user + " " + day;
        if (run_as == outcome::imported &&
            base::add_import_record(site, "test", rt::value("002"), rt::value("D1"), "N1", day) == 0 &&
            site.commit() == 0)
            return outcome::imported;
        site.rollback();
        return run_as == outcome::imported ? outcome::failed : run_as;
    }

    rt::db::transaction& site;
    std::string sender = "002";  // the store that sends the file's documents
    outcome check_as = outcome::imported, run_as = outcome::imported;
    int checks = 0, runs = 0;
    std::string checked_as, run_as_;
};
using outcome = record_import::outcome;

class received_import_test : public xch::exchange_folder, public testing::WithParamInterface<backend> {
  protected:
    void SetUp() override {
        exchange_folder::SetUp();
        db_ = std::make_unique<dbtest::scratch_db>(GetParam());
        if (!db_->available()) GTEST_SKIP() << "PostgreSQL tests need TAVREL_TEST_PG";
        site = db_->connect();
        ASSERT_TRUE(site);
        const std::vector<std::string> tables = {"kc_import"};
        ASSERT_EQ(schema::create_tables(*site, tables), 0) << site->sqlerrtext;
        ASSERT_EQ(site->commit(), 0);
        gs_ckdm = "001";
        gs_truename = "张三";
        picked = received("002OUT001.cdb", {});
    }
    void TearDown() override {
        gs_ckdm.clear();
        gs_truename.clear();
        exchange_folder::TearDown();
    }

    // The file offered to the import as a page offers it.
    bool offer(const std::string& path, record_import& import) {
        exchange_file file;
        EXPECT_TRUE(file.begin());
        EXPECT_TRUE(test_keys::take(file, path, signers(), xch::transfer_layout(),
                                    base::exchange_bound::transfer_file))
            << file.error();
        rt::db::transaction sqlca1;
        EXPECT_EQ(file.connect(sqlca1, true), 0);
        const bool imported = base::import_received(file, sqlca1, import);
        EXPECT_FALSE(sqlca1.connected());
        return imported;
    }
    // Whether the file reads as imported.
    bool marked(const std::string& path) {
        exchange_file file;
        EXPECT_TRUE(file.begin());
        EXPECT_TRUE(test_keys::take(file, path, signers(), xch::transfer_layout(),
                                    base::exchange_bound::transfer_file));
        rt::db::transaction sqlca1;
        EXPECT_EQ(file.connect(sqlca1, true), 0);
        const bool m = exchange_file::imported(sqlca1);
        sqlca1.disconnect();
        file.erase_work();
        return m;
    }
    long recorded() {
        std::vector<rt::value> row;
        EXPECT_EQ(site->select_into("SELECT COUNT(*) FROM kc_import", {}, row), 0) << site->sqlerrtext;
        site->rollback();
        return row.empty() ? -1 : long(row[0].long_or(-1));
    }

    std::unique_ptr<dbtest::scratch_db> db_;
    std::unique_ptr<rt::db::transaction> site;
    std::string picked;
};

TEST_P(received_import_test, a_refused_file_is_told_left_unmarked_and_records_nothing) {
    struct refusal {
        outcome check, run;
        const char* text;
        int runs;
    };
    for (const refusal& r :
         {refusal{outcome::foreign_file, outcome::imported, base::received_foreign_text, 0},
          refusal{outcome::already_imported, outcome::imported, base::received_again_text, 0},
          refusal{outcome::failed, outcome::imported, base::received_failed_text, 0},
          refusal{outcome::imported, outcome::failed, base::received_failed_text, 1},
          refusal{outcome::imported, outcome::already_imported, base::received_again_text, 1},
          refusal{outcome::imported, outcome::foreign_file, base::received_failed_text, 1}}) {
        SCOPED_TRACE(r.text + std::to_string(r.runs));
        record_import import{*site};
        import.check_as = r.check;
        import.run_as = r.run;
        ui.expect_message(r.text).title("岚川软件");
        EXPECT_FALSE(offer(picked, import));
        EXPECT_EQ(import.checks, 1);
        EXPECT_EQ(import.runs, r.runs);
        EXPECT_EQ(recorded(), 0);
        EXPECT_FALSE(marked(picked));
    }
}

// A store signs for its own documents only: a file of store 002's signature
// that carries another store's transfer out is refused, before the import runs.
TEST_P(received_import_test, documents_of_another_store_than_the_signers_are_refused) {
    record_import import{*site};
    import.sender = "003";
    ui.expect_message(
        "文件是002店签名的，但文件中的单据是003店调出的，不能确认是调出店发出的文件，不能导入。");
    EXPECT_FALSE(offer(picked, import));
    EXPECT_EQ(import.runs, 0);
    EXPECT_EQ(recorded(), 0);
    EXPECT_FALSE(marked(picked));
}

TEST_P(received_import_test, an_imported_file_and_a_copy_taken_before_are_taken_once) {
    const std::string copy = root + "/copy.cdb";
    xch::fs::copy_file(picked, copy);
    xch::fs::copy_file(picked + ".sig", copy + ".sig");  // a copy goes with its signature

    record_import import{*site};
    ASSERT_TRUE(offer(picked, import));
    EXPECT_EQ(import.checked_as, "001");
    EXPECT_EQ(import.run_as_, "001 张三 " + rt::today().yyyymmdd());
    EXPECT_EQ(recorded(), 1);
    EXPECT_TRUE(marked(picked));

    // The marked file goes no further than its marker.
    record_import again{*site};
    ui.expect_message(base::received_again_text);
    EXPECT_FALSE(offer(picked, again));
    EXPECT_EQ(again.checks, 0);

    // A copy without the mark: the record refuses its document.
    record_import from_copy{*site};
    ui.expect_message(base::received_again_text);
    EXPECT_FALSE(offer(copy, from_copy));
    EXPECT_EQ(from_copy.runs, 0);
    EXPECT_EQ(recorded(), 1);
    EXPECT_FALSE(marked(copy));
}

INSTANTIATE_TEST_SUITE_P(engines, received_import_test, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
