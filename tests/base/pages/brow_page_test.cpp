// What the list pages get from the frame they share, through two small sample
// pages on tables of the test's own: one with the lines of the current
// document below its list (as the transfer pages are), one with its list alone
// under a query bar (as the gift, note and message pages are). On both
// engines: the opener's condition and the SELECT the queries start from, the
// lines pane following the current document, the delete of a document with
// its lines and size rows, and the delete of the selected rows with each of
// its steps; each failure rolled back with the text of what failed. On one
// engine, what the wiring promises: the events by name, the keys, menus,
// double click, the entry window's modes and the layouts.
#include "modules/base/pages/brow_page.hpp"

#include <gtest/gtest.h>

#include <set>

#include "modules/base/controls/uo_hline.hpp"
#include "modules/base/functions/gf_add_where.hpp"
#include "modules/base/main/register.hpp"
#include "runtime/dw/registry.hpp"
#include "runtime/ui/command_button.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/registry.hpp"
#include "runtime/ui/single_line_edit.hpp"
#include "runtime/ui/static_text.hpp"
#include "tests/support/engine_site.hpp"

namespace {

namespace ui = rt::ui;
using rt::value;
using strings = std::vector<std::string>;

rt::dw::column_def column(const std::string& table, const std::string& name, rt::value_type type,
                          bool key = false) {
    rt::dw::column_def c;
    c.name = name;
    c.db_name = table + "." + name;
    c.type = type;
    c.key = key;
    return c;
}

rt::dw::dw_object object(const std::string& name, const std::string& table, const std::string& select,
                         std::vector<rt::dw::column_def> columns) {
    rt::dw::dw_object d;
    d.name = name;
    d.select = select;
    d.columns = std::move(columns);
    d.update.table = table;
    d.complete_layout();
    return d;
}

// The documents (sorted by number), the lines of one document (by its number)
// and every line and size row (for a delete to narrow down), the stores of the
// documents in the order of their numbers.
void register_objects() {
    using rt::value_type;
    const auto doc = [] {
        return std::vector<rt::dw::column_def>{column("bp_doc", "bh", value_type::string, true),
                                               column("bp_doc", "ckdm", value_type::string),
                                               column("bp_doc", "sl", value_type::long_)};
    };
    auto docs = object("d_bp_doc", "bp_doc", "SELECT bh, ckdm, sl FROM bp_doc", doc());
    docs.sort = "bh A";
    rt::dw::register_object(docs);
    rt::dw::register_object(object("d_bp_stores", "", "SELECT ckdm FROM bp_doc ORDER BY bh", {doc()[1]}));
    const auto line = [] {
        return std::vector<rt::dw::column_def>{column("bp_line", "mxbh", value_type::string, true),
                                               column("bp_line", "bh", value_type::string),
                                               column("bp_line", "sl", value_type::long_)};
    };
    auto of_one = object("d_bp_line", "bp_line",
                         "SELECT mxbh, bh, sl FROM bp_line WHERE bh = :bh ORDER BY mxbh", line());
    of_one.arguments = {{"bh", value_type::string}};
    rt::dw::register_object(of_one);
    rt::dw::register_object(object("d_bp_line_all", "bp_line", "SELECT mxbh, bh, sl FROM bp_line", line()));
    rt::dw::register_object(
        object("d_bp_size_all", "bp_size", "SELECT mxbh, bh, xh01 FROM bp_size",
               {column("bp_size", "mxbh", value_type::string, true),
                column("bp_size", "bh", value_type::string), column("bp_size", "xh01", value_type::long_)}));
}

// What the pages' events, and the adjustments of the next page's hooks, do.
std::vector<std::string>& trace() {
    static std::vector<std::string> t;
    return t;
}
std::function<void(base::brow_hooks&)>& adjust_hooks() {
    static std::function<void(base::brow_hooks&)> f;
    return f;
}

class uo_bp_page : public uo_brows {
  protected:
    explicit uo_bp_page(std::string name) : uo_brows(std::move(name)) {
        iw_mk = "Z9";
        for (const char* e : {"ue_add", "ue_copy", "ue_modify", "ue_see", "ue_replace", "ue_delete"}) {
            std::string event = e;
            extend(event, [event] { trace().push_back(event); });
        }
    }
    void connect(base::brow_hooks hooks) {
        if (adjust_hooks()) adjust_hooks()(hooks);
        base::brow_connect(*this, hooks);
    }
};

// A document list with the current document's lines below it; its delete
// takes the document's lines and size rows with it.
class uo_bp_docs : public uo_bp_page {
  public:
    ui::datawindow_control dw_2{this, "dw_2"};
    uo_st_splitbar st_hs{this, "st_hs"};
    // The page's own read of the lines, when it has one.
    std::function<void(const std::string&)> read;

    uo_bp_docs() : uo_bp_page("uo_bp_docs") {
        base::brow_panes(*this, "单据", st_hs, dw_2, "d_bp_line", "明 细", 1040, 90);
        connect({.resize = [this] { base::brow_layout(*this, st_hs, dw_2); },
                 .initialize =
                     [this](const std::string& dw, const std::string& where) {
                         if (base::brow_open(*this, st_hs, dw_2, dw)) {
                             if (!where.empty()) gf_add_where(dw_1, where);
                             dw_1.retrieve();
                         }
                         base::brow_opened(*this);
                     },
                 .row_changed = [this] { base::brow_follow_row(*this, dw_2, "bh", read); }});
        extend("ue_delete", [this] { ue_delete(); });
    }

    void ue_delete() {
        if (!base::brow_may_delete(*this)) return;
        const value bh = dw_1.get_item(dw_1.get_row(), "bh");
        rt::dw::datastore lines("d_bp_line_all"), sizes("d_bp_size_all");
        for (rt::dw::datastore* ds : {&lines, &sizes}) {
            ds->set_transaction(sqlca);
            ds->add_condition("bh = ?", {bh});
            ASSERT_GE(ds->retrieve(), 0) << ds->last_error();
            for (long r = ds->row_count(); r >= 1; --r) ds->delete_row(r);
        }
        dw_1.delete_row(dw_1.get_row());
        if (base::brow_write_delete(
                *this, lines, sizes,
                {.documents = "单据删除失败!!!", .lines = "明细删除失败!!!", .sizes = "尺码删除失败!!!"}))
            dw_1.reset_update();
        else
            dw_1.retrieve();
    }
};

// A list alone under a query bar; its queries start from the SELECT the start
// kept.
class uo_bp_list : public uo_bp_page {
  public:
    uo_hline uo_5{this, "uo_5"};
    ui::static_text st_1{this, "st_1"};
    ui::drop_down_list_box ddlb_1{this, "ddlb_1"};
    ui::single_line_edit sle_1{this, "sle_1"};
    ui::command_button cb_query{this, "cb_query"};
    std::string iw_syntax;

    uo_bp_list() : uo_bp_page("uo_bp_list") {
        // The bar out of order: the store list right of the edit, the button
        // a line below; the caption takes no focus.
        st_1.place(20, 130, 200, 60);
        ddlb_1.place(900, 100, 300, 400);
        ddlb_1.set_tab_order(10);
        sle_1.place(100, 120, 300, 80);
        sle_1.set_tab_order(30);
        cb_query.place(100, 180, 200, 40);
        cb_query.set_tab_order(20);
        dw_1.place(0, 300, 3401, 1000);
        connect({.resize = [this] { base::brow_fit_list(*this, uo_5, 10, 4, 10); },
                 .initialize =
                     [this](const std::string& dw, const std::string& where) {
                         dw_1.set_dataobject(dw);
                         dw_1.set_read_only(true);
                         base::brow_list_items(ddlb_1, "d_bp_stores", "ckdm");
                         if (base::brow_open_list(*this, iw_syntax, where)) dw_1.retrieve();
                         base::brow_opened(*this);
                     }});
        base::brow_entry_events(*this, "w_bp_entry");
        extend("ue_delete", [this] {
            if (base::brow_may_delete(*this) && !base::brow_delete_selected(*this, "样例数据更新失败!!!"))
                wf_query("", {});
        });
    }

    // A query as the pages make theirs, its value bound.
    void wf_query(const std::string& condition, std::vector<value> params) {
        dw_1.set_sql_select(iw_syntax);
        if (!condition.empty()) dw_1.add_condition(condition, std::move(params));
        dw_1.retrieve();
    }
};

// The page area of a main window, and an entry window noting its mode.
class w_bp_host : public ui::window {
  public:
    w_bp_host() : window("w_bp_host", ui::window_type::main) { place(0, 0, 4000, 2400); }
};
class w_bp_entry : public ui::window {
  public:
    w_bp_entry() : window("w_bp_entry", ui::window_type::response) {}
};

class brow_page_test : public engine_site::fixture {
  protected:
    void SetUp() override {
        if (!open_demo([](rt::db::transaction& t) {
                for (const char* sql :
                     {"CREATE TABLE bp_doc (bh VARCHAR(20) PRIMARY KEY, ckdm VARCHAR(6), sl INTEGER)",
                      "CREATE TABLE bp_line (mxbh VARCHAR(20) PRIMARY KEY, bh VARCHAR(20), sl INTEGER)",
                      "CREATE TABLE bp_size (mxbh VARCHAR(20) PRIMARY KEY, bh VARCHAR(20), xh01 INTEGER)"})
                    ASSERT_EQ(t.execute(sql), 0) << t.sqlerrtext;
            }))
            return;
        open_other();
        base::register_classes();
        register_objects();
        ui::register_user_object<uo_bp_docs>("uo_bp_docs");
        ui::register_user_object<uo_bp_list>("uo_bp_list");
        ui::register_window<w_bp_host>("w_bp_host");
        ui::register_window<w_bp_entry>("w_bp_entry");
        trace().clear();
        adjust_hooks() = {};
        // The entry window, unless a test watches it, closes at once.
        ui.on_modal("w_bp_entry", [](ui::window& w) { ui::close(w); });
        fill();
    }
    void TearDown() override {
        adjust_hooks() = {};
        engine_site::fixture::TearDown();
    }

    // Five documents of two stores; D1 with two lines and a size row, D2 with
    // one of each, "D5" kept with trailing blanks as a fixed-width column
    // would hand it over, its line under the bare number.
    void fill() {
        exec("DELETE FROM bp_doc");
        exec("DELETE FROM bp_line");
        exec("DELETE FROM bp_size");
        exec(
            "INSERT INTO bp_doc (bh, ckdm, sl) VALUES ('D1', '001', 5), ('D2', '002', 3), ('D3', '001', 1), "
            "('D4', '002', 7), ('D5  ', '002', 2)");
        exec(
            "INSERT INTO bp_line (mxbh, bh, sl) VALUES ('L1', 'D1', 2), ('L2', 'D1', 3), ('L3', 'D2', 3), "
            "('L5', 'D5', 2)");
        exec("INSERT INTO bp_size (mxbh, bh, xh01) VALUES ('S1', 'D1', 5), ('S2', 'D2', 3)");
    }
    std::string tables() {
        return snapshot({"SELECT bh FROM bp_doc ORDER BY bh", "SELECT mxbh FROM bp_line ORDER BY mxbh",
                         "SELECT mxbh FROM bp_size ORDER BY mxbh"});
    }
    strings committed_docs() {
        strings out;
        auto cur = other_->open_cursor("SELECT bh FROM bp_doc ORDER BY bh");
        while (cur && cur->fetch()) out.push_back(cur->row()[0].string_or());
        return out;
    }
    static strings column_of(const rt::dw::datastore& ds, const char* name) {
        strings out;
        for (long r = 1; r <= ds.row_count(); ++r) out.push_back(ds.get_item(r, name).string_or(""));
        return out;
    }
    static long row_of(const rt::dw::datastore& ds, const std::string& bh) {
        for (long r = 1; r <= ds.row_count(); ++r)
            if (ds.get_item(r, "bh").string_or("") == bh) return r;
        return 0;
    }

    // The page opened into the host as the main window opens its pages: placed,
    // fitted, started with the object and the opener's condition by name, its
    // bar put in reading order; posted events run.
    template <class Page>
    Page& open(const char* cls, const std::string& where = "") {
        ui::open("w_bp_host");
        host = ui::find_window<w_bp_host>();
        EXPECT_NE(host, nullptr);
        auto* page = ui::open_user_object<Page>(*host, cls, 200, 100);
        EXPECT_NE(page, nullptr);
        page->place(200, 100, 3600, 2000);
        page->call_function("of_resize");
        page->call_function("of_initialize", {value("d_bp_doc"), value(where)});
        base::brow_bar_tab_order(*page);
        ui::yield();
        return *page;
    }
    uo_bp_docs& docs(const std::string& where = "") { return open<uo_bp_docs>("uo_bp_docs", where); }
    uo_bp_list& list(const std::string& where = "") { return open<uo_bp_list>("uo_bp_list", where); }

    // The list's rows of store 002 in view, the others set aside by a filter.
    static void show_002(uo_brows& page) {
        page.dw_1.set_filter([](const rt::dw::row_view& r) { return r.get("ckdm").string_or("") == "002"; });
        page.dw_1.filter();
    }

    w_bp_host* host = nullptr;
};

class brow_hooks_test : public brow_page_test {};

// --- both engines ------------------------------------------------------------------------

TEST_P(brow_page_test, the_opener_condition_narrows_the_list_and_queries_start_from_the_own_select) {
    if (!db_ || !db_->available()) return;
    gs_userstatus = "超级用户";
    auto& page = list("ckdm = '001'");
    EXPECT_EQ(column_of(page.dw_1, "bh"), (strings{"D1", "D3"}));
    // The condition's value goes bound; the SELECT kept is the object's own.
    EXPECT_EQ(page.dw_1.sql_select().find("001"), std::string::npos);
    EXPECT_EQ(page.iw_syntax, "SELECT bh, ckdm, sl FROM bp_doc");
    EXPECT_EQ(page.dw_1.transaction(), &sqlca);
    EXPECT_TRUE(page.dw_1.has_focus());
    page.wf_query("ckdm = ?", {value("002")});
    EXPECT_EQ(column_of(page.dw_1, "bh"), (strings{"D2", "D4", "D5  "}));
    page.wf_query("", {});
    EXPECT_EQ(page.dw_1.row_count(), 5);
    // The bar's store list: each document's store in the order read.
    std::vector<std::string> stores;
    for (int i = 1; i <= page.ddlb_1.total_items(); ++i) stores.push_back(page.ddlb_1.item_text(i));
    EXPECT_EQ(stores, (strings{"001", "002", "001", "002", "002"}));
}

TEST_P(brow_page_test, without_the_view_right_both_starts_post_the_box_and_read_nothing) {
    if (!db_ || !db_->available()) return;
    gs_userstatus = "店长";
    gs_module = "A1+Z8-";
    for (bool lines : {false, true}) {
        SCOPED_TRACE(lines ? "with lines" : "list alone");
        ui.expect_message("对不起，你没有权限查看!!!").title("岚川软件");
        uo_brows& page = lines ? static_cast<uo_brows&>(docs("ckdm = '001'")) : list("ckdm = '001'");
        EXPECT_EQ(page.dw_1.row_count(), 0);
        EXPECT_EQ(page.dw_1.transaction(), nullptr);
        EXPECT_TRUE(page.dw_1.read_only());
        if (!lines) {
            EXPECT_EQ(static_cast<uo_bp_list&>(page).iw_syntax, "");
        }
        ui.verify();
        ui::close(*host);
    }
}

TEST_P(brow_page_test, the_lines_pane_follows_the_current_document_by_its_bare_number) {
    if (!db_ || !db_->available()) return;
    gs_userstatus = "超级用户";
    auto& page = docs();
    long pane_changes = 0;
    ui::extend_function(page.dw_2.rowfocuschanged, [&](long) -> long { return ++pane_changes; });
    ASSERT_EQ(page.dw_1.get_row(), 1);
    EXPECT_EQ(column_of(page.dw_2, "mxbh"), (strings{"L1", "L2"}));
    EXPECT_TRUE(page.dw_2.read_only());
    ui.click_cell(page.dw_1, row_of(page.dw_1, "D5  "), "bh");
    EXPECT_EQ(column_of(page.dw_2, "mxbh"), strings{"L5"});
    EXPECT_EQ(pane_changes, 1);
    ui.click_cell(page.dw_1, row_of(page.dw_1, "D3"), "bh");
    EXPECT_EQ(page.dw_2.row_count(), 0);
    // A page with its own read gets the bare number and the pane is its to fill.
    std::vector<std::string> asked;
    page.read = [&](const std::string& bh) { asked.push_back(bh); };
    ui.click_cell(page.dw_1, row_of(page.dw_1, "D5  "), "bh");
    EXPECT_EQ(asked, strings{"D5"});
    EXPECT_EQ(page.dw_2.row_count(), 0);
    EXPECT_EQ(pane_changes, 3);
    // No current row: the pane is emptied.
    page.read = {};
    ui.click_cell(page.dw_1, row_of(page.dw_1, "D1"), "bh");
    ASSERT_EQ(page.dw_2.row_count(), 2);
    page.dw_1.reset();
    page.dw_1.rowfocuschanged(page.dw_1.get_row());
    EXPECT_EQ(page.dw_2.row_count(), 0);
}

TEST_P(brow_page_test, a_document_goes_with_its_lines_and_size_rows_in_one_unit) {
    if (!db_ || !db_->available()) return;
    gs_userstatus = "超级用户";
    auto& page = docs();
    ui.expect_message("确定删除选定的行及相关的数据吗???")
        .title("岚川软件")
        .icon(ui::icon::question)
        .buttons(ui::button_set::yes_no)
        .default_button(1)
        .answer(1);
    page.trigger_event("ue_delete");
    EXPECT_EQ(committed_docs(), (strings{"D2", "D3", "D4", "D5  "}));
    EXPECT_EQ(query("SELECT COUNT(*) FROM bp_line WHERE bh = 'D1'").long_or(-1), 0);
    EXPECT_EQ(query("SELECT COUNT(*) FROM bp_size WHERE bh = 'D1'").long_or(-1), 0);
    EXPECT_EQ(count("bp_line"), 2);
    EXPECT_EQ(count("bp_size"), 1);
    EXPECT_EQ(page.dw_1.deleted_count(), 0);
}

TEST_P(brow_page_test, a_refused_delete_rolls_all_back_and_names_what_failed) {
    if (!db_ || !db_->available()) return;
    gs_userstatus = "超级用户";
    auto& page = docs();
    const std::string before = tables();
    struct fault {
        const char* table;  // "" for the commit
        const char* text;
    };
    std::vector<fault> faults = {
        {"bp_doc", "单据删除失败!!!"}, {"bp_line", "明细删除失败!!!"}, {"bp_size", "尺码删除失败!!!"}};
    if (pg()) faults.push_back({"", "单据删除失败!!!"});
    for (const fault& f : faults) {
        const std::string table = f.table;
        SCOPED_TRACE(table.empty() ? "commit" : table);
        sqlca.rollback();
        if (table.empty()) {
            exec(
                "CREATE FUNCTION late_f() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RAISE EXCEPTION "
                "'refused'; END $f$");
            exec(
                "CREATE CONSTRAINT TRIGGER late AFTER DELETE ON bp_size DEFERRABLE INITIALLY DEFERRED FOR "
                "EACH "
                "ROW EXECUTE FUNCTION late_f()");
        } else {
            trigger("refuse_" + table, "BEFORE DELETE", table, "RAISE");
        }
        ui.click_cell(page.dw_1, row_of(page.dw_1, "D1"), "bh");
        ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
        // The statement refused shows the database's own box first.
        if (!table.empty()) ui.expect_message("").starting().title("数据库错误");
        ui.expect_message(f.text).title("岚川软件");
        page.trigger_event("ue_delete");
        ui.verify();
        EXPECT_EQ(tables(), before);
        // The page reads its list again: nothing is left pending.
        EXPECT_EQ(page.dw_1.row_count(), 5);
        EXPECT_EQ(page.dw_1.deleted_count(), 0);
        if (table.empty()) {
            sqlca.rollback();
            exec("DROP TRIGGER late ON bp_size");
            exec("DROP FUNCTION late_f()");
        } else {
            drop("refuse_" + table, table);
            if (pg()) exec("DROP FUNCTION refuse_" + table + "_f()");
        }
    }
    // The same delete then goes through.
    ui.click_cell(page.dw_1, row_of(page.dw_1, "D1"), "bh");
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(1);
    page.trigger_event("ue_delete");
    EXPECT_EQ(committed_docs(), (strings{"D2", "D3", "D4", "D5  "}));
    EXPECT_EQ(count("bp_line"), 2);
}

TEST_P(brow_page_test, the_selected_rows_go_by_each_step_and_the_list_shows_what_is_left) {
    if (!db_ || !db_->available()) return;
    gs_userstatus = "超级用户";
    struct plan {
        const char* name;
        base::delete_steps steps;
        strings left;  // the list afterwards, in its order
    };
    // D1 selected, then set aside by the filter; D4 and D5 selected in view.
    const plan plans[] = {
        {"filter after", {}, {"D1", "D2", "D3"}},
        {"not sorted again", {.sort = false}, {"D2", "D1", "D3"}},
        {"filter first", {.filter_first = true}, {"D2", "D3"}},
        {"quietly", {.quiet_update = true}, {"D1", "D2", "D3"}},
    };
    for (const plan& p : plans) {
        SCOPED_TRACE(p.name);
        fill();
        auto& page = list();
        long focus_changes = 0;
        ui::extend_function(page.dw_1.rowfocuschanged, [&](long) -> long { return ++focus_changes; });
        page.dw_1.select_row(row_of(page.dw_1, "D1"), true);
        show_002(page);
        ASSERT_EQ(column_of(page.dw_1, "bh"), (strings{"D2", "D4", "D5  "}));
        page.dw_1.select_row(2, true);
        page.dw_1.select_row(3, true);
        EXPECT_TRUE(base::brow_delete_selected(page, "样例数据更新失败!!!", p.steps));
        EXPECT_EQ(column_of(page.dw_1, "bh"), p.left);
        EXPECT_EQ(page.dw_1.filtered_count(), 0);
        EXPECT_EQ(page.dw_1.deleted_count(), 0);
        EXPECT_TRUE(page.dw_1.redraw());
        EXPECT_EQ(focus_changes, 1);
        std::multiset<std::string> left(p.left.begin(), p.left.end());
        strings committed = committed_docs();
        EXPECT_EQ(std::multiset<std::string>(committed.begin(), committed.end()), left);
        ui::close(*host);
    }
}

TEST_P(brow_page_test, a_refused_delete_of_the_selected_rows_is_rolled_back_and_told) {
    if (!db_ || !db_->available()) return;
    gs_userstatus = "超级用户";
    struct fault {
        bool at_commit;
        bool quiet;
    };
    std::vector<fault> faults = {{false, false}, {false, true}};
    if (pg()) faults.push_back({true, false});
    const std::string before = tables();
    for (const fault& f : faults) {
        SCOPED_TRACE(std::string(f.at_commit ? "commit" : "statement") + (f.quiet ? ", quiet" : ""));
        auto& page = list();
        sqlca.rollback();
        if (f.at_commit) {
            exec(
                "CREATE FUNCTION late_f() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN RAISE EXCEPTION "
                "'refused'; END $f$");
            exec(
                "CREATE CONSTRAINT TRIGGER late AFTER DELETE ON bp_doc DEFERRABLE INITIALLY DEFERRED FOR "
                "EACH "
                "ROW EXECUTE FUNCTION late_f()");
        } else {
            trigger("refuse_doc", "BEFORE DELETE", "bp_doc", "RAISE");
        }
        page.dw_1.select_row(row_of(page.dw_1, "D2"), true);
        page.dw_1.select_row(row_of(page.dw_1, "D3"), true);
        // The list's own box for the refused statement, unless kept quiet.
        if (!f.at_commit && !f.quiet) ui.expect_message("").starting().title("数据库错误");
        ui.expect_message("样例数据更新失败!!!").title("岚川软件");
        EXPECT_FALSE(base::brow_delete_selected(page, "样例数据更新失败!!!", {.quiet_update = f.quiet}));
        ui.verify();
        EXPECT_TRUE(page.dw_1.redraw());
        if (f.quiet) {
            // The list's own box stands again for its later writes.
            ui.expect_message("").starting().title("数据库错误");
            EXPECT_EQ(page.dw_1.update(true, false), -1);
            ui.verify();
            sqlca.rollback();
        }
        if (f.at_commit) {
            sqlca.rollback();
            exec("DROP TRIGGER late ON bp_doc");
            exec("DROP FUNCTION late_f()");
        } else {
            drop("refuse_doc", "bp_doc");
            if (pg()) exec("DROP FUNCTION refuse_doc_f()");
        }
        EXPECT_EQ(tables(), before);
        ui::close(*host);
    }
}

// --- one engine: the wiring ------------------------------------------------------------

TEST_P(brow_hooks_test, a_delete_asks_only_a_user_with_the_right_and_a_row_and_goes_on_a_yes) {
    if (!db_ || !db_->available()) return;
    gs_userstatus = "店长";
    gs_module = "Z9";
    auto& page = docs();
    struct row {
        const char* module;
        bool current;
        int answer;  // 0: no question
        bool goes;
    };
    const row rows[] = {{"Z9-", true, 1, true},
                        {"Z9-", true, 2, false},
                        {"Z9+Z9*", true, 0, false},
                        {"Z9-", false, 0, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.module) + (r.current ? "" : ", no row") + " " + std::to_string(r.answer));
        gs_module = r.module;
        if (!r.current) page.dw_1.reset();
        if (r.answer) ui.expect_message("确定删除选定的行及相关的数据吗???").answer(r.answer);
        EXPECT_EQ(base::brow_may_delete(page), r.goes);
        ui.verify();
        if (!r.current) page.dw_1.retrieve();
    }
}

TEST_P(brow_hooks_test, the_toolbar_follows_the_rights_and_the_current_row) {
    if (!db_ || !db_->available()) return;
    gs_userstatus = "店长";
    struct row {
        const char* module;
        bool current;
        bool add, modify, del;
    };
    // The modify picture starts greyed and is the page's own to show.
    const row rows[] = {{"Z9+Z9*Z9-", true, true, false, true},
                        {"Z9", true, false, false, false},
                        {"Z9+Z9-", false, true, false, false}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.module) + (r.current ? "" : ", no row"));
        gs_module = r.module;
        auto& page = docs(r.current ? "" : "ckdm = 'none'");
        EXPECT_EQ(page.dw_1.get_row() > 0, r.current);
        EXPECT_EQ(page.p_add.enabled(), r.add);
        EXPECT_EQ(page.p_modify.enabled(), r.modify);
        EXPECT_EQ(page.p_delete.enabled(), r.del);
        EXPECT_EQ(page.p_delete.picture_name(), r.del ? "delete1.gif" : "delete4.gif");
        ui::close(*host);
    }
}

TEST_P(brow_hooks_test, keys_raise_the_page_events_by_the_rights_unless_the_page_has_its_own) {
    if (!db_ || !db_->available()) return;
    gs_userstatus = "店长";
    ui.on_modal("w_brows_filter", [&](ui::window& w) {
        trace().push_back("filter");
        ui.click(*w.find_control("cb_cancel"));
    });
    struct row {
        int key, flags;
        const char* module;
        strings events;
    };
    const int ctrl = ui::keyflag::control;
    const row rows[] = {
        {ui::key::letter('A'), ctrl, "Z9+", {"ue_add"}},
        {ui::key::letter('A'), ctrl, "Z9*Z9-", {}},
        {ui::key::letter('H'), ctrl, "Z9*", {"ue_replace"}},
        {ui::key::letter('H'), ctrl, "Z9+", {}},
        {ui::key::letter('F'), ctrl, "Z9", {"filter"}},
        {ui::key::del, 0, "Z9+Z9*", {}},
        {ui::key::letter('A'), 0, "Z9+", {}},
    };
    gs_module = "Z9";
    list();
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.key) + "/" + r.module);
        gs_module = r.module;
        trace().clear();
        ui.press_key(r.key, r.flags);
        EXPECT_EQ(trace(), r.events);
    }
    // Delete with the right: the page's delete, which asks first.
    gs_module = "Z9-";
    trace().clear();
    ui.expect_message("确定删除选定的行及相关的数据吗???").answer(2);
    ui.press_key(ui::key::del);
    EXPECT_EQ(trace(), strings{"ue_delete"});
    ui::close(*host);

    adjust_hooks() = [](base::brow_hooks& h) {
        h.keys = [] {
            trace().push_back("own keys");
            return 7L;
        };
    };
    gs_module = "Z9+";
    auto& own = list();
    trace().clear();
    ui.press_key(ui::key::letter('A'), ctrl);
    EXPECT_EQ(trace(), strings{"own keys"});
    EXPECT_EQ(own.trigger_event("ue_key"), 7L);
}

TEST_P(brow_hooks_test, a_double_click_views_the_row_or_does_what_the_page_says) {
    if (!db_ || !db_->available()) return;
    gs_userstatus = "超级用户";
    {
        auto& page = list();
        ui.double_click_cell(page.dw_1, 2, "bh");
        ui.double_click_cell(page.dw_1, 0, "bh");  // the header
        EXPECT_EQ(trace(), strings{"ue_see"});
        ui::close(*host);
    }
    std::vector<long> rows;
    adjust_hooks() = [&](base::brow_hooks& h) {
        h.double_click = [&](long row) {
            rows.push_back(row);
            return 0L;
        };
    };
    trace().clear();
    {
        auto& page = list();
        ui.double_click_cell(page.dw_1, 3, "bh");
        EXPECT_EQ(rows, std::vector<long>{3});
        EXPECT_EQ(trace(), strings{});
        ui::close(*host);
    }
    adjust_hooks() = [](base::brow_hooks& h) { h.no_double_click = true; };
    auto& page = list();
    ui.double_click_cell(page.dw_1, 2, "bh");
    EXPECT_EQ(trace(), strings{});
}

TEST_P(brow_hooks_test, the_menus_grey_their_items_by_the_rights_and_an_empty_list) {
    if (!db_ || !db_->available()) return;
    gs_userstatus = "店长";
    struct row {
        const char* module;
        bool empty;
        bool add, replace, del, see, import, output;
    };
    const row rows[] = {{"Z9+Z9*Z9-", false, true, true, true, true, true, true},
                        {"Z9", false, false, false, false, true, false, true},
                        {"Z9+Z9*Z9-", true, true, false, false, false, true, false}};
    adjust_hooks() = [](base::brow_hooks& h) { h.add_text = "新建赠品"; };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.module) + (r.empty ? ", empty" : ""));
        gs_module = r.module;
        auto& page = list(r.empty ? "ckdm = 'none'" : "");
        ui.expect_popup("");
        ui.right_click_cell(page.dw_1, r.empty ? 0 : 1, "bh", 40, 30);
        const auto& edit = ui.popups().back();
        EXPECT_EQ(edit.item, "m_edit");
        EXPECT_EQ(edit.x, page.x() + page.dw_1.x() + 40);
        EXPECT_EQ(edit.entry("m_add")->text, "新建赠品");
        EXPECT_FALSE(edit.entry("m_copy")->visible);
        EXPECT_FALSE(edit.entry("m_modify")->visible);
        EXPECT_EQ(edit.entry("m_add")->enabled, r.add);
        EXPECT_EQ(edit.entry("m_replace")->enabled, r.replace);
        EXPECT_EQ(edit.entry("m_delete")->enabled, r.del);
        EXPECT_EQ(edit.entry("m_see")->enabled, r.see);
        ui.expect_popup("");
        ui.click(page.p_files);
        const auto& files = ui.popups().back();
        EXPECT_EQ(files.item, "m_files");
        EXPECT_EQ(files.y, page.y() + page.p_files.y() + page.p_files.height() + 16);
        EXPECT_EQ(files.entry("m_import")->enabled, r.import);
        EXPECT_EQ(files.entry("m_output")->enabled, r.output);
        ui::close(*host);
    }
    // A page's own menus replace both.
    adjust_hooks() = [](base::brow_hooks& h) {
        h.edit_menu = [] {
            trace().push_back("own edit menu");
            return 0L;
        };
        h.file_menu = [] {
            trace().push_back("own file menu");
            return 0L;
        };
    };
    auto& page = list();
    const std::size_t shown = ui.popups().size();
    ui.right_click_cell(page.dw_1, 1, "bh");
    ui.click(page.p_files);
    EXPECT_EQ(trace(), (strings{"own edit menu", "own file menu"}));
    EXPECT_EQ(ui.popups().size(), shown);
}

TEST_P(brow_hooks_test, the_entry_window_opens_in_the_mode_asked_for_a_user_with_its_right) {
    if (!db_ || !db_->available()) return;
    gs_userstatus = "店长";
    std::vector<std::string> modes;
    ui::object* parm = nullptr;
    ui.on_modal("w_bp_entry", [&](ui::window& w) {
        modes.push_back(gs_parm);
        parm = ui::message().power_object_parm;
        ui::close(w);
    });
    struct row {
        const char* module;
        bool current;
        strings opened;  // by ue_add, ue_copy, ue_modify, ue_see
    };
    const row rows[] = {{"Z9+Z9*", true, {"add", "copy", "modify", "see"}},
                        {"Z9", true, {"see"}},
                        {"Z9+Z9*", false, {"add"}}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.module) + (r.current ? "" : ", no row"));
        gs_module = r.module;
        auto& page = list(r.current ? "" : "ckdm = 'none'");
        modes.clear();
        for (const char* e : {"ue_add", "ue_copy", "ue_modify", "ue_see"}) page.trigger_event(e);
        EXPECT_EQ(modes, r.opened);
        if (!modes.empty()) {
            EXPECT_EQ(parm, &page.dw_1);
        }
        ui::close(*host);
    }
}

TEST_P(brow_hooks_test, the_panes_share_the_page_and_the_bar_reads_in_tab_order) {
    if (!db_ || !db_->available()) return;
    gs_userstatus = "超级用户";
    {
        auto& page = docs();
        // Three quarters of the room below the list's top to the list, a
        // quarter to the lines under the splitter.
        const int room = 2000 - page.dw_1.y() - 30;
        EXPECT_EQ(page.dw_1.height(), room * 3 / 4);
        EXPECT_EQ(page.st_hs.y(), page.dw_1.y() + page.dw_1.height());
        EXPECT_EQ(page.st_hs.height(), 24);
        EXPECT_EQ(page.dw_2.y(), page.st_hs.y() + 24);
        EXPECT_EQ(page.dw_2.height(), page.dw_1.height() / 3);
        EXPECT_EQ(page.dw_2.width(), 3590);
        EXPECT_EQ(page.dw_bar.width(), 3598);
        // Too low a page: no height rather than a negative one.
        page.place(200, 100, 3600, page.dw_1.y() - 200);
        page.call_function("of_resize");
        EXPECT_EQ(page.dw_1.height(), 0);
        EXPECT_EQ(page.dw_2.height(), 0);
        ui::close(*host);
    }
    auto& page = list();
    EXPECT_EQ(page.dw_1.width(), 3590);
    EXPECT_EQ(page.dw_1.height(), 2000 - 300 - 4);
    EXPECT_EQ(page.uo_5.width(), 3600);
    EXPECT_EQ(page.dw_bar.width(), 3600);
    // Line by line from the top, left to right, one after another from the
    // lowest: the edit, the store list (within half a line of it), then the
    // button.
    EXPECT_EQ(page.sle_1.tab_order(), 10);
    EXPECT_EQ(page.ddlb_1.tab_order(), 11);
    EXPECT_EQ(page.cb_query.tab_order(), 12);
    EXPECT_EQ(page.st_1.tab_order(), 0);
    EXPECT_EQ(page.dw_1.tab_order(), 40);
    page.place(200, 100, 3600, 200);
    page.call_function("of_resize");
    EXPECT_EQ(page.dw_1.height(), 0);
}

TAVREL_BOTH_ENGINES(brow_page_test);
INSTANTIATE_TEST_SUITE_P(engines, brow_hooks_test, testing::Values(dbtest::backend::sqlite),
                         dbtest::engine_name);

}  // namespace
