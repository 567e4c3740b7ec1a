// A store's uploads taken in any order end as taken in theirs, on both
// engines: store 001's noon and evening uploads of one day and its next
// day's upload, each carrying again what the store changed since (its
// special goods, credit account, member, user and message, all carried
// whole; its day's sales, sales lines, top-ups and pickup notes), imported
// in every order into head offices alike: each ends as the one that imported
// them in their order. An older file, taken after a newer one, adds what
// head office lacks and changes nothing that the newer one brought.
#include <algorithm>

#include "runtime/core/clock.hpp"
#include "tests/hqlink/import/import_site.hpp"

namespace hqlink_test {
namespace {

class import_order : public import_site {
  protected:
    // The store's upload `n` (1: day one's noon, 2: its evening, 3: the
    // next day) with the figures of that moment.
    std::string store_file(int n) {
        static const char* const written[][2] = {
            {"20261210", "120000"}, {"20261210", "200000"}, {"20261211", "200000"}};
        const std::string v = std::to_string(n);
        const char* const names[] = {"甲", "乙", "丙"};
        const std::string name = std::string("'") + names[n - 1] + "'";
        const std::string day1 = "'20261210'", day2 = "'20261211'";
        std::vector<std::string> rows = {
            "INSERT INTO kc_tssp (mxbh, barcode, khxm, amount, riqi, ckdm) VALUES ('00000101100001', "
            "'6901001', " +
                name + ", " + v + ", " + day1 + ", '001')",
            // The account's totals move with its credit lines and settlements only.
            "INSERT INTO xs_szzb (szbh, ckdm, szje, yqje, wqje, szr) VALUES ('00000101100002', '001', 100, "
            "0, 100, " +
                name + ")",
            "INSERT INTO hy_member (no, cardno, name, ckdm, password, yfen, ljxf) VALUES ('M0001', "
            "'C0001', " +
                name + ", '001', 'S-" + v + "', " + v + ", " + v + "0)",
            "INSERT INTO sys_user (username, password, ckdm) VALUES ('zhangsan', 'P-" + v + "', '001')",
            "INSERT INTO sys_message (bh, sjr, fjr, zt, sfhf, hfzt, hfqx, hfrq) VALUES ('00000101100003', "
            "'zhangsan', 'lisi', '补货', 1, " +
                std::string(n == 1 ? "0, NULL, NULL" : "1, '2026121" + v + "', '2026121" + v + "'") + ")",
        };
        if (n < 3) {
            // The day's sale, line, top-up and pickup note, changed by evening.
            rows.push_back(
                "INSERT INTO xs_sale (xsbh, ckdm, xslb, xsrq, ssje, pos) VALUES ('00000101100004', '001', "
                "'零售', " +
                day1 + ", " + v + "0, '01')");
            rows.push_back(
                "INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) VALUES ('00000101100005', "
                "'001', '零售', " +
                day1 + ", '6901001', " + std::to_string(2 * n - 1) + ")");
            rows.push_back(
                "INSERT INTO hy_czlog (czbh, czlb, cardno, money, czrq, ckdm) VALUES ('00000101100006', "
                "'充值', 'V0001', " +
                v + "0, " + day1 + ", '001')");
            rows.push_back(
                "INSERT INTO kc_thgl (thdh, ckdm, amount, riqi) VALUES ('00000101100007', '001', " + v +
                ", " + day1 + ")");
        } else {
            rows.push_back(
                "INSERT INTO kc_tssp (mxbh, barcode, khxm, amount, riqi, ckdm) VALUES ('00000101110001', "
                "'6901003', '丁', 1, " +
                day2 + ", '001')");
            rows.push_back(
                "INSERT INTO xs_xsmx (mxbh, ckdm, xslb, xsrq, barcode, amount) VALUES ('00000101110002', "
                "'001', '零售', " +
                day2 + ", '6901001', 2)");
            rows.push_back(
                "INSERT INTO kc_thgl (thdh, ckdm, amount, riqi) VALUES ('00000101110003', '001', 4, " + day2 +
                ")");
        }
        const std::vector<std::string> tables = {"kc_tssp", "xs_szzb", "hy_member", "sys_user", "sys_message",
                                                 "xs_sale", "xs_xsmx", "hy_czlog",  "kc_thgl"};
        const std::string made = "made/001_SALE" + std::string(written[n - 1][0]) + "_" + v + ".db";
        fs::create_directories(folder + "/up/made");
        return upload(made, tables, rows,
                      {.scrq = written[n - 1][0], .scsj = written[n - 1][1], .counted_from = "R20261201"});
    }

    // Fresh copies of the files (and their signatures) for one run.
    std::vector<std::string> copies(const std::vector<std::string>& files) {
        const std::string run = folder + "/up/run" + std::to_string(++runs_);
        fs::create_directories(run);
        std::vector<std::string> out;
        for (const std::string& f : files) {
            const std::string copy = run + "/" + fs::path(f).filename().string();
            for (const std::string sig : {"", ".sig"}) fs::copy_file(f + sig, copy + sig);
            out.push_back(copy);
        }
        return out;
    }

  private:
    int runs_ = 0;
};

TEST_P(import_order, a_stores_files_in_any_order_end_as_in_their_order) {
    rt::clock_override pin(rt::datetime::parse("20261211203000").value());
    if (!open_import_site()) return;
    const std::vector<std::string> files = {store_file(1), store_file(2), store_file(3)};
    // The stores' keys were registered at another moment there.
    const std::set<std::string> except = {"sys_upsign"};
    const auto imported = [&](const std::vector<int>& order) {
        return dump_of_another_head_office(
            [&] {
                std::vector<std::string> listed;
                for (int i : order) listed.push_back(files[std::size_t(i)]);
                // A file taken before an earlier one of its store holds back
                // what builds on what that one may carry; the next import
                // takes the rest.
                const std::vector<std::string> run = copies(listed);
                const std::vector<result> first = import(run);
                std::vector<std::pair<int, std::string>> left;  // by the store's order, as a fetch lists them
                for (std::size_t i = 0; i < run.size(); ++i)
                    if (first[i] != result::imported) left.emplace_back(order[i], run[i]);
                std::sort(left.begin(), left.end());
                std::vector<std::string> again;
                for (const auto& [n, file] : left) again.push_back(file);
                EXPECT_EQ(import(again), std::vector<result>(again.size(), result::imported));
                std::vector<rt::value> row;
                EXPECT_EQ(
                    sqlca.select_into("SELECT khxm FROM kc_tssp WHERE mxbh = '00000101100001'", {}, row), 0);
                EXPECT_EQ(row.empty() ? "" : row[0].string_or(), "丙") << "the newest upload's row";
            },
            except);
    };
    std::vector<int> order = {0, 1, 2};
    const std::string expected = imported(order);
    while (std::next_permutation(order.begin(), order.end())) {
        SCOPED_TRACE(testing::PrintToString(order));
        EXPECT_EQ(differences(imported(order), expected), "");
    }
}

INSTANTIATE_TEST_SUITE_P(engines, import_order, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
