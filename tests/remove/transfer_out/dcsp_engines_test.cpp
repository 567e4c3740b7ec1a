// The transfer-out window's reads on both engines: opening a stored document,
// the people lists, a typed code under a barcode rule, a scan, a typed
// quantity, the quantity cell's lock and the size dialog.
#include <gtest/gtest.h>

#include "modules/base/functions/gf_check_spmx.hpp"
#include "modules/base/main/register.hpp"
#include "schema/demo.hpp"
#include "tests/remove/dcsp_fixture.hpp"
#include "tests/support/engine_site.hpp"

namespace dcsp {
namespace {

using dbtest::backend;

class dcsp_engines_test : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_demo([](rt::db::transaction& tx) {
                ASSERT_EQ(tx.execute("INSERT INTO sys_option (name, xm01, xm02) VALUES (?, ?, ?)",
                                     {"条形码编码规则", "2", "7+2+2"}),
                          0);
                ASSERT_EQ(
                    tx.execute("UPDATE kc_spxx SET kcsl = 5 WHERE ckdm = '001' AND barcode = '6901004'"), 0);
            }))
            return;
        base::register_classes();
        remove_lib::register_classes();
        sign_in_001();
        list = store_site::open_list<w_test_dcdj_list>();
    }
    void run(const std::string& mode, const std::function<void(w_dcsp_add&)>& body) {
        store_site::run_entry(ui, "w_dcsp_add", list->dw_1, mode, "", body);
    }

    w_test_dcdj_list* list = nullptr;
};

TEST_P(dcsp_engines_test, a_document_is_opened_and_entered) {
    list->dw_1.set_row(1);
    run("modify", [&](w_dcsp_add& w) {
        EXPECT_EQ(w.dw_2.row_count(), 2);
        EXPECT_EQ(w.dw_3.row_count(), 2);
        EXPECT_EQ(w.dw_3.header_text("xh04_t"), "XL");
    });
    run("add", [&](w_dcsp_add& w) {
        ui.click_cell(w.dw_1, 1, "shy");
        EXPECT_GT(w.dw_1.get_child("shy")->row_count(), 1);
        ui.click_cell(w.dw_1, 1, "jsr");
        EXPECT_GT(w.dw_1.get_child("jsr")->row_count(), 0);
        // White M typed under rule 2, then one more scanned.
        ui.click(w.cb_add);
        ui.type_cell(w.dw_2, 1, "barcode", "6901001-01-02");
        ui.press_key(ui::key::tab);
        EXPECT_EQ(w.dw_2.get_item(1, "amount"), rt::value(1));
        ui.type(w.sle_1, "69010010102", true);
        ui.press_key(ui::key::enter);
        EXPECT_EQ(w.dw_2.get_item(1, "amount"), rt::value(2));
        EXPECT_EQ(w.dw_1.get_item(1, "amount"), rt::value(2));
        // A line of goods without sizes takes a typed quantity.
        long row = w.dw_2.get_row();
        w.dw_2.set_item(row, "barcode", "6901004");
        ui.type_cell(w.dw_2, row, "amount", "3");
        EXPECT_EQ(w.dw_2.get_item(row, "money"), rt::value(rt::decimal::parse("447").value()));
        EXPECT_TRUE(gf_check_spmx("001", "6901001"));
        EXPECT_FALSE(gf_check_spmx("001", "6901004"));
        // The size dialog of the first line.
        ui.on_modal("w_dcsp_spmx", [&](ui::window& d) {
            auto& dlg = dynamic_cast<w_dcsp_spmx&>(d);
            EXPECT_EQ(dlg.dw_1.row_count(), 2);
            EXPECT_EQ(dlg.dw_2.get_item(1, "xh02"), rt::value(2));
            ui.type_cell(dlg.dw_2, 2, "xh03", "1");
            ui.click(dlg.pb_ok);
        });
        w.dw_2.scroll_to_row(1);
        ui.click(w.cb_modify);
        EXPECT_EQ(w.dw_2.get_item(1, "amount"), rt::value(3));
        EXPECT_EQ(w.dw_2.get_item(1, "money"), rt::value(rt::decimal::parse("297").value()));
    });
}

// A stored document whose lines or size rows cannot be read (their table
// gone): the database's message, and no window that shows, or could save,
// the header without them.
TEST_P(dcsp_engines_test, a_document_that_cannot_be_read_whole_is_not_shown) {
    open_other();
    ASSERT_GE(list->dw_1.retrieve(), 1);
    list->dw_1.set_row(1);
    const std::string dcbh = list->dw_1.get_item(1, "dcbh").string_or("");
    for (const char* table : {"kc_dcsp", "kc_dcmx"}) {
        for (const char* mode : {"modify", "see"}) {
            SCOPED_TRACE(std::string(table) + " " + mode);
            EXPECT_FALSE(opens_while_unreadable(table, "w_dcsp_add", mode, dcbh, list->dw_1));
            EXPECT_EQ(ui::find_window<w_dcsp_add>(), nullptr);
        }
    }
}

TAVREL_BOTH_ENGINES(dcsp_engines_test);

}  // namespace
}  // namespace dcsp
