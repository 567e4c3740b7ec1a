// A store's member figures reach head office as the store counts them, once
// each, on both engines: the roads of store 001's files of member M0001 (its
// points redeemed and spending since the snapshot it counts from, a return
// lowering them), in every order where it says so, each then taken again as
// the next fetch lists what waits, until all are in. Head office ends with
// its own figures plus, for each snapshot the store counted from, what the
// store's newest file of it says beyond what head office's record of the
// snapshot gave, whatever the files claim.
#include <algorithm>

#include "runtime/core/clock.hpp"
#include "tests/hqlink/import/members/member_site.hpp"

namespace hqlink_test {
namespace {

struct member_file {
    const char* count;            // the snapshot it counts from
    long serial;                  // 0: a file of a program from before the serials
    int yfen, ljxf;               // the store's figures
    const char* given = nullptr;  // the file's own hy_jsqc row, as the receive wrote it
};

struct road {
    const char* name;
    std::vector<member_file> files;
    std::vector<std::vector<int>> orders;  // empty: every order
    const char* end;                       // head office's yfen|ljxf
    texts notes = {};                      // the end page's lines of the last file taken
    // Head office's records of the kind before the serials: the count the
    // store's receive numbered, listed with what head office added of it.
    bool old_kind = false;
};

class member_counts : public member_site {
  protected:
    member_counts() : today_(rt::datetime{rt::date{2026, 12, 17}, rt::time_of_day{18, 30, 0}}) {}

    // Head office as each road starts: M0001's own figures 3 redeemed and
    // 100 spent; the snapshots it made, each giving M0001 the 3 points it
    // then held (spending always starts again at 0).
    void head_office_as_it_was(bool old_kind) {
        exec("UPDATE hy_member SET jfen = 300, yfen = 3, ljxf = 100 WHERE no = 'M0001'");
        for (const char* t : {"hy_upjf", "hy_upjs", "hy_dnjf", "sys_dnbh", "hy_jsjf", "hy_jsbh", "sys_upxhdr",
                              "sys_upzx", "sys_upwait", "sys_upjj"})
            exec(std::string("DELETE FROM ") + t);
        exec("DELETE FROM kc_import WHERE kind = 'SALE'");
        for (const char* s : {"S1", "S2", "S3"}) snapshot_made(s, {{"M0001", 3, 0}});
        if (old_kind) {
            exec("INSERT INTO hy_jsbh (ckdm, jsbh, zt, jlrq) VALUES ('001', 'OLD', 1, '20261201')");
            exec("INSERT INTO hy_jsjf (ckdm, jsbh, no, yfen, ljxf) VALUES ('001', 'OLD', 'M0001', 5, 40)");
        }
    }

    std::vector<std::string> files_of(const road& r) {
        const std::string dir = "road" + std::to_string(++roads_);
        fs::create_directories(folder + "/up/" + dir);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < r.files.size(); ++i) {
            const member_file& f = r.files[i];
            std::vector<std::string> rows = {
                "INSERT INTO hy_member (no, cardno, name, ckdm, yfen, ljxf) VALUES ('M0001', 'C0001', "
                "'刘一', '001', " +
                std::to_string(f.yfen) + ", " + std::to_string(f.ljxf) + ")"};
            if (f.given)
                rows.push_back(std::string("INSERT INTO hy_jsqc (no, yfen, ljxf) VALUES ") + f.given);
            out.push_back(upload(dir + "/001_SALE20261217_" + std::to_string(i + 1) + ".db",
                                 {"hy_member", "hy_jsqc"}, rows,
                                 {.scsj = std::to_string(100000 + i),
                                  .counted_from = f.count,
                                  .serial = f.serial,
                                  .made_by_head_office = false}));
        }
        return out;
    }

    // The files in this order, then what waits taken again in the store's
    // order, as the next fetches list it.
    void take(const std::vector<std::string>& files, const std::vector<int>& order) {
        const std::string run = folder + "/up/run" + std::to_string(++runs_);
        fs::create_directories(run);
        std::vector<std::string> listed;
        for (int i : order) {
            const std::string copy = run + "/" + fs::path(files[std::size_t(i)]).filename().string();
            for (const std::string sig : {"", ".sig"}) fs::copy_file(files[std::size_t(i)] + sig, copy + sig);
            listed.push_back(copy);
        }
        std::vector<int> at = order;
        std::vector<result> results = import(listed);
        for (int pass = 0; pass < 3; ++pass) {
            std::vector<std::pair<int, std::string>> left;
            for (std::size_t i = 0; i < listed.size(); ++i)
                if (results[i] == result::incomplete) left.emplace_back(at[i], listed[i]);
            if (left.empty()) return;
            std::sort(left.begin(), left.end());
            listed.clear();
            at.clear();
            for (const auto& [n, file] : left) {
                at.push_back(n);
                listed.push_back(file);
            }
            results = import(listed);
        }
        ADD_FAILURE() << "files still waiting";
    }

  private:
    rt::clock_override today_;
    int roads_ = 0, runs_ = 0;
};

TEST_P(member_counts, the_stores_figures_arrive_once_in_any_order) {
    if (!open_import_site()) return;
    const road roads[] = {
        // A return between two sales: 100 spent, 60 after the return, 90.
        {"a return between two files",
         {{"S1", 1, 5, 100}, {"S1", 2, 4, 60}, {"S1", 3, 6, 90}},
         {},
         "6.00|190.00|\n"},
        {"three files and two snapshots",
         {{"S1", 1, 5, 40}, {"S1", 2, 6, 50}, {"S2", 3, 4, 20}},
         {},
         "7.00|170.00|\n"},
        // S1's later file, uploaded before the store's next receive, comes
        // after the files of two newer counts.
        {"a late file of an old count",
         {{"S1", 1, 3, 10}, {"S1", 2, 3, 15}, {"S2", 3, 3, 20}, {"S3", 4, 3, 30}},
         {{0, 2, 3, 1}},
         "3.00|165.00|\n"},
        // What the store's receive wrote is no baseline: head office's
        // record of S1 gave 3.
        {"a forged baseline", {{"S1", 1, 5, 0, "('M0001', 0, 0)"}}, {{0}}, "5.00|100.00|\n"},
        {"counts head office never made",
         {{"FAKE", 1, 8, 140}, {"ZZZZ", 2, 8, 140}, {"FAKE", 3, 13, 180}},
         {{0, 1, 2}},
         "3.00|100.00|\n",
         {"hy_member表的会员积分没有导入：总部没有下发过接收编号为FAKE的数据",
          "hy_member表的会员积分没有导入：总部没有下发过接收编号为ZZZZ的数据",
          "hy_member表的会员积分没有导入：总部没有下发过接收编号为FAKE的数据"}},
        // A count numbered by the store's receive before head office
        // numbered its snapshots: on from what head office added of it.
        {"a count of the kind before",
         {{"OLD", 1, 7, 60, "('M0001', 3, 0)"}},
         {{0}},
         "5.00|120.00|\n",
         {},
         true},
        // A file of a program without serials adds nothing; the store's next
        // file brings the same totals.
        {"a file without a serial", {{"S1", 0, 9, 90}, {"S1", 1, 9, 90}}, {{0, 1}}, "9.00|190.00|\n"},
    };
    for (const road& r : roads) {
        const std::vector<std::string> files = files_of(r);
        std::vector<std::vector<int>> orders = r.orders;
        if (orders.empty()) {
            std::vector<int> o(r.files.size());
            for (std::size_t i = 0; i < o.size(); ++i) o[i] = int(i);
            do orders.push_back(o);
            while (std::next_permutation(o.begin(), o.end()));
        }
        for (const std::vector<int>& order : orders) {
            SCOPED_TRACE(std::string(r.name) + " " + testing::PrintToString(order));
            head_office_as_it_was(r.old_kind);
            take(files, order);
            EXPECT_EQ(lines("SELECT yfen, ljxf FROM hy_member WHERE no = 'M0001'"), r.end);
            if (!r.notes.empty()) {
                EXPECT_EQ(notes, r.notes);
            }
        }
    }
}

// A file whose serial the user let go (it was lost) arrives after all: its
// figures are older than the newest file of its count, and add nothing.
TEST_P(member_counts, a_file_let_go_that_arrives_after_all_adds_nothing) {
    if (!open_import_site()) return;
    head_office_as_it_was(false);
    const std::vector<std::string> files =
        files_of({"", {{"S1", 1, 3, 10}, {"S1", 2, 3, 15}, {"S1", 3, 3, 20}}, {}, ""});
    EXPECT_EQ(import({files[0], files[2]}), (std::vector<result>{result::imported, result::incomplete}));
    exec(
        "INSERT INTO sys_upxhdr (ckdm, ly, xh, scbh, wjm, zt, jlrq) VALUES ('001', '001-S', 2, '', '', 0, "
        "'20261217')");
    EXPECT_EQ(import({files[2]}), std::vector<result>{result::imported});
    EXPECT_EQ(import({files[1]}), std::vector<result>{result::imported});
    EXPECT_EQ(lines("SELECT yfen, ljxf FROM hy_member WHERE no = 'M0001'"), "3.00|120.00|\n");
    EXPECT_EQ(lines("SELECT xh, zt, scbh FROM sys_upxhdr WHERE ckdm = '001' ORDER BY xh"),
              "1.00|1.00|20261217100000-01|\n2.00|1.00|20261217100001-01|\n3.00|1.00|20261217100002-01|\n");
}

INSTANTIATE_TEST_SUITE_P(engines, member_counts, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
