// Stores whose codes differ only by leading zeros ("001" and "01") number
// their documents and attendance rows apart, so that head office, on either
// engine, takes both stores' days whole.
#include "modules/base/functions/gf_max_bh.hpp"
#include "tests/hqlink/import/import_site.hpp"

namespace hqlink_test {
namespace {

class store_codes : public import_site {};

TEST_P(store_codes, two_stores_whose_codes_differ_by_leading_zeros_both_reach_head_office) {
    if (!open_import_site([](rt::db::transaction& tx) {
            ASSERT_EQ(tx.execute("INSERT INTO kc_cku (ckdm, ckmc, iszd) VALUES ('01', '岚川服饰三店', 1)"), 0)
                << tx.sqlerrtext;
        }))
        return;
    register_store("01");
    // Each store's first pickup note and first clock-in of the day at its till
    // 01, numbered as the store's own saves number them.
    const auto day_of = [this](const std::string& ckdm) {
        const std::string c = "'" + ckdm + "'";
        return upload(ckdm + "_SALE20261217.cdb", {"kc_thgl", "yg_kqgl"},
                      {"INSERT INTO kc_thgl (thdh, ckdm, amount, riqi) VALUES ('" +
                           base::key_prefix(ckdm, "01") + "000001', " + c + ", 1, '20261217')",
                       "INSERT INTO yg_kqgl (bh, ygbh, kqrq, sbsj, sxb, ckdm, pos) VALUES ('" +
                           base::attendance_number(ckdm, "01", "261217", 1) +
                           "', '001', '20261217', '083000', 1, " + c + ", '01')"},
                      upload_marker{.ckdm = ckdm});
    };
    const std::string one = day_of("001"), three = day_of("01");
    EXPECT_EQ(import({one, three}), (std::vector<result>{result::imported, result::imported}));
    EXPECT_EQ(notes, texts{});
    for (const std::string ckdm : {"001", "01"}) {
        SCOPED_TRACE(ckdm);
        EXPECT_EQ(query("SELECT ckdm FROM kc_thgl WHERE thdh = ?", {base::key_prefix(ckdm, "01") + "000001"})
                      .string_or(""),
                  ckdm);
        EXPECT_EQ(
            query("SELECT ckdm FROM yg_kqgl WHERE bh = ?", {base::attendance_number(ckdm, "01", "261217", 1)})
                .string_or(""),
            ckdm);
    }
}

INSTANTIATE_TEST_SUITE_P(engines, store_codes, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
