// The special-goods entry window in each of its modes, its eight checks in
// order, the person in charge narrowed to this store, the date picker, the
// write with its failure, and the key of a new request taken at each save:
// an insert the database refused is tried again, and a request that another
// user saved under the key meanwhile does not stop this one.
#include <gtest/gtest.h>

#include "modules/base/functions/gf_max_bh.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/ui/keys.hpp"
#include "tests/giftdesk/requests/tssp_site.hpp"

namespace special {
namespace {

class entry : public site {};

TEST_P(entry, add_offers_a_fresh_request_after_each_save) {
    const std::string today = rt::today().yyyymmdd();
    const bool open_after = run("add", [&](w_tssp_add& w) {
        EXPECT_EQ(w.title(), "\"添加\"特殊商品");
        ASSERT_EQ(w.dw_1.row_count(), 1);
        EXPECT_EQ(joined({w.dw_1.get_item(1, "riqi"), w.dw_1.get_item(1, "ckdm"), w.dw_1.get_item(1, "pos"),
                          w.dw_1.get_item(1, "fzr")}),
                  today + "|001|01|~");
        EXPECT_FALSE(w.dw_1.protected_item(1, w.dw_1.column_index("ckdm")));
        type_request(w);
        ui.click(w.cb_ok);
        // The next request: this store, till and day, the user in charge.
        ASSERT_EQ(w.dw_1.row_count(), 1);
        EXPECT_EQ(joined({w.dw_1.get_item(1, "sphh"), w.dw_1.get_item(1, "fzr"), w.dw_1.get_item(1, "ckdm")}),
                  "~|张三|001");
        type_request(w, "E5005", "");
        ui.type_cell(w.dw_1, 1, "amount", "-1");  // a negative quantity is stored
        ui.click(w.cb_ok);
    });
    EXPECT_TRUE(open_after);
    EXPECT_EQ(stored("00000101000003"),
              "D4004|衬衫|M|2.00|吴先生|0571-8800009|13600136000|王五|" + today + "|001|01");
    EXPECT_EQ(stored("00000101000004", "sphh, amount, fzr"), "E5005|-1.00|张三");
    EXPECT_EQ(list->dw_1.row_count(), 3);  // "add" leaves the caller's list alone
}

TEST_P(entry, pos_locks_the_store_and_closes_after_the_save) {
    bool ran = false;
    ui.on_modal("w_tssp_add", [&](ui::window& win) {
        auto& w = dynamic_cast<w_tssp_add&>(win);
        ran = true;
        EXPECT_EQ(w.iw_dw, nullptr);
        const int ckdm = w.dw_1.column_index("ckdm");
        EXPECT_TRUE(w.dw_1.protected_item(1, ckdm));
        EXPECT_EQ(w.dw_1.background(1, ckdm), std::int32_t(w.background_color()));
        type_request(w);
        ui.click(w.cb_ok);
        EXPECT_FALSE(w.is_open());
    });
    gs_parm = "pos";
    ui::open("w_tssp_add");
    EXPECT_TRUE(ran);
    EXPECT_EQ(stored("00000101000003", "ckdm, pos, fzr"), "001|01|王五");
}

TEST_P(entry, copy_stores_a_second_request_under_its_own_key) {
    run(
        "copy",
        [&](w_tssp_add& w) {
            EXPECT_EQ(w.title(), "\"复制\"特殊商品");
            ui.type_cell(w.dw_1, 1, "khxm", "吴先生");
            ui.click(w.cb_ok);
            EXPECT_FALSE(w.is_open());
        },
        coat);
    EXPECT_EQ(stored("00000101000003", "sphh, khxm, fzr, ckdm, pos, bz"), "A1001|吴先生|王五|001|01|要驼色");
    EXPECT_EQ(stored(coat, "khxm"), "陈小姐");
    EXPECT_EQ(list->dw_1.row_count(), 4);  // read again
    // A copy of a request that is gone: an empty form that cannot be saved.
    point_list_at(jeans);
    exec("DELETE FROM kc_tssp WHERE mxbh = ?", {jeans});
    run("copy", [&](w_tssp_add& w) {
        EXPECT_EQ(w.dw_1.row_count(), 0);
        ui.expect_message("货号不能为空，请重新输入!!!");
        ui.click(w.cb_ok);
    });
    EXPECT_EQ(count("kc_tssp"), 3);
}

TEST_P(entry, modify_rewrites_the_request_and_reads_the_list_again) {
    point_list_at(scarf);
    const long row = list->dw_1.get_row();
    run("modify", [&](w_tssp_add& w) {
        EXPECT_EQ(w.title(), "\"修改\"特殊商品");
        ui.type_cell(w.dw_1, 1, "amount", "5");
        ui.click(w.cb_ok);
        EXPECT_FALSE(w.is_open());
    });
    EXPECT_EQ(stored(scarf, "amount, ckdm"), "5.00|002");
    EXPECT_EQ(list->dw_1.get_row(), row);
    EXPECT_EQ(list->dw_1.get_item(row, "amount").long_or(0), 5);
    // Gone meanwhile: one message, and the window closes.
    point_list_at(jeans);
    exec("DELETE FROM kc_tssp WHERE mxbh = ?", {jeans});
    ui.expect_message("数据已被其它用户改变，请刷新后再执行!!!").icon(ui::icon::exclamation);
    gs_parm = "modify";
    ui::open_with_parm("w_tssp_add", &list->dw_1);
    EXPECT_EQ(ui::find_window<w_tssp_add>(), nullptr);
}

TEST_P(entry, see_shows_the_request_read_only_and_ok_only_closes) {
    const std::string before = requests();
    run(
        "see",
        [&](w_tssp_add& w) {
            EXPECT_EQ(w.title(), "查看特殊商品");
            EXPECT_TRUE(w.dw_1.read_only());
            EXPECT_FALSE(w.pb_1.visible());
            EXPECT_EQ(w.dw_1.get_item(1, "khxm").string_or(""), "陈小姐");
            const std::string day = rt::today().add_days(-2).yyyymmdd();
            EXPECT_EQ(w.dw_1.display_text(1, w.dw_1.column_index("riqi")),
                      day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2));
            ui.click(w.cb_ok);
            EXPECT_FALSE(w.is_open());
        },
        coat);
    EXPECT_EQ(requests(), before);
    // Another mode word: the plain title and no row.
    run("other", [&](w_tssp_add& w) {
        EXPECT_EQ(w.title(), "特殊商品");
        EXPECT_EQ(w.dw_1.row_count(), 0);
    });
}

TEST_P(entry, ok_stops_at_the_first_check_that_fails) {
    struct row {
        const char* column;
        const char* value;  // typed over the full request
        const char* message;
    };
    const row rows[] = {
        {"sphh", "", "货号不能为空，请重新输入!!!"},   {"name", "", "名称不能为空，请重新输入!!!"},
        {"size", "", "尺码不能为空，请重新输入!!!"},   {"amount", "0", "数量不能为零，请重新输入!!!"},
        {"amount", "", "数量不能为零，请重新输入!!!"}, {"khxm", "", "客户姓名不能为空，请重新输入!!!"},
        {"phone", "", "电话不能为空，请重新输入!!!"},  {"mobile", "", "手机不能为空，请重新输入!!!"},
        {"fzr", "", "负责人不能为空，请重新输入!!!"},
    };
    run("add", [&](w_tssp_add& w) {
        for (const row& r : rows) {
            SCOPED_TRACE(std::string(r.column) + "=" + r.value);
            type_request(w);
            if (*r.value) {
                ui.type_cell(w.dw_1, 1, r.column, r.value);  // still in the edit at OK
            } else {
                // The empty text, and no value for the quantity.
                w.dw_1.set_item(1, r.column,
                                std::string(r.column) == "amount" ? value() : value(std::string()));
            }
            ui.expect_message(r.message).icon(ui::icon::information);
            ui.click(w.cb_ok);
            EXPECT_EQ(w.dw_1.get_column_name(), r.column);
        }
        // Blanks pass; barcode, price and remark may stay empty.
        type_request(w);
        ui.type_cell(w.dw_1, 1, "khxm", "  ");
        ui.click_cell(w.dw_1, 1, "bz");
        ui.click(w.cb_ok);
    });
    EXPECT_EQ(stored("00000101000003", "khxm, barcode, nsprice, bz"), "  |~|~|~");
    EXPECT_EQ(count("kc_tssp"), 4);
}

TEST_P(entry, the_person_in_charge_is_one_of_this_stores_staff) {
    run("add", [&](w_tssp_add& w) {
        ui.click_cell(w.dw_1, 1, "fzr");
        const rt::dw::datastore* staff = w.dw_1.get_child("fzr");
        ASSERT_NE(staff, nullptr);
        EXPECT_EQ(sorted(store_site::column(*staff, "name")), sorted({"张三", "王五", "孙八", "周九"}));
        // Another store's clerk, and a name nobody has: refused and emptied.
        for (const char* typed : {"李四", "无名氏", "'; DELETE FROM kc_tssp; --"}) {
            SCOPED_TRACE(typed);
            ui.expect_message("负责人输入错误，请重新输入!!!");
            ui.type_cell(w.dw_1, 1, "fzr", typed);
            ui.click_cell(w.dw_1, 1, "bz");
            EXPECT_EQ(w.dw_1.get_item(1, "fzr").string_or("~"), "");
        }
        ui.type_cell(w.dw_1, 1, "fzr", " 王五 ");
        ui.click_cell(w.dw_1, 1, "bz");
        EXPECT_EQ(w.dw_1.get_item(1, "fzr").string_or(""), " 王五 ");
        // A wrong name still being typed at OK: first its message, then the check's.
        ui.type_cell(w.dw_1, 1, "fzr", "李四");
        ui.expect_message("负责人输入错误，请重新输入!!!");
        ui.expect_message("货号不能为空，请重新输入!!!");
        ui.click(w.cb_ok);
    });
    EXPECT_EQ(count("kc_tssp"), 3);
}

TEST_P(entry, the_calendar_writes_the_day_picked_and_a_click_on_the_form_hides_it) {
    run("add", [&](w_tssp_add& w) {
        ui.type_cell(w.dw_1, 1, "riqi", "20250101");
        ui.click(w.pb_1);
        EXPECT_TRUE(w.ole_1.visible());
        EXPECT_EQ(w.ole_1.value(), rt::today());
        ui.click_calendar(w.ole_1, rt::date(2026, 2, 7));
        EXPECT_EQ(w.dw_1.get_item(1, "riqi").string_or(""), "20260207");
        EXPECT_EQ(w.dw_1.display_text(1, w.dw_1.column_index("riqi")), "2026-02-07");
        EXPECT_FALSE(w.ole_1.visible());
        ui.click(w.pb_1);
        ui.click_cell(w.dw_1, 1, "name");
        EXPECT_FALSE(w.ole_1.visible());
    });
    EXPECT_EQ(count("kc_tssp"), 3);
}

// Esc and the close box drop nothing typed without the question; a form as
// it opened closes at once, and 取消 drops the request without asking.
TEST_P(entry, esc_asks_before_dropping_what_was_typed) {
    EXPECT_FALSE(run("add", [&](w_tssp_add&) { ui.press_key(ui::key::escape); }));
    for (const char* column : {"barcode", "sphh", "khxm", "bz"}) {
        SCOPED_TRACE(column);
        EXPECT_FALSE(run("add", [&](w_tssp_add& w) {
            ui.type_cell(w.dw_1, 1, column, "X1");
            ui.expect_message("数据已被改变，是否要保存???").icon(ui::icon::question).answer(3);
            ui.press_key(ui::key::escape);
            ASSERT_TRUE(w.is_open());
            EXPECT_EQ(w.dw_1.get_item(1, column).string_or(""), "X1");
            // Yes with a check failing keeps the window and the entries.
            ui.expect_message("数据已被改变，是否要保存???").answer(1);
            ui.expect_message(std::string(column) == "sphh" ? "名称不能为空，请重新输入!!!"
                                                            : "货号不能为空，请重新输入!!!");
            ui.close_from_title_bar(w);
            ASSERT_TRUE(w.is_open());
            ui.expect_message("数据已被改变，是否要保存???").answer(2);
            ui.press_key(ui::key::escape);
        }));
    }
    EXPECT_FALSE(run("add", [&](w_tssp_add& w) {
        type_request(w);
        ui.click(w.cb_cancel);
    }));
    EXPECT_EQ(count("kc_tssp"), 3);
    // Yes stores the request, and the window closes.
    EXPECT_FALSE(run(
        "modify",
        [&](w_tssp_add& w) {
            ui.type_cell(w.dw_1, 1, "khxm", "吴先生");
            ui.expect_message("数据已被改变，是否要保存???").answer(1);
            ui.press_key(ui::key::escape);
        },
        coat));
    EXPECT_EQ(stored(coat, "khxm"), "吴先生");
    // After a save the fresh request is no change until typed into.
    EXPECT_FALSE(run("add", [&](w_tssp_add& w) {
        type_request(w);
        ui.click(w.cb_ok);
        ASSERT_TRUE(w.is_open());
        ui.press_key(ui::key::escape);
    }));
    EXPECT_EQ(count("kc_tssp"), 4);
}

TEST_P(entry, a_refused_insert_is_tried_again_with_every_value_kept) {
    run("add", [&](w_tssp_add& w) {
        type_request(w);
        make_trigger("refuse_tssp", "BEFORE INSERT", "kc_tssp");
        ui.expect_message("数据更新失败!!!");
        ui.click(w.cb_ok);
        EXPECT_EQ(w.dw_1.get_item(1, "sphh").string_or(""), "D4004");
        drop_trigger("refuse_tssp", "kc_tssp");
        ui.click(w.cb_ok);
        EXPECT_EQ(w.dw_1.get_item(1, "sphh").string_or("~"), "~");  // the next request
    });
    EXPECT_EQ(count("kc_tssp"), 4);
    EXPECT_EQ(stored("00000101000003", "sphh"), "D4004");
}

TEST_P(entry, another_users_request_under_the_next_key_does_not_stop_the_save) {
    for (const char* mode : {"add", "copy"}) {
        SCOPED_TRACE(mode);
        const long before = count("kc_tssp");
        run(
            mode,
            [&](w_tssp_add& w) {
                if (std::string(mode) == "add") type_request(w);
                // Another computer of this store and till saves first.
                const std::string next = base::max_bh(*other_, "mxbh", "kc_tssp", base::key_serial_width);
                exec("INSERT INTO kc_tssp (mxbh, sphh, ckdm) VALUES (?, 'X', '001')", {next});
                ui.click(w.cb_ok);
            },
            mode == std::string("copy") ? coat : "");
        EXPECT_EQ(count("kc_tssp"), before + 2);
    }
}

INSTANTIATE_TEST_SUITE_P(engines, entry, engines, dbtest::engine_name);

}  // namespace
}  // namespace special
