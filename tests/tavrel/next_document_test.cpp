// The entry windows that stay open after a save in "add" start the next
// document where the first one started: the same control has the focus and
// the same field is current, and the fresh document left untouched closes
// without a question.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "programs/tavrel/tavrel.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/support/site_keys.hpp"
#include "tests/support/store_site.hpp"

namespace {

namespace ui = rt::ui;
using rt::value;

// A page's list as an entry window sees it: the document table's numbers.
class w_next_list : public ui::window {
  public:
    w_next_list() : window("w_next_list", ui::window_type::main) {}
    // Points dw_1 at another table, so one window serves every case: list("kc_tbdj", "tbbh") runs
    // SELECT tbbh FROM kc_tbdj ORDER BY tbbh. The retrieve comes last, as it needs both the
    // definition and the transaction.
    void list(const std::string& table, const std::string& key) {
        rt::dw::dw_object d;
        d.name = "d_next_list_" + table;
        d.select = "SELECT " + key + " FROM " + table + " ORDER BY " + key;
        d.columns = {base::text_column(key, 30)};
        dw_1.set_definition(d);
        dw_1.set_transaction(sqlca);
        dw_1.retrieve();
    }
    ui::datawindow_control dw_1{this, "dw_1"};
};

// Where typing goes: the control with the window's focus and, for a data
// window, its current field.
std::string typing_at(ui::window& w) {
    // A data window dw_1 with rkc current gives "dw_1.rkc"; other controls give their bare name.
    // With no focus the word "nothing" comes back, which the test refuses as a starting place.
    ui::control* c = w.focused_control();
    if (!c) return "nothing";
    std::string at = c->name();
    if (auto* dw = dynamic_cast<ui::datawindow_control*>(c)) at += "." + dw->get_column_name();
    return at;
}

class next_document : public store_site::store_001<tavrel_register_classes> {
  protected:
    // The base goes first: the paths, the site folder and the database used here are what it sets
    // up.
    void SetUp() override {
        store_001::SetUp();
        // The transfers out write their files with the tools of the program folder.
        for (const char* tool : {"dberase", "dbshrink", "dbexpand"})
            std::filesystem::create_symlink(std::string(TAVREL_PROGRAM_DIR) + "/" + tool, path(tool));
        // Copied where the tools are only linked, so that a write to one of these stays in the
        // site folder and never reaches the program folder's own file.
        for (const char* templ : {"out.db", "zp.db"})
            std::filesystem::copy_file(std::string(TAVREL_PROGRAM_DIR) + "/" + templ, path(templ));
        test_keys::site_key(folder);  // the site's signing key, made at its set-up
        rt::ui::open(std::make_unique<w_next_list>());
        list = rt::ui::find_window<w_next_list>();
        // A fatal failure in SetUp keeps the test body from running, so the body can use list
        // unchecked.
        ASSERT_NE(list, nullptr);
    }

    // A cell typed as a clerk does, then Tab.
    void type(ui::datawindow_control& dw, const char* column, const char* text) {
        // The text goes into the current row, so a detail line must exist first; the cases click
        // cb_add before they type into dw_2.
        ui.type_cell(dw, dw.get_row(), column, text);
        ui.press_key(ui::key::tab);
    }
    ui::datawindow_control& pane(ui::window& w, const char* name) {
        // The name must be one of the window's controls; one that is not a data window throws
        // std::bad_cast.
        return dynamic_cast<ui::datawindow_control&>(*w.find_control(name));
    }
    void click(ui::window& w, const char* name) { ui.click(*w.find_control(name)); }
    // A pickup or arrival note: its route and people, its number typed, the
    // slip's question answered No.
    void fill_note(ui::window& w, const char* number_column, const char* number) {
        auto& form = pane(w, "dw_1");
        // These three are stored straight into row 1 without keystrokes; only the number and bz go
        // through the keyboard.
        form.set_item(1, "sfmd", "杭州");
        form.set_item(1, "jsr", "张三");
        form.set_item(1, "czy", "张三");
        type(form, number_column, number);
        type(form, "bz", "下午");
        // Queued before the caller clicks the save button, since the answer must be waiting when
        // the question comes up.
        ui.expect_message("").starting().answer(2);
    }

    // Not owned: the window was handed over to ui::open, and this only points at it.
    w_next_list* list = nullptr;
};

// One case of the table below: the window to open, the table its save must add a row to, the
// button that saves and the typing that makes a document fit to save.
struct entry_window {
    const char* cls;
    const char* table;  // the caller's list: the table's numbers
    const char* key;
    const char* ok;
    // Must also queue the answer to each dialog the save will bring, as the click on ok follows at
    // once.
    std::function<void(ui::window&)> fill;
};

TEST_F(next_document, every_entry_window_starts_its_next_document_where_it_started_the_first) {
    const std::vector<entry_window> windows = {
        {"w_cktb_add", "kc_tbdj", "tbbh", "cb_yes",
         [this](ui::window& w) {
             type(pane(w, "dw_1"), "rkc", "002");
             click(w, "cb_add");
             type(pane(w, "dw_2"), "barcode", "6901004");
             type(pane(w, "dw_2"), "tbsl", "1");
         }},
        {"w_dcsp_add", "kc_dcdj", "dcbh", "cb_yes",
         [this](ui::window& w) {
             type(pane(w, "dw_1"), "jsdh", "002");
             // Registered ahead of cb_add and the barcode, because the modal window opens while
             // one of those steps is still running and has to be filled and closed from inside it.
             ui.on_modal("w_dcsp_spmx", [this](ui::window& d) {
                 auto& sizes = pane(d, "dw_2");
                 ui.type_cell(sizes, 1, "xh01", "1");
                 click(d, "pb_ok");
             });
             click(w, "cb_add");
             type(pane(w, "dw_2"), "barcode", "6901001");
             // Nothing is saved yet: the dialog's path and the two messages are laid out in
             // advance for the click on cb_yes.
             ui.expect_file_dialog(path(""));
             ui.expect_message("调出文件保存成功!").starting();
             ui.expect_message("是否打印调拔单据???").answer(2);
         }},
        {"w_order_add", "dd_dingdan", "ddbh", "pb_ok",
         [this](ui::window& w) {
             auto& header = pane(w, "dw_1");
             header.set_item(1, "ddmc", "夏季补货");
             header.set_item(1, "cjdm", "G001");
             header.set_item(1, "yqdhr", "20991231");
             click(w, "cb_add");
             type(pane(w, "dw_2"), "sphh", "S2001");
             type(pane(w, "dw_2"), "amount", "3");
         }},
        {"w_thgl_add", "kc_thgl", "thdh", "cb_yes", [this](ui::window& w) { fill_note(w, "thdh", "T9001"); }},
        {"w_dhgl_add", "kc_dhgl", "dhdh", "cb_yes", [this](ui::window& w) { fill_note(w, "dhdh", "D9001"); }},
        {"w_giftdesk_add", "kc_zpxx", "spbh", "cb_yes",
         [this](ui::window& w) {
             auto& form = pane(w, "dw_1");
             // Picked by its text through choose, while the fields after it are typed in the order
             // listed, each left with Tab.
             ui.choose(form, 1, "ckdm", "岚川服饰一店");
             for (const auto& [column, text] : std::vector<std::pair<const char*, const char*>>{
                      {"sphh", "Z9001"}, {"barcode", "ZP9001"}, {"kcsl", "5"}})
                 type(form, column, text);
         }},
        {"w_giftdesk_jhadd", "kc_zpjh", "spbh", "cb_yes",
         [this](ui::window& w) {
             auto& form = pane(w, "dw_1");
             ui.choose(form, 1, "ckdm", "岚川服饰一店");
             type(form, "sphh", "Z1001");
             type(form, "amount", "2");
             type(form, "jsr", "王五");
         }},
        {"w_tssp_add", "kc_tssp", "mxbh", "cb_ok",
         [this](ui::window& w) {
             auto& form = pane(w, "dw_1");
             for (const auto& [column, text] :
                  std::vector<std::pair<const char*, const char*>>{{"sphh", "D4004"},
                                                                   {"name", "衬衫"},
                                                                   {"size", "M"},
                                                                   {"amount", "2"},
                                                                   {"khxm", "吴先生"},
                                                                   {"mobile", "13600136000"},
                                                                   {"phone", "0571-8800009"},
                                                                   {"fzr", "王五"}})
                 type(form, column, text);
         }},
        {"w_giftdesk_zpdc", "kc_zpdc", "dcbh", "cb_yes",
         [this](ui::window& w) {
             type(pane(w, "dw_1"), "drck", "002");
             click(w, "cb_add");
             type(pane(w, "dw_2"), "barcode", "ZP0001");
             type(pane(w, "dw_2"), "amount", "1");
             ui.expect_file_dialog(path(""));
             ui.expect_message("调出文件保存成功!").starting();
             ui.expect_message("是否打印调拔单据???").answer(2);
         }},
    };
    for (const entry_window& e : windows) {
        SCOPED_TRACE(e.cls);
        // Filled anew for each case, so the count taken next belongs to this case's table.
        list->list(e.table, e.key);
        const long before = list->dw_1.row_count();
        std::string opened, next;
        store_site::run_entry<ui::window>(ui, e.cls, list->dw_1, "add", "", [&](ui::window& w) {
            // Read before fill, which moves the focus as it types.
            opened = typing_at(w);
            e.fill(w);
            click(w, e.ok);
            // A failure here leaves only the lambda: next stays empty and the checks after
            // run_entry still run.
            ASSERT_TRUE(w.is_open());
            next = typing_at(w);
            // The fresh document is no change: Esc leaves it without a word.
            ui.press_key(ui::key::escape);
            EXPECT_FALSE(w.is_open());
        });
        // Exactly one more: with 3 rows before, 4 must be there now. 3 would mean the save was
        // refused, 5 that the untouched second document was stored too.
        EXPECT_EQ(query("SELECT COUNT(*) FROM " + std::string(e.table)).long_or(0), before + 1)
            << "not saved";
        // Without this a window that never had a focus would pass, "nothing" being equal to
        // "nothing".
        EXPECT_NE(opened, "nothing");
        EXPECT_EQ(next, opened);
    }
}

}  // namespace
