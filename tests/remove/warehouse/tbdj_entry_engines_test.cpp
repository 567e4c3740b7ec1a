// Goods lines of the warehouse transfer window saved on both engines, where
// the line and its size rows used to disagree: a typed code with a size of
// goods kept in several colours, a fraction typed as the quantity, and goods
// without sizes. The
// stock before and after the save shows what the save moved.
#include <gtest/gtest.h>

#include "modules/base/main/register.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/input.hpp"
#include "tests/remove/warehouse/cktb_fixture.hpp"
#include "tests/support/engine_site.hpp"

namespace cktb {
namespace {

using dbtest::backend;

class tbdj_entry_engines_test : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_demo([](rt::db::transaction& tx) {
                ASSERT_EQ(tx.execute("INSERT INTO sys_option (name, xm01, xm02) VALUES (?, ?, ?)",
                                     {"条形码编码规则", "4", "7+2"}),
                          0);
            }))
            return;
        open_other();
        base::register_classes();
        remove_lib::register_classes();
        sign_in_001();
        list = store_site::open_list<w_test_list>();
        ASSERT_NE(list, nullptr);
    }

    std::int64_t goods_stock(const char* ckdm, const char* barcode) {
        return query("SELECT kcsl FROM kc_spxx WHERE ckdm = ? AND barcode = ?", {ckdm, barcode})
            .long_or(-999);
    }
    std::int64_t colour_stock(const char* ckdm, const char* barcode, const char* colour, int slot) {
        return query("SELECT " + base::slot(slot) +
                         " FROM kc_spmc WHERE ckdm = ? AND barcode = ? AND color = ?",
                     {ckdm, barcode, colour})
            .long_or(-999);
    }

    w_test_list* list = nullptr;
};

TEST_P(tbdj_entry_engines_test, a_line_and_its_size_rows_move_the_same_pieces) {
    struct colour_piece {
        const char* colour;
        int slot;
        std::int64_t moved;  // pieces taken from store 001 by the save
    };
    struct row {
        const char* name;
        const char* barcode;
        const char* typed;          // into the barcode cell
        const char* quantity;       // typed into the line afterwards; nullptr: none
        const char* dialog_colour;  // the size dialog opens and takes one piece; nullptr: no dialog
        int dialog_slot;
        const char* refusal;  // the save's message when it is refused; nullptr: saved
        std::vector<colour_piece> colours;
        std::int64_t line_quantity;  // the line's tbsl before the save (-1: none)
    };
    const row rows[] = {
        // Two colours kept: the size dialog asks which.
        {"size code, several colours",
         "6901001",
         "6901001XL",
         nullptr,
         "白色",
         4,
         nullptr,
         {{"白色", 4, 1}, {"黑色", 4, 0}},
         1},
        // One colour kept: the piece goes there at once.
        {"size code, one colour", "6901002", "690100229", nullptr, nullptr, 0, nullptr, {{"蓝色", 2, 1}}, 1},
        {"a fraction of pieces",
         "6901004",
         "6901004",
         "2.7",
         nullptr,
         0,
         "第 1 行调拔数量为零,请重新输入!!!",
         {{"不分色", 1, 0}},
         -1},
        {"half a piece",
         "6901004",
         "6901004",
         "0.5",
         nullptr,
         0,
         "第 1 行调拔数量为零,请重新输入!!!",
         {{"不分色", 1, 0}},
         -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::int64_t kcsl = goods_stock("001", r.barcode);
        std::vector<std::int64_t> before;
        for (const colour_piece& c : r.colours)
            before.push_back(colour_stock("001", r.barcode, c.colour, c.slot));
        int dialogs = 0;
        ui.on_modal("w_cktb_spmx", [&](ui::window& w) {
            auto& d = dynamic_cast<w_cktb_spmx&>(w);
            ++dialogs;
            for (long n = 1; n <= d.dw_2.row_count(); ++n)
                if (d.dw_2.get_item(n, "color").string_or("") == r.dialog_colour)
                    ui.type_cell(d.dw_2, n, base::slot(r.dialog_slot), "1");
            ui.click(d.pb_ok);
        });
        store_site::run_entry<w_cktb_add>(ui, "w_cktb_add", list->dw_1, "add", "", [&](w_cktb_add& w) {
            ui.type_cell(w.dw_1, 1, "rkc", "002");
            ui.press_key(ui::key::tab);
            ui.click(w.cb_add);
            ui.type_cell(w.dw_2, 1, "barcode", r.typed);
            ui.press_key(ui::key::tab);
            EXPECT_EQ(w.dw_2.get_item(1, "barcode"), value(r.barcode));
            if (r.quantity) {
                ui.type_cell(w.dw_2, 1, "tbsl", r.quantity);
                ui.press_key(ui::key::tab);
                EXPECT_TRUE(w.dw_2.get_item(1, "tbje").is_null());
            }
            EXPECT_EQ(w.dw_2.get_item(1, "tbsl").long_or(-1), r.line_quantity);
            // The empty line opened for the next entry goes.
            if (w.dw_2.row_count() > 1) ui.click(w.cb_delete);
            ASSERT_EQ(w.dw_2.row_count(), 1);
            if (r.refusal) ui.expect_message(r.refusal);
            ui.click(w.cb_yes);
        });
        EXPECT_EQ(dialogs, r.dialog_colour ? 1 : 0);
        const std::int64_t moved = r.refusal ? 0 : 1;
        EXPECT_EQ(goods_stock("001", r.barcode), kcsl - moved);
        for (std::size_t i = 0; i < r.colours.size(); ++i)
            EXPECT_EQ(colour_stock("001", r.barcode, r.colours[i].colour, r.colours[i].slot),
                      before[i] - r.colours[i].moved)
                << r.colours[i].colour;
    }
}

// Goods without sizes (the demo's scarf, which 001 keeps in one colour with
// its piece in the first size): however its line is entered, the line, its
// size rows, the print and both stock tables of both stores move the same
// pieces, and the line holds the goods' retail price.
TEST_P(tbdj_entry_engines_test, goods_without_sizes_move_the_same_pieces_everywhere) {
    struct row {
        const char* name;
        std::vector<const char*> scans;  // labels scanned
        const char* typed;               // the barcode typed, then this quantity; nullptr: not typed
        bool second_colour;              // 001 keeps red ones too: the size dialog gives one red
        std::int64_t pieces;
        const char* colour;  // the colour row the pieces move in
    };
    const row rows[] = {
        {"one scan", {"690100400"}, nullptr, false, 1, "不分色"},
        {"two scans", {"690100400", "690100400"}, nullptr, false, 2, "不分色"},
        {"typed", {}, "1", false, 1, "不分色"},
        {"typed, two colours kept", {}, nullptr, true, 1, "红色"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        exec("UPDATE kc_spxx SET kcsl = 5 WHERE ckdm = '001' AND barcode = '6901004'");
        exec("UPDATE kc_spmc SET xh01 = 5 WHERE ckdm = '001' AND barcode = '6901004'");
        if (r.second_colour)
            exec(
                "INSERT INTO kc_spmc (bh, ckdm, barcode, color, xh01) VALUES ('red', '001', '6901004', "
                "'红色', 2)");
        const std::int64_t out = goods_stock("001", "6901004"), in = goods_stock("002", "6901004"),
                           colour_out = colour_stock("001", "6901004", r.colour, 1);
        const std::int64_t colour_in = r.second_colour ? 0 : colour_stock("002", "6901004", r.colour, 1);
        int dialogs = 0;
        ui.on_modal("w_cktb_spmx", [&](ui::window& w) {
            auto& d = dynamic_cast<w_cktb_spmx&>(w);
            ++dialogs;
            EXPECT_TRUE(d.dw_2.definition().column("xh01")->visible);
            for (long n = 1; n <= d.dw_2.row_count(); ++n)
                if (d.dw_2.get_item(n, "color").string_or("") == "红色") ui.type_cell(d.dw_2, n, "xh01", "1");
            ui.click(d.pb_ok);
        });
        const std::size_t prints = ui.printed().size();
        store_site::run_entry<w_cktb_add>(ui, "w_cktb_add", list->dw_1, "add", "", [&](w_cktb_add& w) {
            ui.type_cell(w.dw_1, 1, "rkc", "002");
            ui.press_key(ui::key::tab);
            for (const char* code : r.scans) {
                ui.type(w.sle_1, code, true);
                ui.press_key(ui::key::enter);
            }
            if (r.scans.empty()) {
                ui.click(w.cb_add);
                ui.type_cell(w.dw_2, 1, "barcode", "6901004");
                ui.press_key(ui::key::tab);
                ui.click_cell(w.dw_2, 1, "tbsl");
                EXPECT_EQ(w.dw_2.protected_item(1, w.dw_2.column_index("tbsl")), r.second_colour);
                if (r.typed) {
                    ui.type_cell(w.dw_2, 1, "tbsl", r.typed);
                    ui.press_key(ui::key::tab);
                }
            }
            ASSERT_EQ(w.dw_2.row_count(), 1);
            EXPECT_EQ(w.dw_2.get_item(1, "tbsl").long_or(-1), r.pieces);
            EXPECT_EQ(w.dw_2.get_item(1, "price"), value(rt::decimal(149)));
            ui.click(w.cb_print);
            ui.click(w.cb_yes);
        });
        EXPECT_EQ(dialogs, r.second_colour ? 1 : 0);
        // The print: the line's colour row with its pieces.
        ASSERT_EQ(ui.printed().size(), prints + 1);
        std::vector<std::string> texts, printed;
        for (const auto& page : ui.printed().back().pages)
            for (const auto& item : page.items) texts.push_back(item.content);
        for (std::size_t i = 0; i + 5 < texts.size(); ++i)
            if (texts[i] == "6901004")
                printed.push_back(texts[i + 2] + " " + texts[i + 4] + " " + texts[i + 5]);
        EXPECT_EQ(printed,
                  std::vector<std::string>{std::string(r.colour) + " 149.00 " + std::to_string(r.pieces)});
        // Stored: the line, its size row, both stock tables of both stores.
        EXPECT_EQ(query("SELECT tbsl || ' ' || CAST(price AS INTEGER) FROM kc_tbsp WHERE mxbh = "
                        "(SELECT MAX(mxbh) FROM kc_tbsp)"),
                  value(std::to_string(r.pieces) + " 149"));
        EXPECT_EQ(
            query("SELECT SUM(xh01) FROM kc_tbmx WHERE color = ? AND mxbh = (SELECT MAX(mxbh) FROM kc_tbsp)",
                  {r.colour})
                .long_or(-1),
            r.pieces);
        EXPECT_EQ(goods_stock("001", "6901004"), out - r.pieces);
        EXPECT_EQ(goods_stock("002", "6901004"), in + r.pieces);
        EXPECT_EQ(colour_stock("001", "6901004", r.colour, 1), colour_out - r.pieces);
        EXPECT_EQ(colour_stock("002", "6901004", r.colour, 1), colour_in + r.pieces);
    }
}

// Text typed or pasted into a header's people keeps to the column's length
// (30): what is stored is what the field took, never nothing, on both
// engines (PostgreSQL would refuse more, SQLite keep it whole).
TEST_P(tbdj_entry_engines_test, a_field_takes_no_more_than_its_column_holds) {
    const value fits(store_site::long_text(30));
    store_site::run_entry<w_cktb_add>(ui, "w_cktb_add", list->dw_1, "add", "", [&](w_cktb_add& w) {
        ui.type_cell(w.dw_1, 1, "rkc", "002");
        ui.press_key(ui::key::tab);
        for (const store_site::long_entry& e : store_site::past_30_characters()) {
            SCOPED_TRACE(e.how);
            for (const char* column : {"dcr", "jsr"}) {
                store_site::put_text(ui, w.dw_1, 1, column, e.text, e.pasted);
                ui.press_key(ui::key::tab);
                EXPECT_EQ(w.dw_1.get_item(1, column), fits) << column;
            }
        }
        ui.click(w.cb_add);
        ui.type_cell(w.dw_2, 1, "barcode", "6901004");
        ui.press_key(ui::key::tab);
        ui.type_cell(w.dw_2, 1, "tbsl", "1");
        ui.click(w.cb_yes);
    });
    EXPECT_EQ(query("SELECT COUNT(*) FROM kc_tbdj WHERE dcr = ? AND jsr = ?", {fits, fits}), value(1));
}

// A stored transfer whose lines or size rows cannot be read (their table
// gone): the database's message, and no window that shows the header alone.
TEST_P(tbdj_entry_engines_test, a_transfer_that_cannot_be_read_whole_is_not_shown) {
    ASSERT_GE(list->dw_1.retrieve(), 1);
    const std::string tbbh = list->dw_1.get_item(1, "tbbh").string_or("");
    for (const char* table : {"kc_tbsp", "kc_tbmx"}) {
        SCOPED_TRACE(table);
        EXPECT_FALSE(opens_while_unreadable(table, "w_cktb_add", "see", tbbh, list->dw_1));
        EXPECT_EQ(ui::find_window<w_cktb_add>(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(engines, tbdj_entry_engines_test,
                         testing::Values(backend::sqlite, backend::postgresql), dbtest::engine_name);

}  // namespace
}  // namespace cktb
