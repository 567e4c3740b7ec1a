// gf_insertsql draws a key of sys_sql and records nothing; the caller's unit
// of work stays open, its pending change neither committed nor lost.
#include "modules/hqlink/dnload/gf_insertsql.hpp"

#include <gtest/gtest.h>

#include "tests/hqlink/hqlink_site.hpp"

namespace hqlink_test {
namespace {

class gf_insertsql_site : public site {
  protected:
    void SetUp() override { open_site(); }
};

TEST_P(gf_insertsql_site, leaves_the_callers_pending_change_to_the_caller) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "committed after" : "rolled back after");
        const std::string code = keep ? "K1" : "K2";
        ASSERT_EQ(sqlca.execute("INSERT INTO kc_cku (ckdm, ckmc, iszd) VALUES (?, '待定', 1)", {code}), 0);
        for (const char* text : {"", "UPDATE x SET y = 1", "DELETE FROM kc_cku"}) gf_insertsql(text);
        EXPECT_EQ(query("SELECT COUNT(*) FROM kc_cku WHERE ckdm = ?", {code}).long_or(-1), 0);
        ASSERT_EQ(keep ? sqlca.commit() : sqlca.rollback(), 0);
        EXPECT_EQ(query("SELECT COUNT(*) FROM kc_cku WHERE ckdm = ?", {code}).long_or(-1), keep ? 1 : 0);
    }
    EXPECT_EQ(count("sys_sql"), 0);
}

INSTANTIATE_TEST_SUITE_P(engines, gf_insertsql_site, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
