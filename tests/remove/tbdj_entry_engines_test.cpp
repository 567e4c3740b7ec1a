// Goods lines of the warehouse transfer window saved on both engines, where
// the line and its size rows used to disagree: a typed code with a size of
// goods kept in several colours, and a fraction typed as the quantity. The
// stock before and after the save shows what the save moved.
#include <gtest/gtest.h>

#include "modules/base/register.hpp"
#include "tests/remove/cktb_fixture.hpp"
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
        return query("SELECT kcsl FROM kc_spxx WHERE ckdm = ? AND barcode = ?", {ckdm, barcode}).long_or(-999);
    }
    std::int64_t colour_stock(const char* ckdm, const char* barcode, const char* colour, int slot) {
        return query("SELECT " + base::slot(slot) + " FROM kc_spmc WHERE ckdm = ? AND barcode = ? AND color = ?",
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
        const char* typed;               // into the barcode cell
        const char* quantity;            // typed into the line afterwards; nullptr: none
        const char* dialog_colour;       // the size dialog opens and takes one piece; nullptr: no dialog
        int dialog_slot;
        const char* refusal;             // the save's message when it is refused; nullptr: saved
        std::vector<colour_piece> colours;
        std::int64_t line_quantity;      // the line's tbsl before the save (-1: none)
    };
    const row rows[] = {
        // Two colours kept: the size dialog asks which.
        {"size code, several colours", "6901001", "6901001XL", nullptr, "白色", 4, nullptr,
         {{"白色", 4, 1}, {"黑色", 4, 0}}, 1},
        // One colour kept: the piece goes there at once.
        {"size code, one colour", "6901002", "690100229", nullptr, nullptr, 0, nullptr, {{"蓝色", 2, 1}}, 1},
        {"a fraction of pieces", "6901004", "6901004", "2.7", nullptr, 0, "第 1 行调拔数量为零,请重新输入!!!",
         {{"不分色", 1, 0}}, -1},
        {"half a piece", "6901004", "6901004", "0.5", nullptr, 0, "第 1 行调拔数量为零,请重新输入!!!",
         {{"不分色", 1, 0}}, -1},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::int64_t kcsl = goods_stock("001", r.barcode);
        std::vector<std::int64_t> before;
        for (const colour_piece& c : r.colours) before.push_back(colour_stock("001", r.barcode, c.colour, c.slot));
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

// Text typed into a header field keeps to the column's length: what is stored
// is what was typed and fits, on both engines (PostgreSQL would refuse more).
TEST_P(tbdj_entry_engines_test, a_field_takes_no_more_than_its_column_holds) {
    std::string typed;
    for (int i = 0; i < 5000; ++i) typed += i % 2 ? "人" : "a";
    std::string fits;
    for (int i = 0; i < 30; ++i) fits += i % 2 ? "人" : "a";
    store_site::run_entry<w_cktb_add>(ui, "w_cktb_add", list->dw_1, "add", "", [&](w_cktb_add& w) {
        ui.type_cell(w.dw_1, 1, "rkc", "002");
        ui.press_key(ui::key::tab);
        ui.type_cell(w.dw_1, 1, "jsr", typed);
        ui.press_key(ui::key::tab);
        EXPECT_EQ(w.dw_1.get_item(1, "jsr"), value(fits));
        ui.click(w.cb_add);
        ui.type_cell(w.dw_2, 1, "barcode", "6901004");
        ui.press_key(ui::key::tab);
        ui.type_cell(w.dw_2, 1, "tbsl", "1");
        ui.click(w.cb_yes);
    });
    EXPECT_EQ(query("SELECT jsr FROM kc_tbdj WHERE rkc = '002' AND jsr <> '李四'"), value(fits));
}

INSTANTIATE_TEST_SUITE_P(engines, tbdj_entry_engines_test, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

}  // namespace
}  // namespace cktb
