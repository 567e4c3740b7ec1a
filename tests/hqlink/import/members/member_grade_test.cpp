// The member classes at head office: the grade rule of the member merge
// (wf_type) over class lists of every shape, and the recomputation of every
// member's totals, points and class from the sales (wf_update_member) on
// both engines.
#include "modules/hqlink/import/members/member_grade.hpp"

#include "modules/hqlink/import/w_import_data.hpp"
#include "tests/hqlink/import/members/member_site.hpp"

namespace hqlink_test {
namespace {

using hqlink::member_class;
using hqlink::member_classes;

// A null text gives an empty value, which is how a case states a class without a figure.
rt::value dec(const char* text) {
    return text ? rt::value(text).converted_to(rt::value_type::decimal) : rt::value();
}

// The fourth field is 10 in every class, so no case below turns on it. Cases that pass no discount
// show 0.90 in the row they expect.
member_class cls(const char* name, long grade, const char* ljjf, const char* discount = "0.90") {
    return {name, rt::value(grade), dec(ljjf), dec("10"), dec(discount)};
}

// A member row with a class and discount of its own.
struct member_row {
    // Holds just the two columns that shown() reads back. The definition has to be set before the
    // row is inserted, and the row before its items are set, counting rows from 1.
    rt::dw::datastore ds;
    member_row() {
        rt::dw::dw_object d;
        d.name = "member_row";
        for (const char* c : {"mtype", "discount"}) {
            rt::dw::column_def col;
            col.name = col.db_name = c;
            col.type = std::string(c) == "mtype" ? rt::value_type::string : rt::value_type::decimal;
            d.columns.push_back(col);
        }
        ds.set_definition(d);
        ds.insert_row(0);
        // No class in the cases bears this name or the discount 0.50, so a row that still shows
        // both was not written by the rule.
        ds.set_item(1, "mtype", rt::value("原类别"));
        ds.set_item(1, "discount", dec("0.50"));
    }
    std::string shown() const {
        return ds.get_item(1, "mtype").string_or() + " " +
               ds.get_item(1, "discount").decimal_or().to_string(2);
    }
};

// The switch to the top class hangs on row 2's figure, not on the top class's own: with figures of
// 1000, 200 and 20, 200 points already give 金卡. Below that, the last class whose figure is above
// the points wins: at 199 these are 1000 and 200, so 银卡; at 3 all three are, so 普通.
TEST(member_grade, the_grade_rule_over_class_lists) {
    const std::vector<member_class> three = {cls("金卡", 1, "1000", "0.80"), cls("银卡", 2, "200", "0.90"),
                                             cls("普通", 3, "20", "1.00")};
    struct grade_case {
        const char* what;
        std::vector<member_class> classes;
        long points;
        // What wf_type returns: the class name, or an empty text when it gives no class and leaves
        // the row alone.
        const char* result;
        const char* row;
    };
    // The last two cases pin the dropped fraction from both sides. If 0.6 were kept, 5 points
    // would reach it and take 金卡; if 1.9 were kept, 1 point would fall short of it and end at 银卡.
    const grade_case cases[] = {
        {"at the threshold: the top class", three, 200, "金卡", "金卡 0.80"},
        {"above it", three, 5000, "金卡", "金卡 0.80"},
        {"below: the last class above the points", three, 199, "银卡", "银卡 0.90"},
        {"a class whose figure equals the points is not above them", three, 20, "银卡", "银卡 0.90"},
        {"few points", three, 3, "普通", "普通 1.00"},
        {"negative points", three, -2, "普通", "普通 1.00"},
        {"grade 1 is never the narrowing's class",
         {cls("金卡", 1, "1000"), cls("银卡", 2, "200"), cls("钻石", 1, "150")},
         100,
         "银卡",
         "银卡 0.90"},
        {"no class above the points: the row stays",
         {cls("金卡", 1, "1000"), cls("银卡", 1, "200")},
         100,
         "",
         "原类别 0.50"},
        {"one class whatever the points", {cls("唯一", 5, "9999", "0.70")}, 0, "唯一", "唯一 0.70"},
        {"no class", {}, 100, "", "原类别 0.50"},
        {"row 2's figure missing switches the rule off",
         {cls("金卡", 1, "1000"), cls("银卡", 2, nullptr)},
         5,
         "",
         "原类别 0.50"},
        {"row 2's figure 0", {cls("金卡", 1, "1000"), cls("银卡", 2, "0")}, 5, "", "原类别 0.50"},
        {"row 2's figure 0.6 drops to 0",
         {cls("金卡", 1, "1000"), cls("银卡", 2, "0.6")},
         5,
         "",
         "原类别 0.50"},
        {"row 2's figure 1.9 counts as 1",
         {cls("金卡", 1, "1000"), cls("银卡", 2, "1.9")},
         1,
         "金卡",
         "金卡 0.90"},
    };
    for (const grade_case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh row for each case, since wf_type writes into it and a class left by the case
        // before would hide a row that should have stayed.
        member_row m;
        member_classes list{c.classes};
        EXPECT_EQ(hqlink::wf_type(m.ds, c.points, 1, list), c.result);
        EXPECT_EQ(m.shown(), c.row);
    }
}

class member_totals : public member_site {
  protected:
    // Seeds the sales and members that the recomputation reads; a test adds its own changes
    // through more.
    bool open_totals(const std::function<void(rt::db::transaction&)>& more = {}) {
        return open_import_site([&](rt::db::transaction& tx) {
            // The old sales go first, so that the totals come from these five alone. ' C0002 ' has
            // blanks that its sale lacks, and must still match. S4 and M0004 both lack a card and
            // must not be paired: the 999 goes to nobody. The figures 9, 77 and 5 are there to be
            // overwritten with 0.
            for (const char* sql :
                 {"DELETE FROM xs_sale",
                  "UPDATE hy_member SET cardno = ' C0002 ', mtype = '银卡会员', minconsumevalue = 9 WHERE no "
                  "= 'M0002'",
                  "UPDATE hy_member SET mtype = '无此类别' WHERE no = 'M0003'",
                  "INSERT INTO hy_member (no, cardno, mtype, jfen, minconsumevalue) VALUES ('M0004', NULL, "
                  "'金卡会员', 77, 5)",
                  "INSERT INTO xs_sale (xsbh, ckdm, xsrq, cardno, ssje) VALUES ('S1', '001', '20261217', "
                  "'C0001', "
                  "200.35)",
                  "INSERT INTO xs_sale (xsbh, ckdm, xsrq, cardno, ssje) VALUES ('S2', '001', '20261217', "
                  "'C0001', "
                  "50.35)",
                  "INSERT INTO xs_sale (xsbh, ckdm, xsrq, cardno, ssje) VALUES ('S3', '001', '20261217', "
                  "'C0002', "
                  "-120)",
                  "INSERT INTO xs_sale (xsbh, ckdm, xsrq, cardno, ssje) VALUES ('S4', '001', '20261217', "
                  "NULL, 999)",
                  "INSERT INTO xs_sale (xsbh, ckdm, xsrq, cardno, ssje) VALUES ('S5', '002', '20261217', "
                  "'C0003', "
                  "4200)"})
                ASSERT_EQ(tx.execute(sql), 0) << sql << ": " << tx.sqlerrtext;
            // Runs after the seeds, in the same transaction, so its updates land on top of them.
            // An empty function must be skipped, as calling it would throw.
            if (more) more(tx);
        });
    }
    // The fixed order by number lets a test compare the whole table as one text.
    std::string totals() {
        return lines(
            "SELECT no, accumulatetime, accumulatevalue, jfen, mtype, discount, minconsumevalue FROM "
            "hy_member ORDER BY no");
    }
    void recompute() {
        // The handler has to be in place before the window opens, since it does the work while the
        // window is up and then closes it.
        ui.on_modal("w_import_data", [](ui::window& w) {
            dynamic_cast<w_import_data&>(w).wf_update_member();
            ui::close(w);
        });
        ui::open("w_import_data");
    }
};

// Card C0001 (银卡会员, 50 a point): 250.70 in two sales, 5 points, below
// the top class's 200: the last class above 5 is 普通会员. ' C0002 ': a
// return of 120, -2 points. C0003 of a class the list lacks: divisor 1, 4200
// points, the top class. M0004 without a card: nothing.
TEST_P(member_totals, every_member_is_recomputed_from_the_sales) {
    if (!open_totals()) return;
    recompute();
    // Points are the spending divided by the class's money per point, without the fraction: 250.70
    // / 50 = 5.014 gives 5, and -120 / 50 = -2.4 gives -2.
    EXPECT_EQ(totals(),
              "M0001|2.00|250.70|5.00|普通会员|1.00|0.00|\n"
              "M0002|1.00|-120.00|-2.00|普通会员|1.00|0.00|\n"
              "M0003|1.00|4200.00|4200.00|金卡会员|0.88|0.00|\n"
              "M0004|0.00|0.00|0.00|普通会员|1.00|0.00|\n"
              "M0009|0.00|0.00|0.00|普通会员|1.00|0.00|\n");
}

// The stored threshold, fraction included, and no switching off: with row
// 2's figure 0.6 every member of at least 0.6 points takes the top class;
// a money per point below 1 counts as 1.
TEST_P(member_totals, the_recomputation_compares_the_stored_threshold) {
    if (!open_totals([](rt::db::transaction& tx) {
            ASSERT_EQ(tx.execute("UPDATE sys_hylb SET ljjf = 0.6 WHERE hytype = '银卡会员'"), 0);
            ASSERT_EQ(tx.execute("UPDATE sys_hylb SET money = 0.5 WHERE hytype = '银卡会员'"), 0);
        }))
        return;
    recompute();
    // 250.70 / 1 gives 250, not 251: the fraction is cut, not rounded. A divisor of 0.5 would have
    // given 501. M0004 and M0009 show that the threshold keeps its fraction: with 0.6 cut to 0,
    // their 0 points would reach it and take the top class.
    EXPECT_EQ(totals(),
              "M0001|2.00|250.70|250.00|金卡会员|0.88|0.00|\n"
              "M0002|1.00|-120.00|-120.00|普通会员|1.00|0.00|\n"
              "M0003|1.00|4200.00|4200.00|金卡会员|0.88|0.00|\n"
              "M0004|0.00|0.00|0.00|普通会员|1.00|0.00|\n"
              "M0009|0.00|0.00|0.00|普通会员|1.00|0.00|\n");
}

TEST_P(member_totals, a_refused_save_changes_no_member) {
    if (!open_totals()) return;
    // Read after the seeding, whose figures differ from what a recomputation would store, so even
    // a partly kept save would show.
    const std::string before = totals();
    trigger("refuse_members", "BEFORE UPDATE", "hy_member", "RAISE");
    // Both messages are announced before the run, in the order they come: the database's refusal,
    // matched by its beginning only, then the window's own.
    ui.expect_message("refused").starting();
    ui.expect_message("会员积分更新失败!!!");
    recompute();
    EXPECT_EQ(totals(), before);
}

// Only the totals need a database and run once per engine; the grade rule above is a plain test on
// rows in memory.
INSTANTIATE_TEST_SUITE_P(engines, member_totals, testing::Values(backend::sqlite, backend::postgresql));

}  // namespace
}  // namespace hqlink_test
