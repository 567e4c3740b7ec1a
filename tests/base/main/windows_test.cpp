// The stand-in windows as a user works them: signing in, entering the
// database settings, the main window's menu and page area, the error window.
#include <gtest/gtest.h>

#include <functional>

#include "modules/base/controls/uo_hline.hpp"
#include "modules/base/main/w_system_error.hpp"
#include "modules/base/main/w_tavro_main.hpp"
#include "modules/base/signin/password.hpp"
#include "modules/base/signin/w_login.hpp"
#include "modules/base/signin/w_set_database.hpp"
#include "runtime/core/ini.hpp"
#include "runtime/ui/keys.hpp"
#include "runtime/ui/registry.hpp"
#include "services/base64.hpp"
#include "tests/base/site_fixture.hpp"

namespace {

namespace ui = rt::ui;

// Puts a demo database and a connected sqlca under each test. The tests drive real windows by
// queued handlers: on_modal takes the steps to run inside a response window, ui::open runs them,
// and the outcome is read afterwards from ui::message() and the gs_ globals.
class windows_test : public site_fixture {
  protected:
    void SetUp() override {
        site_fixture::SetUp();
        make_demo_db();
        connect_sqlca();
    }
    // Signs in through w_login as the user would; the window's result.
    std::string sign_in(const std::string& name, const std::string& pw) {
        // The handler has to be registered before ui::open, since it does the user's part while
        // the window is up. Capturing by reference works because the open happens before this
        // function returns.
        ui.on_modal("w_login", [&](ui::window& w) {
            auto& login = dynamic_cast<w_login&>(w);
            EXPECT_TRUE(login.sle_username.has_focus());
            EXPECT_TRUE(login.sle_password.password);
            ui.type(login.sle_username, name);
            ui.type(login.sle_password, pw);
            ui.press_key(ui::key::enter);
            // A refused sign-in leaves the window open, so it is cancelled here to let the open
            // below return. The result is then an empty string instead of "success".
            if (login.is_open()) ui.click(login.cb_cancel);
        });
        ui::open("w_login");
        return ui::message().string_parm;
    }
};

TEST_F(windows_test, signing_in_sets_the_user_globals) {
    gs_company = "岚川服饰一店";
    // The login name is matched without regard to case.
    EXPECT_EQ(sign_in("ZhangSan", password), "success");
    EXPECT_EQ(gs_username, "zhangsan");
    EXPECT_EQ(gs_truename, "张三");
    EXPECT_EQ(gs_userstatus, "店长");
    EXPECT_NE(gs_module.find("G3+"), std::string::npos);
    EXPECT_EQ(gs_userright, gs_module);
    // The stored form, never the typed password.
    EXPECT_NE(gs_password, password);
    // The inequality above would also hold for an empty or unrelated value; this shows that what
    // is kept really belongs to the typed password.
    EXPECT_TRUE(base::verify_password(password, gs_password));
}

TEST_F(windows_test, a_wrong_password_and_an_unknown_name_get_the_same_answer) {
    // Three ways to fail: a known name with a wrong password, an unknown name with the right one,
    // and a known name with none. Each pass queues its own expected box.
    for (const auto& [name, pw] :
         {std::pair<std::string, std::string>{"admin", "wrong"}, {"nobody", password}, {"admin", ""}}) {
        SCOPED_TRACE(name + "/" + pw);
        ui.expect_message("用户名或密码错误，请重新输入!!!").title("岚川软件").icon(ui::icon::exclamation);
        EXPECT_EQ(sign_in(name, pw), "");
        // All passes share one fixture, so a name left behind by a failed attempt would show here.
        EXPECT_EQ(gs_username, "");
    }
    ui.expect_message("用户名不能为空，请重新输入!!!");
    // Two blanks count as no name, and the box differs although the password is the right one.
    EXPECT_EQ(sign_in("  ", password), "");
}

TEST_F(windows_test, a_user_whose_stored_password_is_no_hash_cannot_sign_in) {
    // Puts the plain password where a hash belongs. Typing exactly that text must still be
    // refused, so there is no fallback to comparing plain text.
    ASSERT_EQ(other().execute("UPDATE sys_user SET password = ? WHERE username = 'admin'", {password}), 0);
    ui.expect_message("用户名或密码错误，请重新输入!!!");
    EXPECT_EQ(sign_in("admin", password), "");
}

TEST_F(windows_test, the_login_form_retries_in_the_same_window) {
    ui.expect_message("用户名或密码错误，请重新输入!!!");
    ui.on_modal("w_login", [&](ui::window& w) {
        auto& login = dynamic_cast<w_login&>(w);
        ui.type(login.sle_username, "admin");
        ui.type(login.sle_password, "wrong");
        ui.click(login.cb_ok);
        EXPECT_TRUE(login.is_open());
        // Only the password is cleared. The name is not typed again below, so the second attempt
        // succeeds only if the window kept "admin".
        EXPECT_EQ(login.sle_password.text(), "");
        EXPECT_TRUE(login.sle_password.has_focus());
        ui.type(login.sle_password, password);
        ui.click(login.cb_ok);
    });
    ui::open("w_login");
    EXPECT_EQ(ui::message().string_parm, "success");
    EXPECT_EQ(gs_userstatus, "超级用户");
}

TEST_F(windows_test, the_database_settings_connect_and_are_written) {
    // Dropped first, so that the connected() check at the end can only be met by the window's own
    // connection.
    sqlca.disconnect();
    write("tavrel.ini", "[option]\nDBMS=网络\nDSN=nosuch\n");
    ui.expect_message("不能连接到指定的数据库!!!").icon(ui::icon::exclamation);
    ui.on_modal("w_set_database", [&](ui::window& w) {
        auto& d = dynamic_cast<w_set_database&>(w);
        // The settings file's values are there to change.
        EXPECT_EQ(d.ddlb_dbms.text(), "网络");
        EXPECT_EQ(d.sle_dsn.text(), "nosuch");
        EXPECT_TRUE(d.sle_servername.enabled());
        ui.select_item(d.ddlb_dbms, "单机");
        // Choosing 单机 turns off the server fields, which were enabled under the file's 网络.
        EXPECT_FALSE(d.sle_servername.enabled());
        EXPECT_FALSE(d.sle_logpass.enabled());
        ui.click(d.cb_ok);  // the data source "nosuch" does not exist
        EXPECT_TRUE(d.is_open());
        // With true the typed text replaces what the field holds: it starts as "nosuch", and the
        // file must end up with exactly "tavrel".
        ui.type(d.sle_dsn, "tavrel", true);
        ui.type(d.sle_odbc_uid, "dba", true);
        ui.type(d.sle_odbc_pwd, "s3cret", true);
        ui.click(d.cb_ok);
    });
    ui::open("w_set_database");
    EXPECT_EQ(ui::message().string_parm, "success");
    EXPECT_TRUE(sqlca.connected());
    // The values come from the second, successful attempt; the password goes to a different file,
    // install.ini, in base64 form.
    EXPECT_EQ(rt::profile_string(path("tavrel.ini"), "option", "DBMS", ""), "单机");
    EXPECT_EQ(rt::profile_string(path("tavrel.ini"), "option", "DSN", ""), "tavrel");
    EXPECT_EQ(rt::profile_string(path("install.ini"), "install", "OdbcPass", ""),
              services::base64_encode("s3cret"));
}

TEST_F(windows_test, the_database_settings_cancelled_return_nothing) {
    sqlca.disconnect();
    ui.on_modal("w_set_database",
                [&](ui::window& w) { ui.click(dynamic_cast<w_set_database&>(w).cb_cancel); });
    ui::open("w_set_database");
    EXPECT_EQ(ui::message().string_parm, "");
    // Cancelling must not create the settings file; this test writes none itself.
    EXPECT_FALSE(std::filesystem::exists(path("tavrel.ini")));
}

TEST_F(windows_test, the_error_window_shows_the_error_object) {
    error_info = {.number = 1, .text = "bad row", .object = "w_cktb_add", .objectevent = "ue_save"};
    ui.on_modal("w_system_error", [&](ui::window& w) {
        auto& e = dynamic_cast<w_system_error&>(w);
        EXPECT_EQ(e.mle_1.text(), "错误号：1\n错误信息：bad row\n对象：w_cktb_add\n事件：ue_save");
        ui.press_key(ui::key::enter);
    });
    ui::open("w_system_error");
    EXPECT_EQ(ui::find_window("w_system_error"), nullptr);
    // error_info outlives the test, so it is emptied to keep later tests from seeing this error.
    error_info = {};
}

// A page and a window that the menu opens, recording what they were given.
std::vector<std::string>& calls() {
    // One list shared by the page's functions and the tests. It lasts for the whole run, hence the
    // clear() in SetUp and before each new check.
    static std::vector<std::string> c;
    return c;
}
class uo_menu_page : public ui::user_object {
  public:
    uo_menu_page() : user_object(nullptr, "uo_menu_page") {
        define_function("of_resize", [this] { calls().push_back("of_resize " + std::to_string(width())); });
        define_function("of_initialize", [](const ui::event_args& a) {
            // The brackets make an empty condition visible, as in "of_initialize dw_2 []".
            calls().push_back("of_initialize " + ui::arg_string(a, 0) + " [" + ui::arg_string(a, 1) + "]");
        });
    }
};
class w_menu_dialog : public ui::window {
  public:
    w_menu_dialog() : window("w_menu_dialog", ui::window_type::response) {}
};

class main_window_test : public windows_test {
  protected:
    void SetUp() override {
        windows_test::SetUp();
        // Registered before the main window opens, because its tree leaves out items whose class
        // is unknown.
        ui::register_user_object<uo_menu_page>("uo_menu_page");
        ui::register_window<w_menu_dialog>("w_menu_dialog");
        calls().clear();
        ASSERT_EQ(other().execute("DELETE FROM sys_menu"), 0);
        struct row {
            long bh;
            const char *group, *item, *object, *type, *dw, *parm, *show;
        };
        // Rows 10 and 50 share a group without being neighbours, 20 and 5 name classes that are
        // not registered, 40 is marked not to show, and 50 has no object type.
        for (const row& r :
             {row{10, "库存调拔", "仓库调拔", "uo_menu_page", "uo", "dw_tbdj_brow", "ckdm = '001'", "T"},
              row{20, "库存调拔", "尚未做好", "uo_not_built", "uo", "dw_x", "", "T"},
              row{30, "系统维护", "设置", "w_menu_dialog", "w", "", "", "T"},
              row{40, "系统维护", "隐藏项", "uo_menu_page", "uo", "", "", "F"},
              row{5, "采购管理", "未做的组", "w_not_built", "w", "", "", "T"},
              row{50, "库存调拔", "再一个", "uo_menu_page", "", "dw_2", "", "T"}})
            ASSERT_EQ(
                other().execute("INSERT INTO sys_menu (bh, groupname, itemname, objectname, objecttype, "
                                "dwname, parm, show) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                                {r.bh, r.group, r.item, r.object, r.type, r.dw, r.parm, r.show}),
                0);
        // Set before the window opens, since its status line is expected to show them.
        gs_truename = "张三";
        gs_ckdm = "001";
        gs_company = "岚川服饰一店";
        gs_pos = "01";
        ui::open("w_tavro_main");
        main = ui::find_window<w_tavro_main>();
        ASSERT_NE(main, nullptr);
    }
    // The labels of the tree, depth first, items indented.
    std::vector<std::string> tree() const {
        std::vector<std::string> out;
        for (long g : main->tv_menu.child_items(0)) {
            ui::tree_view_item item;
            main->tv_menu.get_item(g, item);
            out.push_back(item.label);
            // The same item is reused for the children, so the group's label has to be pushed
            // before this loop.
            for (long i : main->tv_menu.child_items(g)) {
                main->tv_menu.get_item(i, item);
                out.push_back("  " + item.label);
            }
        }
        return out;
    }
    // Looks only at the second level and returns the first match; a group's label or an unknown
    // one gives 0.
    long handle_of(const std::string& label) const {
        for (long g : main->tv_menu.child_items(0))
            for (long i : main->tv_menu.child_items(g)) {
                ui::tree_view_item item;
                main->tv_menu.get_item(i, item);
                if (item.label == label) return i;
            }
        return 0;
    }
    w_tavro_main* main = nullptr;
};

TEST_F(main_window_test, lists_the_shown_items_whose_class_exists) {
    EXPECT_EQ(main->title(), "服装分销管理系统 Ver 9.0");
    // Of six rows three remain: 20, 40 and 5 drop out, and 采购管理 goes with its only item. Row 50
    // joins row 10 under one heading.
    EXPECT_EQ(tree(), (std::vector<std::string>{"库存调拔", "  仓库调拔", "  再一个", "系统维护", "  设置"}));
    EXPECT_NE(main->st_status.text().find("岚川服饰一店(001)"), std::string::npos);
    EXPECT_NE(main->st_status.text().find("张三"), std::string::npos);
}

TEST_F(main_window_test, an_item_opens_its_page_with_its_list_object_and_condition) {
    ui.click_tree_item(main->tv_menu, handle_of("仓库调拔"));
    ASSERT_NE(main->page(), nullptr);
    EXPECT_EQ(main->page()->class_name(), "uo_menu_page");
    EXPECT_EQ(main->st_title.text(), "仓库调拔");
    EXPECT_FALSE(main->st_welcome.visible());
    ASSERT_EQ(calls().size(), 2u);
    // It must be the second of exactly two entries, so an extra resize or start fails too.
    EXPECT_EQ(calls()[1], "of_initialize dw_tbdj_brow [ckdm = '001']");
    // The page follows the window's size.
    calls().clear();
    ui.resize_window(*main, 5000, 3000);
    // Comparing the whole list demands one of_resize per window resize and no second
    // of_initialize.
    EXPECT_EQ(calls(), std::vector<std::string>{"of_resize " + std::to_string(main->page()->width())});
    EXPECT_GT(main->page()->width(), 3000);
    // Another item takes the page area's place.
    calls().clear();
    ui::user_object* first = main->page();
    ui.click_tree_item(main->tv_menu, handle_of("再一个"));
    EXPECT_NE(main->page(), first);
    // This item's row has an empty object type and still opens as a page.
    EXPECT_EQ(calls().back(), "of_initialize dw_2 []");
    EXPECT_EQ(main->controls().back(), main->page());
}

TEST_F(main_window_test, a_window_item_opens_its_window) {
    // Without this flag the test would pass even if the window never opened, as the handler's
    // checks would not run.
    bool opened = false;
    ui.on_modal("w_menu_dialog", [&](ui::window& w) {
        opened = true;
        EXPECT_EQ(w.owner(), main);
        ui::close(w);
    });
    ui.click_tree_item(main->tv_menu, handle_of("设置"));
    EXPECT_TRUE(opened);
    EXPECT_EQ(main->page(), nullptr);
}

}  // namespace

// A rule's lines span the width it is given by whichever geometry call: the
// pages size it as a plain control.
TEST(rule, spans_the_width_given_through_any_geometry_call) {
    ui::window host("w_rule_host", ui::window_type::main);
    uo_hline rule(&host, "uo_1");
    // Calls go through the base class, so a method of uo_hline that merely hid the base's one
    // would not be reached.
    ui::control& plain = rule;
    // The calls run in turn on one rule, and each width differs from the one before (2400, 3100,
    // 1700), so lines left at their old length are noticed.
    const std::pair<std::function<void()>, int> calls[] = {
        {[&] { plain.set_size(2400, 8); }, 2400},
        {[&] { plain.place(10, 20, 3100, 8); }, 3100},
        {[&] { plain.set_width(1700); }, 1700},
    };
    for (const auto& [call, width] : calls) {
        call();
        EXPECT_EQ(rule.ln_1.end_x(), width);
        EXPECT_EQ(rule.ln_2.end_x(), width);
        // set_width passes no height, so after it the line must still end at the 4 reached with
        // height 8.
        EXPECT_EQ(rule.ln_2.end_y(), 4);
    }
}
