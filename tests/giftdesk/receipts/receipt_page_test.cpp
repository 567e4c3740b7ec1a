// The gift receipt page as a user finds it: opened from the menu with an
// empty list and the query bar's boxes filled; the query bar as one table of
// cases (store, goods number, name, the date range, blanks, quotes and typed
// wildcards); the calendar filling the box of the last button pressed; the
// pictures and the edit menu under the rights; the delete of the current
// receipt with its whole quantity taken back out of the gift stock, and a
// delete the database refuses rolled back with the list read again.
#include <gtest/gtest.h>

#include <algorithm>

#include "modules/giftdesk/receipts/uo_giftdesk_zpjh.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/giftdesk/receipts/receipt_site.hpp"
#include "tests/support/main_menu.hpp"

namespace receipt {
namespace {

using texts = std::vector<std::string>;

class page : public site {
  protected:
    uo_giftdesk_zpjh& open_page(const std::string& module, const std::string& status = "店长") {
        gs_module = module;
        gs_userstatus = status;
        auto* p = dynamic_cast<uo_giftdesk_zpjh*>(main_menu::open_from_menu(ui, main, "赠品进货"));
        EXPECT_NE(p, nullptr);
        return *p;
    }
    static texts sorted(texts t) {
        std::sort(t.begin(), t.end());
        return t;
    }
    texts listed(uo_giftdesk_zpjh& p) { return sorted(store_site::column(p.dw_1, "spbh")); }
    long row_of(uo_giftdesk_zpjh& p, const std::string& spbh) {
        return base::find_text(p.dw_1, "spbh", spbh);
    }
    // Deletes the receipt as a user does: its row clicked, Delete, Yes.
    void delete_receipt(uo_giftdesk_zpjh& p, const std::string& spbh, const char* failure = nullptr) {
        ui.click(p.cb_query);
        const long row = row_of(p, spbh);
        ASSERT_GT(row, 0) << spbh;
        ui.click_cell(p.dw_1, row, "barcode");
        ui.expect_message("确定删除选定的行及相关的数据吗???").icon(ui::icon::question).answer(1);
        if (failure) ui.expect_message(failure).icon(ui::icon::information);
        ui.press_key(ui::key::del);
    }
    w_tavro_main* main = nullptr;
};

TEST_P(page, opens_empty_with_its_boxes_filled) {
    auto& p = open_page("H4H4+");
    EXPECT_EQ(p.dw_1.row_count(), 0);
    EXPECT_TRUE(p.dw_1.read_only());
    EXPECT_EQ(p.dw_1.dataobject(), "dw_giftdesk_jhbrow");
    EXPECT_EQ(p.ddlb_1.text(), "全部");
    EXPECT_EQ(p.ddlb_1.total_items(), 4);  // 全部, 000, 001, 002
    EXPECT_EQ(p.ddlb_2.total_items(), 4);
    EXPECT_EQ(p.ddlb_3.total_items(), 4);
    EXPECT_FALSE(p.ole_1.visible());
    // The add picture follows the add right.
    EXPECT_TRUE(p.p_add.enabled());
    EXPECT_FALSE(p.p_delete.enabled());
    ui::close(*main);
    ui.expect_message("对不起，你没有权限查看!!!");
    auto& none = open_page("H1");
    ui::yield();
    EXPECT_EQ(none.p_add.picture_name(), "add4.gif");
    ui.click(none.cb_query);
    EXPECT_EQ(none.dw_1.row_count(), 0);
}

TEST_P(page, the_query_bar_finds_receipts_by_its_conditions) {
    exec("UPDATE kc_zpjh SET riqi = '20260301' WHERE spbh = ?", {cups_in});
    exec("UPDATE kc_zpjh SET riqi = '20260315' WHERE spbh = ?", {socks_in});
    exec("UPDATE kc_zpjh SET riqi = '20260401' WHERE spbh = ?", {umbrellas_in});
    const std::string hat = "00000101000009";
    exec(
        "INSERT INTO kc_zpjh (spbh, ckdm, barcode, sphh, name, amount, riqi) VALUES (?, '001', 'ZP0009', "
        "'Z''9', 'O''Neil 帽', 1, '20260331')",
        {hat});
    const texts all = sorted({cups_in, socks_in, umbrellas_in, hat});
    struct row {
        const char* store;
        const char* sphh;
        const char* name;
        const char* start;
        const char* end;
        texts expected;
    };
    const row rows[] = {
        {"全部", "", "", "", "", all},
        {"001", "", "", "", "", sorted({cups_in, socks_in, hat})},
        {"全部", "Z1", "", "", "", {cups_in}},
        {"全部", "  Z3  ", "", "", "", {umbrellas_in}},
        {"全部", "   ", "", "", "", all},
        {"全部", "'", "", "", "", {hat}},
        {"全部", "", "O'Neil", "", "", {hat}},
        {"全部", "Z_0", "", "", "", sorted({cups_in, socks_in, umbrellas_in})},
        {"全部", "", "", "20260301", "20260331", sorted({cups_in, socks_in, hat})},
        {"全部", "", "", "20260315", "", {socks_in}},
        {"全部", "", "", "", "20260315", all},
        {"全部", "", "", "20260401", "20260301", {}},
        {"002", "", "雨", "20260301", "20260401", {umbrellas_in}},
    };
    auto& p = open_page("H4");
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.store) + "/" + r.sphh + "/" + r.name + "/" + r.start + "/" + r.end);
        p.ddlb_1.set_text(r.store);
        // Each box typed into afresh (typing nothing leaves it empty).
        auto put = [&](ui::control& box, const char* text) {
            box.set_text("");
            if (*text) ui.type(box, text, true);
        };
        put(p.ddlb_2, r.sphh);
        put(p.ddlb_3, r.name);
        put(p.sle_3, r.start);
        put(p.sle_4, r.end);
        ui.click(p.cb_query);
        EXPECT_EQ(listed(p), r.expected);
        EXPECT_EQ(p.dw_1.sql_select(), p.iw_syntax);
    }
    // The current row shows highlighted.
    EXPECT_EQ(p.dw_1.get_selected_row(0), p.dw_1.get_row());
}

// A query whose list cannot be read (its table gone) says so with the
// database's message, and lists nothing.
TEST_P(page, a_list_that_cannot_be_read_says_so) {
    auto& p = open_page("H4");
    sqlca.rollback();
    exec("ALTER TABLE kc_zpjh RENAME TO gone");
    ui.expect_message("").starting().title("数据库错误");
    ui.click(p.cb_query);
    EXPECT_EQ(p.dw_1.row_count(), 0);
    sqlca.rollback();
    exec("ALTER TABLE gone RENAME TO kc_zpjh");
}

TEST_P(page, the_calendar_fills_the_box_of_the_last_button_pressed) {
    auto& p = open_page("H4");
    ui.click(p.pb_1);
    EXPECT_TRUE(p.ole_1.visible());
    EXPECT_EQ(p.ole_1.value(), rt::today());
    ui.click(p.pb_2);
    p.ole_1.set_value(rt::date(2026, 3, 9));
    p.ole_1.date_clicked("20260309");
    EXPECT_EQ(p.sle_4.text(), "20260309");
    EXPECT_EQ(p.sle_3.text(), "");
    EXPECT_FALSE(p.ole_1.visible());
}

TEST_P(page, pictures_and_menu_follow_the_rights) {
    struct row {
        const char* module;
        bool add, modify, remove;
    };
    for (const row& r :
         {row{"H4", false, false, false}, row{"H4+H4-", true, false, true}, row{"H4*", false, true, false}}) {
        SCOPED_TRACE(r.module);
        auto& p = open_page(r.module);
        ui.click(p.cb_query);
        ui.click_cell(p.dw_1, 2, "barcode");
        EXPECT_EQ(p.p_add.enabled(), r.add);
        EXPECT_EQ(p.p_modify.enabled(), r.modify);
        EXPECT_EQ(p.p_delete.picture_name(), r.remove ? "delete1.gif" : "delete4.gif");
        ui.expect_popup("");
        ui.right_click_cell(p.dw_1, 2, "barcode");
        const auto& menu = ui.popups().back();
        EXPECT_EQ(menu.entry("m_add")->enabled, r.add);
        EXPECT_EQ(menu.entry("m_copy")->enabled, r.add);
        EXPECT_EQ(menu.entry("m_modify")->enabled, r.modify);
        EXPECT_EQ(menu.entry("m_delete")->enabled, r.remove);
        // The events test their right whatever raises them.
        std::string opened;
        ui.on_modal("w_giftdesk_jhadd", [&](ui::window& w) {
            opened += gs_parm + " ";
            ui.click(*w.find_control("cb_cancel"));
        });
        for (const char* e : {"ue_add", "ue_copy", "ue_modify", "ue_see"}) p.trigger_event(e);
        EXPECT_EQ(opened, std::string(r.add ? "add copy " : "") + (r.modify ? "modify " : "") + "see ");
        if (r.remove) ui.expect_message("确定删除选定的行及相关的数据吗???").answer(2);
        p.trigger_event("ue_delete");
        ui::close(*main);
    }
}

TEST_P(page, a_double_click_on_a_row_looks_its_stock_up) {
    auto& p = open_page("H4");
    ui.click(p.cb_query);
    std::string mode;
    ui.on_modal("w_giftdesk_query", [&](ui::window& w) {
        mode = ui::message().string_parm;
        ui::close(w);
    });
    ui.double_click_cell(p.dw_1, 0, "barcode");
    EXPECT_EQ(mode, "");
    ui.double_click_cell(p.dw_1, 1, "name");
    EXPECT_EQ(mode, "query");
}

TEST_P(page, a_receipt_saved_and_deleted_leaves_the_stock_as_it_was) {
    auto& p = open_page("H4H4+H4-");
    ui.on_modal("w_giftdesk_jhadd", [&](ui::window& w) {
        auto& entry = dynamic_cast<w_giftdesk_jhadd&>(w);
        type_receipt(entry, "Z1001", "2.5");
        ui.click(entry.cb_yes);
        ui.click(entry.cb_cancel);
    });
    p.trigger_event("ue_add");
    EXPECT_EQ(stock("001", "ZP0001"), "42.50|18.50|39.00");
    delete_receipt(p, "00000101000003");
    EXPECT_EQ(stock("001", "ZP0001"), "40.00|18.50|39.00");
    EXPECT_EQ(count("kc_zpjh"), 3);
    EXPECT_EQ(row_of(p, "00000101000003"), 0);
}

TEST_P(page, a_delete_takes_back_the_whole_quantity_of_the_current_receipt_only) {
    exec("UPDATE kc_zpxx SET kcsl = 3 WHERE ckdm = '001' AND barcode = 'ZP0001'");
    auto& p = open_page("H4-");
    ui.click(p.cb_query);
    p.dw_1.select_row(0, true);
    delete_receipt(p, cups_in);
    EXPECT_EQ(stock("001", "ZP0001"), "-27.00|18.50|39.00");  // no lower bound
    EXPECT_EQ(sorted(store_site::column(p.dw_1, "spbh")), sorted({socks_in, umbrellas_in}));
    // A receipt without a quantity takes nothing back.
    exec("UPDATE kc_zpjh SET amount = NULL WHERE spbh = ?", {socks_in});
    delete_receipt(p, socks_in);
    EXPECT_EQ(stock("001", "ZP0003"), "120.00|3.20|9.90");
    // A store without the gift: the receipt goes, no stock row is made.
    exec("DELETE FROM kc_zpxx WHERE ckdm = '002' AND barcode = 'ZP0004'");
    delete_receipt(p, umbrellas_in);
    EXPECT_EQ(count("kc_zpjh"), 0);
    EXPECT_EQ(stock("002", "ZP0004"), "");
}

// The cups' receipt changed on another computer after the list was read:
// its quantity 30 -> 50 (stock 40 -> 60), or its barcode renamed with its
// gift. The delete finds no receipt as listed, takes nothing back and reads
// the list again; deleted then, the stored receipt takes back what it holds.
TEST_P(page, a_receipt_changed_since_the_list_was_read_takes_back_what_is_stored) {
    struct row {
        const char* what;
        std::vector<std::string> elsewhere;
        const char* barcode;  // the gift stock row afterwards
        const char* listed;   // barcode|amount as the list reads the receipt again
    };
    const row rows[] = {
        {"quantity",
         {"UPDATE kc_zpjh SET amount = 50 WHERE spbh = '" + cups_in + "'",
          "UPDATE kc_zpxx SET kcsl = 60 WHERE ckdm = '001' AND barcode = 'ZP0001'"},
         "ZP0001",
         "ZP0001|50.00"},
        {"barcode",
         {"UPDATE kc_zpxx SET barcode = 'ZP0001X' WHERE ckdm = '001' AND barcode = 'ZP0001'",
          "UPDATE kc_zpjh SET barcode = 'ZP0001X' WHERE ckdm = '001' AND barcode = 'ZP0001'"},
         "ZP0001X",
         "ZP0001X|30.00"},
    };
    auto& p = open_page("H4-");
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        exec("DELETE FROM kc_zpjh");
        exec(
            "INSERT INTO kc_zpjh (spbh, ckdm, barcode, sphh, name, amount) "
            "VALUES (?, '001', 'ZP0001', 'Z1001', '保温杯', 30)",
            {cups_in});
        exec(
            "UPDATE kc_zpxx SET barcode = 'ZP0001', kcsl = 40 WHERE ckdm = '001' AND barcode LIKE 'ZP0001%'");
        ui.click(p.cb_query);
        sqlca.rollback();
        for (const std::string& sql : r.elsewhere) exec(sql);
        const std::string before = everything();
        const long row = row_of(p, cups_in);
        ui.click_cell(p.dw_1, row, "barcode");
        ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
        ui.expect_message("赠品进货数据更新失败!!!");
        ui.press_key(ui::key::del);
        EXPECT_EQ(everything(), before);
        // Read again: the receipt as it now stands.
        const long now = row_of(p, cups_in);
        EXPECT_EQ(figures({p.dw_1.get_item(now, "barcode"), p.dw_1.get_item(now, "amount")}), r.listed);
        delete_receipt(p, cups_in);
        EXPECT_EQ(stock("001", r.barcode), "10.00|18.50|39.00");
        EXPECT_EQ(count("kc_zpjh"), 0);
    }
}

TEST_P(page, a_refused_delete_is_rolled_back_and_the_list_read_again) {
    auto& p = open_page("H4-");
    const std::string before = everything();
    struct row {
        const char* table;
        const char* when;
        const char* message;
    };
    for (const row& r : {row{"kc_zpjh", "BEFORE DELETE", "赠品进货数据更新失败!!!"},
                         row{"kc_zpxx", "BEFORE UPDATE", "赠品数据更新失败!!!"}}) {
        SCOPED_TRACE(r.table);
        make_trigger(std::string("refuse_") + r.table, r.when, r.table, "RAISE");
        delete_receipt(p, cups_in, r.message);
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(p.dw_1.row_count(), 3);  // as stored, nothing pending
        EXPECT_EQ(p.dw_1.deleted_count(), 0);
        drop_trigger(std::string("refuse_") + r.table, r.table);
    }
    delete_receipt(p, cups_in);
    EXPECT_EQ(stock("001", "ZP0001"), "10.00|18.50|39.00");
}

INSTANTIATE_TEST_SUITE_P(engines, page, engines, dbtest::engine_name);

}  // namespace
}  // namespace receipt
