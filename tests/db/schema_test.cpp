// Tables declared once: created on both engines, listed in the catalog.
#include "schema/schema.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "scratch_db.hpp"
#include "tests/support/decimal_cases.hpp"

namespace {

using rt::value;
using rt::db::column_type;
using rt::db::sql_error;
using rt::db::sql_ok;
using rt::db::table_def;

// Exercises most of what a declaration can say: a two-column key in another order than the
// columns, a label, a decimal with places, a column without case, one index without a name and one
// named and unique. Every call builds a new value, so a test may change its copy.
table_def goods_table() {
    return {
        .name = "kc_demo",
        .comment = "demo goods",
        .tid = 20,
        .columns =
            {{.name = "barcode", .type = column_type::text, .length = 20, .nullable = false, .label = "条码"},
             {.name = "ckdm", .type = column_type::text, .length = 10, .nullable = false},
             {.name = "kcsl", .type = column_type::decimal, .length = 12, .scale = 2},
             {.name = "czy", .type = column_type::text, .length = 20, .nocase = true}},
        .primary_key = {"ckdm", "barcode"},
        .indexes = {{.columns = {"barcode"}}, {.name = "kc_demo_czy", .columns = {"czy"}, .unique = true}}};
}

// The plain table that other tests copy and alter. It sets no fill_percent, and its tid of 10
// sorts it before the goods table's 20.
table_def notes_table() {
    return {.name = "kc_note",
            .comment = "",
            .tid = 10,
            .columns = {{.name = "bh", .type = column_type::long_, .nullable = false},
                        {.name = "rq", .type = column_type::text, .length = 8}},
            .primary_key = {"bh"}};
}

// Holds a registry of the two catalog tables and the two demo ones. SetUp only fills it: no table
// exists until a test calls create_tables, so each can choose what is made and when.
class Schema : public dbtest::both_engines {
  protected:
    void SetUp() override {
        both_engines::SetUp();
        // With these in the registry, create_tables also writes the catalog rows. Tests below that
        // use a registry without them still get their tables.
        schema::add_catalog_tables(reg_);
        reg_.add(goods_table());
        reg_.add(notes_table());
    }

    // Reads the whole result into memory. Without ORDER BY the order of the rows is up to the
    // engine, so queries that give more than one row need it. A query that can't be opened is
    // recorded as a failure and gives an empty list.
    std::vector<std::vector<value>> rows(const char* sql) {
        std::vector<std::vector<value>> out;
        auto c = tx_->open_cursor(sql);
        EXPECT_TRUE(c) << sql << ": " << tx_->sqlerrtext;
        while (c && c->fetch()) out.push_back(c->row());
        return out;
    }

    rt::db::table_registry reg_;
};

using row = std::vector<value>;

TEST_P(Schema, CreatingTablesWritesTheirCatalogRows) {
    ASSERT_EQ(rt::db::create_tables(*tx_, reg_), sql_ok) << tx_->sqlerrtext;
    // Sorted by tid, so kc_note comes first although it was added last. The catalog tables don't
    // list themselves.
    EXPECT_EQ(rows("SELECT pbt_tnam, pbt_cmnt, pbt_tid FROM pbcattbl ORDER BY pbt_tid, pbt_tnam"),
              (std::vector<row>{{"kc_note", "", 10}, {"kc_demo", "demo goods", 20}}));
    // pbc_cid is the column's place in the declaration, counted from 1. A column without a label
    // gets an empty text, not null.
    EXPECT_EQ(rows("SELECT pbc_tnam, pbc_cnam, pbc_labl, pbc_cid FROM pbcatcol ORDER BY pbc_tnam, pbc_cid"),
              (std::vector<row>{{"kc_demo", "barcode", "条码", 1},
                                {"kc_demo", "ckdm", "", 2},
                                {"kc_demo", "kcsl", "", 3},
                                {"kc_demo", "czy", "", 4},
                                {"kc_note", "bh", "", 1},
                                {"kc_note", "rq", "", 2}}));

    // Again, after the catalog went stale: the tables stay, their rows are rewritten once.
    ASSERT_EQ(tx_->execute("DELETE FROM pbcatcol WHERE pbc_cnam = 'kcsl'"), sql_ok);
    // This row shows later that the second call kept the table and didn't make it anew.
    ASSERT_EQ(tx_->execute("INSERT INTO kc_demo (barcode, ckdm) VALUES ('b', 'c')"), sql_ok);
    ASSERT_EQ(tx_->commit(), sql_ok);
    ASSERT_EQ(rt::db::create_tables(*tx_, reg_), sql_ok) << tx_->sqlerrtext;
    // Four columns of kc_demo and two of kc_note make 6. The deleted row is back, and the five
    // that were left are not doubled.
    EXPECT_EQ(rows("SELECT count(*) FROM pbcatcol"), (std::vector<row>{{6}}));
    EXPECT_EQ(rows("SELECT count(*) FROM kc_demo"), (std::vector<row>{{1}}));
}

TEST_P(Schema, DeclaredKeysAndIndexesHold) {
    ASSERT_EQ(rt::db::create_tables(*tx_, reg_), sql_ok) << tx_->sqlerrtext;
    // The inserts that must fail each break one rule and keep the others, so the error can come
    // only from the rule named in its message.
    const char* insert = "INSERT INTO kc_demo (barcode, ckdm, kcsl, czy) VALUES (?, ?, ?, ?)";
    EXPECT_EQ(tx_->execute(insert, {"B1", "01", 1, "Ann"}), sql_ok) << tx_->sqlerrtext;
    // The key is ckdm with barcode, so B1 may stand in both stores. It also shows that the index
    // on barcode alone is not unique.
    EXPECT_EQ(tx_->execute(insert, {"B1", "02", 1, "Bo"}), sql_ok) << "same barcode in another store";
    EXPECT_EQ(tx_->execute(insert, {"B1", "01", 1, "Cy"}), sql_error) << "primary key";
    // The key B2 in store 01 is new, but czy has no case, so ANN meets the stored Ann.
    EXPECT_EQ(tx_->execute(insert, {"B2", "01", 1, "ANN"}), sql_error) << "unique nocase index";
    EXPECT_EQ(tx_->execute(insert, {nullptr, "01", 1, "Di"}), sql_error) << "not null";
    // The three refused inserts must not spoil the unit: the two good rows are still saved.
    EXPECT_EQ(tx_->commit(), sql_ok);
    EXPECT_EQ(rows("SELECT count(*) FROM kc_demo"), (std::vector<row>{{2}}));
}

TEST_P(Schema, ChosenTablesOnlyAndFailuresRollBack) {
    std::vector<std::string> names{"kc_note"};
    ASSERT_EQ(rt::db::create_tables(*tx_, reg_, names), sql_ok) << tx_->sqlerrtext;
    // pbcattbl can be read although only kc_note was asked for, and it has no row for the table
    // left out.
    EXPECT_EQ(rows("SELECT pbt_tnam FROM pbcattbl"), (std::vector<row>{{"kc_note"}}));
    EXPECT_EQ(tx_->execute("SELECT * FROM kc_demo"), sql_error);
    EXPECT_EQ(tx_->rollback(), sql_ok);

    // A known name stands before the unknown one, and the call must still fail as a whole and say
    // which name it didn't find.
    std::vector<std::string> unknown{"kc_demo", "kc_nothing"};
    EXPECT_EQ(rt::db::create_tables(*tx_, reg_, unknown), sql_error);
    EXPECT_NE(tx_->sqlerrtext.find("kc_nothing"), std::string::npos);

    // A table that is there with other columns fails the whole step.
    rt::db::table_registry clash;
    // This table could be made without trouble and is declared first, so it shows whether the
    // failure of the second one undoes it.
    clash.add({.name = "kc_clash", .columns = {{.name = "a", .type = column_type::long_}}});
    clash.add({.name = "kc_clash2",
               .columns = {{.name = "a", .type = column_type::long_}},
               .indexes = {{.columns = {"a"}}}});
    // The table in the database has only x, so the declared index on a can't be built. It is
    // committed first, so it isn't part of what gets rolled back.
    ASSERT_EQ(tx_->execute("CREATE TABLE kc_clash2 (x INTEGER)"), sql_ok);
    ASSERT_EQ(tx_->commit(), sql_ok);
    EXPECT_EQ(rt::db::create_tables(*tx_, clash), sql_error);
    EXPECT_FALSE(tx_->sqlerrtext.empty());
    EXPECT_EQ(tx_->execute("SELECT * FROM kc_clash"), sql_error) << "rolled back with the rest";
    EXPECT_EQ(tx_->rollback(), sql_ok);
}

// A table whose rows are rewritten again and again keeps room on its pages
// where the engine can; its rows read and write as any other's.
TEST_P(Schema, ATablesPagesKeepTheRoomDeclared) {
    // A registry of its own, without the catalog tables: only the page setting matters here.
    rt::db::table_registry reg;
    table_def t = notes_table();
    t.fill_percent = 85;
    reg.add(t);
    ASSERT_EQ(rt::db::create_tables(*tx_, reg), sql_ok) << tx_->sqlerrtext;
    ASSERT_EQ(tx_->execute("INSERT INTO kc_note (bh, rq) VALUES (1, '20260101')"), sql_ok);
    ASSERT_EQ(tx_->execute("UPDATE kc_note SET rq = '20260102' WHERE bh = 1"), sql_ok);
    ASSERT_EQ(tx_->commit(), sql_ok);
    EXPECT_EQ(rows("SELECT bh, rq FROM kc_note"), (std::vector<row>{{1, "20260102"}}));
    // Only PostgreSQL has this storage option. Its reloptions column is an array, and the cast
    // gives it as one text in braces.
    if (pg()) {
        EXPECT_EQ(rows("SELECT CAST(reloptions AS text) FROM pg_class WHERE relname = 'kc_note'"),
                  (std::vector<row>{{"{fillfactor=85}"}}));
    }
}

// A database made before the room was declared gets it for its later pages;
// again, nothing changes; a declared table that is not there is passed over.
TEST_P(Schema, ATableMadeFullBeforeGetsTheRoomDeclared) {
    rt::db::table_registry before, now;
    // Stands for the older declaration, with no fill percentage set.
    before.add(notes_table());
    ASSERT_EQ(rt::db::create_tables(*tx_, before), sql_ok) << tx_->sqlerrtext;
    ASSERT_EQ(tx_->execute("INSERT INTO kc_note (bh, rq) VALUES (1, '20260101')"), sql_ok);
    ASSERT_EQ(tx_->commit(), sql_ok);
    table_def t = notes_table();
    t.fill_percent = 85;
    now.add(t);
    table_def missing = notes_table();
    // Declared but never created: keep_page_fill must pass over it and still return sql_ok.
    missing.name = "kc_note_missing";
    missing.fill_percent = 70;
    now.add(missing);
    // Reads a PostgreSQL system table, so it may be called only where pg() is true.
    const auto fill = [&] {
        return rows("SELECT CAST(reloptions AS text) FROM pg_class WHERE relname = 'kc_note'");
    };
    if (pg()) {
        // A null here means that the table was made with no storage option at all.
        EXPECT_EQ(fill(), (std::vector<row>{{value()}}));
    }
    // The first round sets the option, the second finds it in place. Both must succeed and leave
    // the same single entry.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(rt::db::keep_page_fill(*tx_, now), sql_ok) << tx_->sqlerrtext;
        if (pg()) {
            EXPECT_EQ(fill(), (std::vector<row>{{"{fillfactor=85}"}})) << "round " << round;
        }
    }
    ASSERT_EQ(tx_->execute("UPDATE kc_note SET rq = '20260102' WHERE bh = 1"), sql_ok);
    ASSERT_EQ(tx_->commit(), sql_ok);
    EXPECT_EQ(rows("SELECT bh, rq FROM kc_note"), (std::vector<row>{{1, "20260102"}}));
}

TEST_P(Schema, TheSystemRegistryCreatesOnAnEmptyDatabase) {
    ASSERT_TRUE(schema::tables().find("pbcattbl"));
    ASSERT_TRUE(schema::tables().find("pbcatcol"));
    // Set to true so that a call which works in one unit and forgets to put the setting back would
    // be noticed.
    tx_->autocommit = true;
    EXPECT_EQ(schema::create_tables(*tx_), sql_ok) << tx_->sqlerrtext;
    EXPECT_TRUE(tx_->autocommit) << "the caller's setting is kept";
    std::vector<rt::db::column_info> cols;
    // Asks the engine for the shape of the result, so it checks the tables really made and not
    // just their declaration.
    ASSERT_EQ(tx_->describe("SELECT pbt_tnam, pbt_cmnt, pbt_tid FROM pbcattbl", cols), sql_ok);
    EXPECT_EQ(cols[0].length, 129);
    EXPECT_EQ(cols[2].type, rt::value_type::long_);
}

// A database made before an index was declared unique keeps its plain one
// under the same name (CREATE ... IF NOT EXISTS): it gets the unique one,
// or, with rows that share the index's columns, keeps the old one and says
// why; a missing one is made, a table the database lacks passed over.
TEST_P(Schema, OldPlainIndexesBecomeTheUniqueOnesDeclared) {
    ASSERT_EQ(rt::db::create_tables(*tx_, reg_), sql_ok) << tx_->sqlerrtext;
    // Builds the older state by hand: the unique index that create_tables has just made gives way
    // to a plain one of the same name.
    ASSERT_EQ(tx_->execute("DROP INDEX kc_demo_czy"), sql_ok);
    ASSERT_EQ(tx_->execute("CREATE INDEX kc_demo_czy ON kc_demo (czy)"), sql_ok);
    const char* insert = "INSERT INTO kc_demo (barcode, ckdm, czy) VALUES (?, ?, ?)";
    ASSERT_EQ(tx_->execute(insert, {"B1", "01", "Ann"}), sql_ok);
    // The barcodes differ, so the primary key allows both rows, but czy has no case and Ann and
    // ann are equal there.
    ASSERT_EQ(tx_->execute(insert, {"B2", "01", "ann"}), sql_ok) << "the old index lets them both in";
    ASSERT_EQ(tx_->commit(), sql_ok);
    // A copy, so reg_ itself stays as SetUp left it. The table added here is never created.
    rt::db::table_registry more = reg_;
    more.add({.name = "kc_absent",
              .columns = {{.name = "a", .type = column_type::long_}},
              .indexes = {{.columns = {"a"}, .unique = true}}});

    auto problems = rt::db::make_unique_indexes(*tx_, more);
    // The result is a list of the indexes that couldn't be made, not an error code. The absent
    // table must not appear in it.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].table, "kc_demo");
    EXPECT_EQ(problems[0].index, "kc_demo_czy");
    EXPECT_EQ(problems[0].columns, std::vector<std::string>{"czy"});
    // Tells rows that share the index's columns apart from other reasons, which are given only as
    // text.
    EXPECT_TRUE(problems[0].duplicates) << problems[0].reason;
    // A third spelling of the same name gets in, so the failed attempt must have left the plain
    // index in place.
    EXPECT_EQ(tx_->execute(insert, {"B3", "01", "ANN"}), sql_ok) << "the old index is kept";
    // Leaves only B1 with Ann, so nothing stands in the way of the unique index any more.
    ASSERT_EQ(tx_->execute("DELETE FROM kc_demo WHERE barcode <> 'B1'"), sql_ok);
    ASSERT_EQ(tx_->commit(), sql_ok);

    // An empty list means that no declared index was refused.
    EXPECT_TRUE(rt::db::make_unique_indexes(*tx_, more).empty());
    EXPECT_EQ(tx_->execute(insert, {"B4", "01", "ANN"}), sql_error) << "unique now";
    EXPECT_EQ(tx_->rollback(), sql_ok);
    // Dropped meanwhile: made again.
    ASSERT_EQ(tx_->execute("DROP INDEX kc_demo_czy"), sql_ok);
    ASSERT_EQ(tx_->commit(), sql_ok);
    EXPECT_TRUE(rt::db::make_unique_indexes(*tx_, more).empty());
    EXPECT_EQ(tx_->execute(insert, {"B5", "01", "ann"}), sql_error);
    EXPECT_EQ(tx_->rollback(), sql_ok);
    // Declaring a unique index must not bring its table into being.
    EXPECT_EQ(tx_->execute("SELECT * FROM kc_absent"), sql_error) << "no table is made";
    EXPECT_EQ(tx_->rollback(), sql_ok);
}

// A database made while SQLite rounded amounts by triggers loses them (and
// keeps any other trigger); one without them is left as it is.
TEST_P(Schema, TheOldRoundingTriggersAreDropped) {
    ASSERT_EQ(rt::db::create_tables(*tx_, reg_), sql_ok) << tx_->sqlerrtext;
    if (!pg()) {
        // All three bodies do the same nothing. The two whose names carry the table's name and
        // _scale_ must go; the audit trigger on the same table must stay.
        for (const char* sql :
             {"CREATE TRIGGER kc_demo_scale_insert AFTER INSERT ON kc_demo BEGIN SELECT 1; END",
              "CREATE TRIGGER kc_demo_scale_update AFTER UPDATE OF kcsl ON kc_demo BEGIN SELECT 1; END",
              "CREATE TRIGGER kc_demo_audit AFTER DELETE ON kc_demo BEGIN SELECT 1; END"})
            ASSERT_EQ(tx_->execute(sql), sql_ok) << tx_->sqlerrtext;
        ASSERT_EQ(tx_->commit(), sql_ok);
    }
    // The second round finds nothing left to drop and must still succeed, as must both rounds on
    // PostgreSQL.
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(rt::db::drop_scale_triggers(*tx_, reg_), sql_ok) << tx_->sqlerrtext;
    if (!pg()) {
        EXPECT_EQ(rows("SELECT name FROM sqlite_schema WHERE type = 'trigger'"),
                  (std::vector<row>{{"kc_demo_audit"}}));
    }
    ASSERT_EQ(tx_->execute("INSERT INTO kc_demo (barcode, ckdm, kcsl) VALUES ('B', '01', 2)"), sql_ok);
    EXPECT_EQ(tx_->commit(), sql_ok) << "no unit of work left open";
}

TAVREL_BOTH_ENGINES(Schema);

// What a decimal column of two places keeps of each value written into it,
// as PostgreSQL's numeric rounds it.
TEST(DecimalPlaces, ValuesAreRoundedAsTheColumnKeepsThem) {
    for (const auto& c : tests::two_place_cases()) {
        SCOPED_TRACE(c.written);
        // The result may be empty, so it is asserted before it is read.
        const auto kept = rt::db::rounded_to_places(value(*rt::decimal::parse(c.written)), 2);
        ASSERT_TRUE(kept);
        EXPECT_EQ(*kept, value(*rt::decimal::parse(c.kept)));
    }
    for (const auto& c : tests::two_place_text_cases()) {
        // A text that holds a number comes back as a decimal, not as a text.
        SCOPED_TRACE(c.written);
        EXPECT_EQ(rt::db::rounded_to_places(value(c.written), 2), value(*rt::decimal::parse(c.kept)));
    }
    // A text that is no number gives an empty result, which differs from a null value: null goes
    // in and comes out as null below.
    for (const std::string& text : tests::no_number_texts())
        EXPECT_FALSE(rt::db::rounded_to_places(value(text), 2)) << text;
    // The double nearest to 2.675 lies just below it, so rounding its binary value would give
    // 2.67; taking its 15 digits first gives 2.68. -0.125 is an exact half and goes away from
    // zero. An integer, a null and a date come back unchanged.
    const std::pair<value, value> others[] = {
        {value(2.675), value(*rt::decimal::parse("2.68"))},  // its 15 digits, as numeric reads a double
        {value(-0.125), value(*rt::decimal::parse("-0.13"))},
        {value(7L), value(7L)},
        {value(), value()},
        {value(rt::date{2024, 1, 1}), value(rt::date{2024, 1, 1})}};
    for (const auto& [written, kept] : others) EXPECT_EQ(rt::db::rounded_to_places(written, 2), kept);
    // With no places a half also goes away from zero: -2.5 becomes -3, where rounding to the even
    // neighbour would give -2.
    EXPECT_EQ(rt::db::rounded_to_places(value(*rt::decimal::parse("-2.5")), 0), value(rt::decimal(-3)));
    EXPECT_EQ(rt::db::rounded_to_places(value("2.5"), 0), value(rt::decimal(3)));
}

TEST(DecimalPlaces, AreThoseOfTheDeclaredTablesDecimalColumns) {
    rt::db::table_registry reg;
    reg.add(goods_table());
    // The declared registry is one setting for the whole program, so it is kept here and put back
    // at the end.
    const rt::db::table_registry* before = rt::db::declared_tables();
    rt::db::declare_tables(&reg);
    EXPECT_EQ(rt::db::declared_places("kc_demo", "kcsl"), 2);
    // Table and column names are matched without regard to case.
    EXPECT_EQ(rt::db::declared_places("KC_Demo", "KCSL"), 2);
    // -1 is the answer for a column that isn't a decimal, and for an unknown column or table.
    EXPECT_EQ(rt::db::declared_places("kc_demo", "ckdm"), -1) << "no decimal";
    EXPECT_EQ(rt::db::declared_places("kc_demo", "none"), -1);
    EXPECT_EQ(rt::db::declared_places("kc_other", "kcsl"), -1);
    // With no registry declared, a lookup answers -1 and doesn't fail.
    rt::db::declare_tables(nullptr);
    EXPECT_EQ(rt::db::declared_places("kc_demo", "kcsl"), -1);
    // Without this, later tests would lose the program's own tables. The checks above are EXPECTs,
    // which don't leave the test early, so this line is reached even when one fails.
    rt::db::declare_tables(before);
}

// The program's schema declares its tables as it is loaded.
TEST(DecimalPlaces, TheSchemaDeclaresItsTables) {
    // Compares addresses: it must be the very registry that schema::tables() returns. Nothing here
    // declares it, so the test rests on the program's loading and on the test above putting the
    // pointer back.
    EXPECT_EQ(rt::db::declared_tables(), &schema::tables());
    EXPECT_EQ(rt::db::declared_places("xs_sale", "ssje"), 2);
}

TEST(SchemaRegistry, RefusesDefinitionsThatCannotBeRight) {
    // Returns a copy of the notes table after one change, so each entry below shows a single kind
    // of mistake.
    auto with = [](auto change) {
        table_def t = notes_table();
        change(t);
        return t;
    };
    // The mistakes run from capitals in the name, a name of 31 characters and a key or index on an
    // unknown column to a repeated column, nocase on a number, no columns and a fill of 9 or 100.
    // The last entry is unchanged and is refused because the table is already registered.
    table_def bad[] = {
        with([](table_def& t) { t.name = "KC_Note"; }),
        with([](table_def& t) { t.name = std::string(31, 'x'); }),
        with([](table_def& t) { t.primary_key = {"nope"}; }),
        with([](table_def& t) { t.indexes = {{.columns = {"nope"}}}; }),
        with([](table_def& t) { t.columns.push_back(t.columns[0]); }),
        with([](table_def& t) { t.columns[0].nocase = true; }),
        with([](table_def& t) { t.columns.clear(); }),
        with([](table_def& t) { t.fill_percent = 9; }),
        with([](table_def& t) { t.fill_percent = 100; }),
        notes_table(),  // twice
    };
    rt::db::table_registry reg;
    reg.add(notes_table());
    for (auto& t : bad) EXPECT_THROW(reg.add(t), std::logic_error) << t.name;
    // A refused definition must leave nothing behind: only the table added before the loop is
    // there.
    EXPECT_EQ(reg.tables().size(), 1u);
}

}  // namespace
