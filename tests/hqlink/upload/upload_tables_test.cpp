// What each of the 58 tables carries, on both engines: every table holds four
// rows (this store in the day, this store the day before, this store the day
// after, another store in the day), and the upload of one day and of a
// period takes the rows its store and date conditions select.
#include "modules/hqlink/exchange/upload_tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "modules/hqlink/exchange/member_changes.hpp"
#include "schema/schema.hpp"
#include "tests/hqlink/upload/upload_site.hpp"

namespace hqlink_test {
namespace {

// Each table is seeded with the same four labelled rows, a real upload is run through the wizard,
// and the labels found in the delivered file are compared with what that table's store and date
// conditions should let through. The label sits in the first primary key column, so reading that
// one column back tells which rows travelled. SetUp seeds, carried() uploads and reads back,
// expected() derives the answer from the same table list, and check() compares the two. The dates
// are three consecutive days, so a one-day run and a two-day period differ by exactly one row.
const std::string day = "20240315", before = "20240314", after = "20240316";

class upload_tables : public upload_site {
  protected:
    void SetUp() override {
        if (!open_upload([](rt::db::transaction& tx) {
                for (const hqlink::upload_table& t : hqlink::upload_tables()) {
                    // Rows already in the database would show up as extra labels. A failed ASSERT
                    // here leaves only this lambda, not SetUp.
                    ASSERT_EQ(tx.execute("DELETE FROM " + std::string(t.name)), 0) << tx.sqlerrtext;
                    for (const auto& [label, store, date] : rows()) {
                        std::vector<std::string> columns;
                        std::vector<rt::value> values;
                        const rt::db::table_def* def = schema::tables().find(t.name);
                        ASSERT_NE(def, nullptr) << t.name;
                        columns.push_back(def->primary_key.at(0));
                        values.emplace_back(label);
                        // An empty t.store means that the upload does not select by store. A ckdm
                        // column is still filled, so such a table holds another store's row too
                        // and must carry it.
                        const std::string store_column = *t.store ? t.store : has(*def, "ckdm") ? "ckdm" : "";
                        if (!store_column.empty()) {
                            columns.push_back(store_column);
                            values.emplace_back(store);
                        }
                        if (*t.date) {
                            columns.push_back(t.date);
                            values.emplace_back(date);
                        }
                        // Two strings grow side by side: with the columns no and ckdm they give
                        // "(no, ckdm" and "?, ?". An empty marks means the first column, which
                        // takes no comma.
                        std::string sql = "INSERT INTO " + std::string(t.name) + " (", marks;
                        for (const std::string& c : columns) {
                            sql += (marks.empty() ? "" : ", ") + c;
                            marks += marks.empty() ? "?" : ", ?";
                        }
                        ASSERT_EQ(tx.execute(sql + ") VALUES (" + marks + ")", values), 0)
                            << t.name << ": " << tx.sqlerrtext;
                    }
                }
            }))
            return;
    }

    struct row {
        const char* label;
        const char* store;
        std::string date;
    };
    // For a one-day upload, B and C fail only the date condition and D only the store condition,
    // so a wrong label points to the condition that went wrong.
    static std::vector<row> rows() {
        return {{"A", "001", day}, {"B", "001", before}, {"C", "001", after}, {"D", "002", day}};
    }
    static bool has(const rt::db::table_def& t, const std::string& column) {
        for (const auto& c : t.columns)
            if (c.name == column) return true;
        return false;
    }

    // The labels of the rows of each table in the delivered upload.
    std::map<std::string, std::string> carried(const std::string& start, const std::string& end,
                                               const std::string& parm = "") {
        EXPECT_TRUE(run_upload(parm, [&](w_upload_data& w) {
            choose(w, false, start, end);
            // Dates as YYYYMMDD compare as text in calendar order. The empty() test comes first
            // because "" sorts before every date and would wrongly announce the no-sales question
            // for a one-day run.
            if (!end.empty() && end < start) ui.expect_message("没有销售记录，是否继续上传数据???").answer(1);
            ui.expect_file_dialog(out);
            ui.click(w.cb_next);
            EXPECT_EQ(w.st_3.text(), "恭喜，数据导出成功：" + out + "/" + upload_name());
        }));
        const std::string db = expanded(out + "/" + upload_name());
        std::map<std::string, std::string> found;
        for (const hqlink::upload_table& t : hqlink::upload_tables()) {
            const rt::db::table_def* def = schema::tables().find(t.name);
            const std::string labels = rows_of(db, "SELECT " + def->primary_key.at(0) + " FROM " + t.name);
            std::vector<std::string> sorted;
            // rows_of puts a blank between rows. "B A" gives "B", then from is 2, no further blank
            // is found and min() ends the last label at the size. An empty table skips the loop
            // and yields "".
            for (std::size_t from = 0; from < labels.size();) {
                const std::size_t blank = std::min(labels.find(' ', from), labels.size());
                sorted.push_back(labels.substr(from, blank - from));
                from = blank + 1;
            }
            // The query has no ORDER BY, so the labels are sorted before they are compared.
            std::sort(sorted.begin(), sorted.end());
            std::string joined;
            for (const std::string& l : sorted) joined += (joined.empty() ? "" : " ") + l;
            found[t.name] = joined;
        }
        return found;
    }

    // What a table carries: by store and date, by store, by date or whole.
    static std::string expected(const hqlink::upload_table& t, bool period) {
        // The period runs from the day before to the day, so it adds B; C lies after both. Without
        // a date condition C comes along, and without a store condition D does.
        if (*t.store && *t.date) return period ? "A B" : "A";
        if (*t.store) return "A B C";
        if (*t.date) return period ? "A B D" : "A D";
        return "A B C D";
    }

    void check(const std::map<std::string, std::string>& found, bool period) {
        // The map is keyed by name, so a table listed twice would also lower this count.
        EXPECT_EQ(found.size(), 58u);
        for (const hqlink::upload_table& t : hqlink::upload_tables())
            EXPECT_EQ(found.at(t.name), expected(t, period))
                << t.name << (period ? " (period)" : " (one day)");
    }
};

TEST_P(upload_tables, one_day_from_the_till_takes_the_stores_rows_of_that_day) {
    check(carried(day, "", "pos"), false);
}

TEST_P(upload_tables, a_period_takes_both_ends_and_an_emptied_end_is_one_day) {
    check(carried(before, day), true);
    // The first upload still lies in the folder under the same name, so the second run meets the
    // overwrite question.
    ui.expect_message(out + "/" + upload_name() + "文件已经存在，是否覆盖???").answer(1);
    check(carried(day, ""), false);
}

TEST_P(upload_tables, an_end_before_the_start_carries_only_the_undated_tables) {
    const auto found = carried(day, before);
    // No date is both from 20240315 on and up to 20240314, so dated tables arrive empty while the
    // others are carried as usual.
    for (const hqlink::upload_table& t : hqlink::upload_tables())
        EXPECT_EQ(found.at(t.name), *t.date ? "" : expected(t, true)) << t.name;
}

TEST_P(upload_tables, members_and_users_travel_with_their_fixed_columns_only) {
    exec(
        "UPDATE hy_member SET mtype = '消费卡', jfen = 9, password = 'pw', ljxf = 12.5, wjfye = 3 WHERE no = "
        "'A'");
    exec(
        "UPDATE sys_user SET truename = '甲', password = 'pbkdf2-sha256$1$s$h', userstatus = '店长' WHERE "
        "username = 'A'");
    carried(day, "", "pos");
    // carried() leaves its expanded copy here, and the next call replaces it.
    const std::string db = folder + "/check.db";
    // mtype and jfen were set above but arrive as null. Multiplying 12.5 by ten gives the whole
    // number 125, which keeps the tenth in the comparison.
    EXPECT_EQ(
        rows_of(db,
                "SELECT no, ckdm, mtype, jfen, password, CAST(ljxf * 10 AS INTEGER), CAST(wjfye AS INTEGER) "
                "FROM hy_member WHERE no = 'A'"),
        "A|001|null|null|pw|125|3");
    EXPECT_EQ(
        rows_of(db,
                "SELECT username, truename, password, ckdm, userstatus FROM sys_user WHERE username = 'A'"),
        "A|null|pbkdf2-sha256$1$s$h|001|null");
}

// Once the store's receive has recorded what the snapshot gave its members,
// an upload carries the members changed since: one changed goes in every
// upload until the next receive, also once it is back as it was, so that
// head office sees each change of its figures.
TEST_P(upload_tables, the_members_changed_since_the_receive_travel) {
    ASSERT_TRUE(hqlink::record_received_members(*other_)) << other_->sqlerrtext;
    ASSERT_EQ(other_->commit(), 0) << other_->sqlerrtext;
    // B and C are dated outside the uploaded day, so it is the change, not the date, that brings
    // them along.
    exec("UPDATE hy_member SET mobile1 = '13700000000' WHERE no = 'B'");
    EXPECT_EQ(carried(day, "", "pos").at("hy_member"), "B");
    // Removing the file keeps the next run from raising the overwrite question, which this test
    // does not expect.
    fs::remove(out + "/" + upload_name());
    exec("UPDATE hy_member SET mobile1 = NULL WHERE no = 'B'");
    exec("UPDATE hy_member SET yfen = 5 WHERE no = 'C'");
    EXPECT_EQ(carried(day, "", "pos").at("hy_member"), "B C");
}

// The engine changes only the store's database; the delivered file is read as SQLite in both runs.
INSTANTIATE_TEST_SUITE_P(engines, upload_tables, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace hqlink_test
