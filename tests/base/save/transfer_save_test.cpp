// What a document's save gets from transfer_save, on both engines: the stages
// run in order (the stock loaded, the document numbered and posted, then
// header, lines, size rows, goods stock and colour stock written) and commit
// as one unit of work; the first stage that fails stops the rest, rolls
// everything back, is named by failed() with the database's text, and leaves
// the entries as they were, so that the same save run again goes through.
#include "modules/base/save/transfer_save.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "modules/base/main/register.hpp"
#include "runtime/dw/datastore.hpp"
#include "tests/support/engine_site.hpp"

namespace {

using step = base::transfer_save::step;
using rt::value;

rt::dw::column_def column(const std::string& table, const std::string& name, rt::value_type type,
                          bool key = false) {
    rt::dw::column_def c;
    c.name = name;
    c.db_name = table + "." + name;
    c.type = type;
    c.key = key;
    return c;
}

// A document of the test's own tables: a header, a line and a size row,
// each keyed from one key sequence of the header's numbering.
rt::dw::dw_object object(const std::string& table, std::vector<rt::dw::column_def> columns) {
    rt::dw::dw_object d;
    d.name = "d_" + table;
    d.select = "SELECT * FROM " + table;
    d.columns = std::move(columns);
    d.update.table = table;
    return d;
}

struct stock_of {
    std::string store, barcode, color;
};

class test_save : public base::transfer_save {
  public:
    test_save(rt::db::transaction& t, rt::dw::datastore& h, rt::dw::datastore& l, rt::dw::datastore& s,
              stock_of at)
        : transfer_save(t, h, l, s), at_(std::move(at)) {}

    bool load_stock() override {
        ++loads;
        // Repeats are allowed: the stores and barcodes of every line.
        return load_stock_of({at_.store, at_.store}, {at_.barcode, at_.barcode});
    }
    bool number_and_post() override {
        ++posts;
        key_sequence k{"bh", "ts_head"};
        if (!draw(k)) return false;
        header_.set_item(1, "bh", value(k.current));
        k.advance();
        lines_.set_item(1, "mxbh", value(k.current));
        k.advance();
        sizes_.set_item(1, "mxbh", value(k.current));
        stock_.transfer_goods_out(at_.store, at_.barcode, 2);
        base::size_slots m;
        m[0] = value(1);
        stock_.transfer_colour_out(at_.store, at_.barcode, at_.color, m);
        return then ? then(*this) : true;
    }
    // For the document's own checks, which transfer_save leaves to it.
    bool refuse(step s) { return fail(s); }
    rt::db::transaction& transaction() { return t_; }
    base::stock_posting& stock() { return stock_; }

    int loads = 0, posts = 0;
    std::function<bool(test_save&)> then;

  private:
    stock_of at_;
};

class transfer_save_test : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_demo([](rt::db::transaction& t) {
                for (const char* sql :
                     {"CREATE TABLE ts_head (bh VARCHAR(20) PRIMARY KEY, ckdm VARCHAR(6))",
                      "CREATE TABLE ts_line (mxbh VARCHAR(20) PRIMARY KEY, barcode VARCHAR(20), sl INTEGER)",
                      "CREATE TABLE ts_size (mxbh VARCHAR(20) PRIMARY KEY, ckdm VARCHAR(6), barcode "
                      "VARCHAR(20), "
                      "color VARCHAR(20), xh01 INTEGER)"})
                    ASSERT_EQ(t.execute(sql), 0) << t.sqlerrtext;
            }))
            return;
        open_other();
        sign_in_001();
        base::register_classes();
        // Goods the demo keeps in a colour at a store, with pieces to send.
        std::vector<value> row;
        ASSERT_EQ(other_->select_into("SELECT g.ckdm, g.barcode, c.color FROM kc_spxx g JOIN kc_spmc c ON "
                                      "c.ckdm = g.ckdm AND c.barcode = g.barcode WHERE g.kcsl > 5 AND "
                                      "c.xh01 > 1 ORDER BY g.code, c.bh LIMIT 1",
                                      {}, row),
                  0)
            << other_->sqlerrtext;
        at = {row[0].string_or(), row[1].string_or(), row[2].string_or()};
        using rt::value_type;
        header.set_definition(object("ts_head", {column("ts_head", "bh", value_type::string, true),
                                                 column("ts_head", "ckdm", value_type::string)}));
        lines.set_definition(object("ts_line", {column("ts_line", "mxbh", value_type::string, true),
                                                column("ts_line", "barcode", value_type::string),
                                                column("ts_line", "sl", value_type::long_)}));
        sizes.set_definition(object(
            "ts_size",
            {column("ts_size", "mxbh", value_type::string, true),
             column("ts_size", "ckdm", value_type::string), column("ts_size", "barcode", value_type::string),
             column("ts_size", "color", value_type::string), column("ts_size", "xh01", value_type::long_)}));
        for (rt::dw::datastore* ds : {&header, &lines, &sizes}) {
            ds->set_transaction(sqlca);
            ASSERT_EQ(ds->insert_row(0), 1);
        }
        header.set_item(1, "ckdm", value(at.store));
        lines.set_item(1, "barcode", value(at.barcode));
        lines.set_item(1, "sl", value(2));
        sizes.set_item(1, "ckdm", value(at.store));
        sizes.set_item(1, "barcode", value(at.barcode));
        sizes.set_item(1, "color", value(at.color));
        sizes.set_item(1, "xh01", value(1));
        ASSERT_EQ(sqlca.commit(), 0) << sqlca.sqlerrtext;
        before = stock();
        goods_before = goods_stock();
        colour_before = colour_stock();
    }
    long goods_stock() {
        return query("SELECT kcsl FROM kc_spxx WHERE ckdm = ? AND barcode = ?",
                     {value(at.store), value(at.barcode)})
            .long_or(-1);
    }
    long colour_stock() {
        return query("SELECT xh01 FROM kc_spmc WHERE ckdm = ? AND barcode = ? AND color = ?",
                     {value(at.store), value(at.barcode), value(at.color)})
            .long_or(-1);
    }

    // The goods and colour stock of the goods at the store, and the
    // document's rows, as committed.
    std::string stock() {
        return snapshot({("SELECT kcsl, bqtb FROM kc_spxx WHERE ckdm = '" + at.store + "' AND barcode = '" +
                          at.barcode + "'")
                             .c_str(),
                         ("SELECT xh01 FROM kc_spmc WHERE ckdm = '" + at.store + "' AND barcode = '" +
                          at.barcode + "' AND color = '" + at.color + "'")
                             .c_str()});
    }
    long documents() { return count("ts_head") + count("ts_line") + count("ts_size"); }

    stock_of at;
    rt::dw::datastore header, lines, sizes;
    std::string before;
    long goods_before = 0, colour_before = 0;
};

TEST_P(transfer_save_test, every_stage_goes_through_and_commits_as_one) {
    if (!db_ || !db_->available()) return;
    test_save save(sqlca, header, lines, sizes, at);
    ASSERT_EQ(save.run(), step::none) << save.last_error();
    EXPECT_EQ(save.failed(), step::none);
    EXPECT_EQ(save.loads, 1);
    EXPECT_EQ(save.posts, 1);

    // The header's key drawn from the numbering, the others following it.
    const std::string bh = header.get_item(1, "bh").string_or();
    ASSERT_EQ(bh.size(), 14u) << bh;
    EXPECT_EQ(bh.substr(8), "000001");
    EXPECT_EQ(lines.get_item(1, "mxbh").string_or(), bh.substr(0, 8) + "000002");
    EXPECT_EQ(sizes.get_item(1, "mxbh").string_or(), bh.substr(0, 8) + "000003");
    EXPECT_EQ(query("SELECT ckdm FROM ts_head WHERE bh = ?", {value(bh)}).string_or(), at.store);
    EXPECT_EQ(query("SELECT sl FROM ts_line").long_or(), 2);
    EXPECT_EQ(query("SELECT xh01 FROM ts_size").long_or(), 1);

    // Two pieces out of the goods stock, one out of the colour's first size.
    EXPECT_EQ(goods_stock(), goods_before - 2);
    EXPECT_EQ(colour_stock(), colour_before - 1);
}

// The stage whose table refuses the write, and what the save says.
struct refusal {
    const char *table, *when;
    step failed;
};

TEST_P(transfer_save_test, a_refused_write_rolls_back_every_stage_and_a_repeat_goes_through) {
    if (!db_ || !db_->available()) return;
    for (const refusal& r :
         {refusal{"ts_head", "BEFORE INSERT", step::header}, refusal{"ts_line", "BEFORE INSERT", step::lines},
          refusal{"ts_size", "BEFORE INSERT", step::sizes}, refusal{"kc_spxx", "BEFORE UPDATE", step::goods},
          refusal{"kc_spmc", "BEFORE UPDATE", step::colours}}) {
        SCOPED_TRACE(r.table);
        const std::string name = std::string("refuse_") + r.table;
        trigger(name, r.when, r.table, "RAISE");
        // The document's own tables are written as a window's panes are: the
        // database's text is shown.
        if (std::string(r.table).rfind("ts_", 0) == 0) ui.expect_message("").starting().title("数据库错误");
        test_save save(sqlca, header, lines, sizes, at);
        EXPECT_EQ(save.run(), r.failed);
        EXPECT_EQ(save.failed(), r.failed);
        EXPECT_NE(save.last_error(), "");
        EXPECT_EQ(documents(), 0);
        EXPECT_EQ(stock(), before);
        // The entries stand as the user left them, waiting to be written.
        EXPECT_EQ(lines.get_item(1, "sl").long_or(), 2);
        EXPECT_EQ(sizes.row_count(), 1);
        drop(name, r.table);
    }
    // Keys a failed save drew are not given back: the repeat draws new ones
    // and writes the same rows once.
    test_save save(sqlca, header, lines, sizes, at);
    ASSERT_EQ(save.run(), step::none) << save.last_error();
    EXPECT_EQ(documents(), 3);
    EXPECT_NE(stock(), before);
}

TEST_P(transfer_save_test, a_stage_that_fails_stops_the_stages_after_it) {
    if (!db_ || !db_->available()) return;
    {
        // The stock cannot be read: nothing is numbered or posted.
        sqlca.rollback();
        exec("ALTER TABLE kc_spmc RENAME TO gone");
        test_save save(sqlca, header, lines, sizes, at);
        EXPECT_EQ(save.run(), step::stock_load);
        EXPECT_EQ(save.posts, 0);
        EXPECT_NE(save.last_error(), "");
        sqlca.rollback();
        exec("ALTER TABLE gone RENAME TO kc_spmc");
    }
    {
        // The document's own check refuses after the posting: nothing written.
        test_save save(sqlca, header, lines, sizes, at);
        save.then = [](test_save& s) { return s.refuse(step::changed); };
        EXPECT_EQ(save.run(), step::changed);
        EXPECT_EQ(documents(), 0);
        EXPECT_EQ(stock(), before);
    }
    {
        // A posting whose sum its column cannot hold writes nothing at all.
        test_save save(sqlca, header, lines, sizes, at);
        save.then = [this](test_save& s) {
            const long row = s.stock().goods_row(at.store, at.barcode);
            EXPECT_TRUE(s.stock().move_goods(row, 1, "bqtb", 1));
            EXPECT_FALSE(s.stock().move_goods(row, INT64_MAX, "bqtb", 1));
            return true;
        };
        EXPECT_EQ(save.run(), step::goods);
        EXPECT_NE(save.last_error(), "");
        EXPECT_EQ(documents(), 0);
        EXPECT_EQ(stock(), before);
    }
}

TAVREL_BOTH_ENGINES(transfer_save_test);

}  // namespace
