// The demo's documents as a real save leaves them, on both engines: every
// header's totals are those of its lines, every goods line of a warehouse
// transfer or transfer in holds the pieces of its size rows, and the special
// goods carry barcodes of their own, not those of the stores' goods.
#include <gtest/gtest.h>

#include "modules/base/dw/dw_columns.hpp"
#include "tests/support/engine_site.hpp"

namespace {

class demo_rows : public engine_site::fixture {
  protected:
    // The first column of every row the query reads.
    std::vector<std::string> keys(const std::string& sql) {
        std::vector<std::string> out;
        auto cur = sqlca.open_cursor(sql);
        if (!cur) return {"query failed: " + sqlca.sqlerrtext};
        while (cur->fetch()) out.push_back(cur->get(0).string_or("<null>"));
        return out;
    }
};

TEST_P(demo_rows, agree_with_each_other) {
    if (!open_demo()) return;
    std::string pieces;
    for (int n = 1; n <= 20; ++n)
        pieces += std::string(n > 1 ? " + " : "") + "COALESCE(" + base::slot(n) + ", 0)";
    const auto sum_of = [](const char* what, const char* table, const char* key) {
        return std::string("(SELECT COALESCE(SUM(") + what + "), 0) FROM " + table + " x WHERE x." + key +
               " = d." + key + ")";
    };
    const struct {
        const char* what;
        std::string disagreeing;  // the keys of the rows that disagree
    } checks[] = {
        {"transfer-in totals", "SELECT drbh FROM kc_drdj d WHERE amount <> " +
                                   sum_of("amount", "kc_drsp", "drbh") + " OR money <> " +
                                   sum_of("money", "kc_drsp", "drbh")},
        {"transfer-out totals", "SELECT dcbh FROM kc_dcdj d WHERE amount <> " +
                                    sum_of("amount", "kc_dcsp", "dcbh") + " OR money <> " +
                                    sum_of("money", "kc_dcsp", "dcbh")},
        {"gift transfer-out totals",
         "SELECT dcbh FROM kc_zpdc d WHERE amount <> " + sum_of("amount", "kc_zpdcmx", "dcbh")},
        {"order totals",
         "SELECT ddbh FROM dd_dingdan d WHERE amount <> " + sum_of("amount", "dd_spxx", "ddbh")},
        {"warehouse transfer lines",
         "SELECT mxbh FROM kc_tbsp d WHERE tbsl <> " + sum_of(pieces.c_str(), "kc_tbmx", "mxbh")},
        {"transfer-in lines",
         "SELECT mxbh FROM kc_drsp d WHERE amount <> " + sum_of(pieces.c_str(), "kc_drmx", "mxbh")},
        {"special goods' barcodes",
         "SELECT mxbh FROM kc_tssp t WHERE EXISTS (SELECT 1 FROM kc_spxx g WHERE g.barcode = t.barcode)"},
    };
    for (const auto& c : checks) EXPECT_EQ(keys(c.disagreeing), std::vector<std::string>{}) << c.what;
}

TAVREL_BOTH_ENGINES(demo_rows);

}  // namespace
