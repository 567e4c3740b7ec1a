// The frame of every document save, on both engines: the stages run in
// order and each only when the one before went through; the first failure
// rolls back what the stages wrote and is the step run() and failed() name
// (a write's failure is what write() returns, recorded or not);
// a save called off before its writes writes nothing; what went through is
// committed.
#include "modules/base/save/document_save.hpp"

#include <gtest/gtest.h>

#include <string>

#include "runtime/db/transaction.hpp"
#include "tests/db/scratch_db.hpp"

namespace {

using base::save_step;

// A save that writes one row in its numbering and one in its writes, and
// stops at the stage it is told to.
class probe_save : public base::document_save {
  public:
    probe_save(rt::db::transaction& t, save_step stop) : document_save(t), stop_(stop) {}

    bool load_stock() override { return note("load") && (stop_ != save_step::stock_load || fail(stop_)); }
    bool number_and_post() override {
        return note("number") && insert(1) && (stop_ != save_step::keys || fail(stop_));
    }
    step write() override {
        note("write");
        if (!insert(2) || stop_ == save_step::lines) fail(stop_ == save_step::lines ? stop_ : step::header);
        // A write that gives its failure without recording it.
        if (stop_ == save_step::sizes) return stop_;
        return failed();
    }

    std::string trail;

  private:
    bool ready_to_write() override { return note("ready") && stop_ != save_step::called_off; }
    void after_rollback() override { note("rolled back"); }
    void after_commit() override { note("committed"); }

    bool note(const char* what) {
        trail += trail.empty() ? what : std::string(" ") + what;
        return true;
    }
    bool insert(int k) { return t_.execute("INSERT INTO probe (k) VALUES (?)", {rt::value(k)}) == 0; }

    save_step stop_;
};

class document_save_test : public dbtest::both_engines {
  protected:
    void SetUp() override {
        both_engines::SetUp();
        if (!tx_) return;
        ASSERT_EQ(tx_->execute("CREATE TABLE probe (k INTEGER)"), 0) << tx_->sqlerrtext;
        ASSERT_EQ(tx_->commit(), 0);
    }
    long rows() {
        std::vector<rt::value> out;
        EXPECT_EQ(tx_->select_into("SELECT COUNT(*) FROM probe", {}, out), 0) << tx_->sqlerrtext;
        return out.empty() ? -1 : long(out[0].long_or(-1));
    }
};

TEST_P(document_save_test, stages_in_order_stop_at_the_first_failure_and_roll_back) {
    struct run_case {
        save_step stop;
        const char* trail;
        long rows;
    };
    for (const run_case& c : {
             run_case{save_step::none, "load number ready write committed", 2},
             run_case{save_step::stock_load, "load rolled back", 0},
             run_case{save_step::keys, "load number rolled back", 0},
             run_case{save_step::called_off, "load number ready rolled back", 0},
             run_case{save_step::lines, "load number ready write rolled back", 0},
             run_case{save_step::sizes, "load number ready write rolled back", 0},
         }) {
        SCOPED_TRACE(c.trail);
        ASSERT_EQ(tx_->execute("DELETE FROM probe"), 0);
        ASSERT_EQ(tx_->commit(), 0);
        probe_save save(*tx_, c.stop);
        EXPECT_EQ(save.run(), c.stop);
        EXPECT_EQ(save.failed(), c.stop);
        EXPECT_EQ(save.trail, c.trail);
        EXPECT_EQ(rows(), c.rows);
    }
}

TAVREL_BOTH_ENGINES(document_save_test);

}  // namespace
