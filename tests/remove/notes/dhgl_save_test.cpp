// Arrival notes on both engines: the table and its objects, the entry
// window in its modes with the arrival texts (checks, the slip's question,
// log lines), "copy" starting not delivered, a failed write kept in the
// window, and the slip byte for byte against golden/dhgl_worked.slip.
#include <gtest/gtest.h>

#include "modules/base/functions/gf_max_bh.hpp"
#include "modules/remove/notes/note_slip.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/text.hpp"
#include "runtime/dw/datastore.hpp"
#include "tests/remove/notes/dhgl_fixture.hpp"

namespace dhgl {
namespace {

using ui::icon;

// Checks the arrival-note entry window through its page: SetUp gives the user a module string for
// adding, changing and deleting, turns on direct printing, and the clock member holds the time
// still. A test then opens the window with `run`, fills or spoils a note, clicks `cb_yes` and
// compares the stored row, the log lines or the printed bytes. Messages are registered before the
// click that raises them. The last two tests go closer to the window's own methods, `wf_print` and
// `wf_max_bh`.
class dhgl_save : public site {
  protected:
    void SetUp() override {
        site::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be asked about here before the setup goes on.
        if (IsSkipped() || HasFailure()) return;
        gs_module = "G5+G5*G5-";
        direct_printing("1");
    }
    // The entry window over the page's list in `mode`, the list on `on`.
    bool run(const std::string& mode, const std::function<void(w_dhgl_add&)>& body,
             const std::string& on = "") {
        // A new page is opened at every call, so tests may call this repeatedly. The list must be
        // queried before `row_of` can find `on`; an empty `on` leaves the current row as the query
        // set it.
        auto& page = open_page();
        query_all(page);
        if (!on.empty()) page.dw_1.scroll_to_row(row_of(page.dw_1, on));
        return store_site::run_entry<w_dhgl_add>(ui, "w_dhgl_add", page.dw_1, mode, "", body);
    }
    // Answer 1 is Yes and 2 is No. Call it before the save that brings the question up.
    void print_question(int answer) {
        ui.expect_message("是否打印到货小票???")
            .title("岚川软件")
            .icon(icon::question)
            .buttons(ui::button_set::yes_no)
            .answer(answer);
    }
    // As a member it is in force before SetUp and until the test object goes. It is why a saved
    // note carries riqi 20240501 and times 093000.
    rt::clock_override clock{rt::datetime{{2024, 5, 1}, {9, 30, 0}}};
};

TEST_P(dhgl_save, the_objects_read_and_write_the_sixteen_columns) {
    rt::dw::datastore form("dw_dhgl_add");
    form.set_transaction(sqlca);
    EXPECT_EQ(form.retrieve({value("D1")}), 1);
    EXPECT_EQ(form.get_item(1, "drbh"), value("DR01"));
    const auto& codes = form.definition().column("isdh")->edit.codes;
    ASSERT_EQ(codes.size(), 2u);
    // Joining the two display texts checks their order as well: 是 first, then 否.
    EXPECT_EQ(codes[0].first + codes[1].first, "是否");
    EXPECT_EQ(form.retrieve({value("nope")}), 0);
    // The failed retrieve left no rows, so the values read next are the new row's initial ones:
    // amount 1 and isdh 1.
    const long row = form.insert_row(0);
    EXPECT_EQ(form.get_item(row, "amount"), value(1L));
    EXPECT_EQ(form.get_item(row, "isdh"), value(1L));
    rt::dw::datastore list("dw_dhgl_brow");
    list.set_transaction(sqlca);
    EXPECT_EQ(list.retrieve(), 4);
    EXPECT_EQ(list.column_count(), 16);
    EXPECT_EQ(list.definition().column("cs")->format, "#########.00");
}

TEST_P(dhgl_save, add_saves_prints_logs_and_starts_the_next_note) {
    // Asked before the window opens, while the number is still free. The window must offer the
    // same one, and a different one once this note is stored.
    const std::string first = gf_max_bh("dhdh", "kc_dhgl", base::key_serial_width);
    run("add", [&](w_dhgl_add& w) {
        EXPECT_EQ(w.title(), "\"新增\"到货单");
        EXPECT_EQ(w.dw_1.get_item(1, "dhdh"), value(first));
        fill(w);
        ui.type_cell(w.dw_1, 1, "bz", "秋装");
        print_question(1);
        ui.click(w.cb_yes);
        // Saving in "add" does not close the window: it goes on with an empty note under another
        // number.
        EXPECT_TRUE(w.is_open());
        EXPECT_NE(w.dw_1.get_item(1, "dhdh"), value(first));
        EXPECT_TRUE(w.dw_1.get_item(1, "sfmd").is_null());
    });
    // `note` joins the columns with | and writes a null as ~, so drbh and shr are null here while
    // isdh is 1, not yet delivered.
    EXPECT_EQ(note(first, "ckdm, amount, sfmd, cs, jsr, czy, riqi, times, pos, bz, drbh, isdh, shr"),
              "001|4|一店-二店|2|王五|张三|20240501|093000|01|秋装|~|1|~");
    EXPECT_EQ(log_lines(), texts{"到货管理 添加了到货单号为:" + first + " 的记录"});
    // The printed bytes are GBK and must be decoded before searching for these texts. Bytes that
    // don't decode become "?", which fails both searches below.
    const std::string slip = rt::from_gbk(printed()).value_or("?");
    EXPECT_NE(slip.find("到 货 单 据"), std::string::npos);
    EXPECT_NE(slip.find("送货人签名:            到货时间:"), std::string::npos);
}

TEST_P(dhgl_save, the_checks_tell_the_arrival_texts) {
    struct check {
        const char* column;
        value spoiled;
        const char* message;
    };
    // One column is spoiled per entry after a full `fill`, so no other check can answer in its
    // place. D3 is the number of a note already stored.
    const check checks[] = {
        {"dhdh", value(std::string()), "到货单号不能为空，请重新输入!!!"},
        {"dhdh", value("D3"), "到货单号不能重复，请重新输入!!!"},
        {"ckdm", value(), "到货店号不能为空，请重新输入!!!"},
        {"amount", value(0L), "到货数量不能为零，请重新输入!!!"},
        {"sfmd", value(std::string()), "始发目的地不能为空，请重新输入!!!"},
        {"jsr", value(), "经手人不能为空，请重新输入!!!"},
        {"czy", value(std::string()), "操作员不能为空，请重新输入!!!"},
        {"riqi", value(), "日期不能为空，请重新输入!!!"},
    };
    const std::string before = notes();
    for (const check& c : checks) {
        SCOPED_TRACE(c.message);
        run("add", [&](w_dhgl_add& w) {
            fill(w);
            w.dw_1.set_item(1, c.column, c.spoiled);
            ui.expect_message(c.message).title("岚川软件").icon(icon::exclamation);
            // Zeroed so that the 1 read after the click was set by this refusal and not left over
            // from the entry before.
            ui::message().return_value = 0;
            ui.click(w.cb_yes);
            EXPECT_TRUE(w.is_open());
            EXPECT_EQ(ui::message().return_value, 1);
            EXPECT_EQ(w.dw_1.get_column_name(), c.column);
        });
    }
    EXPECT_EQ(notes(), before);
}

// A copy of a delivered note is a new note, not delivered, whose source's
// number is taken; "modify" and "copy" log as changed.
TEST_P(dhgl_save, copy_starts_not_delivered_and_modify_keeps_its_number) {
    EXPECT_FALSE(run(
        "copy",
        [&](w_dhgl_add& w) {
            EXPECT_EQ(w.title(), "\"复制\"到货单");
            EXPECT_TRUE(w.dw_1.get_item(1, "shr").is_null());
            // The source's own number D1 is refused as a duplicate and the window stays open; D9
            // then saves from the same window.
            ui.type_cell(w.dw_1, 1, "dhdh", "D1");
            ui.expect_message("到货单号不能重复，请重新输入!!!");
            ui.click(w.cb_yes);
            ui.type_cell(w.dw_1, 1, "dhdh", "D9");
            print_question(2);
            ui.click(w.cb_yes);
        },
        "D1"));
    // Place and drbh come over from D1, while the three delivery columns stay null and isdh is
    // back at 1.
    EXPECT_EQ(note("D9", "sfmd, drbh, isdh, shr, shrq, shsj"), "一店-二店|DR01|1|~|~|~");
    EXPECT_FALSE(run(
        "modify",
        [&](w_dhgl_add& w) {
            ui.type_cell(w.dw_1, 1, "bz", "下午到");
            print_question(2);
            ui.click(w.cb_yes);
        },
        "D2"));
    EXPECT_EQ(note("D2", "bz"), "下午到");
    // Exactly two lines: the refused attempt with D1 wrote none.
    EXPECT_EQ(log_lines(),
              (texts{"到货管理 修改了到货单号为:D9 的记录", "到货管理 修改了到货单号为:D2 的记录"}));
    // A delivered note opens on the page for viewing only.
    auto& page = open_page();
    query_all(page);
    on_entry([&](w_dhgl_add& w) {
        EXPECT_EQ(w.iw_stat, "see");
        EXPECT_EQ(w.title(), "查看到货单");
    });
    ui.double_click_cell(page.dw_1, row_of(page.dw_1, "D1"), "sfmd");
}

TEST_P(dhgl_save, a_failed_write_keeps_the_note_in_the_window) {
    trigger("refuse_note", "BEFORE INSERT", "kc_dhgl", "RAISE");
    const std::string before = notes();
    run("add", [&](w_dhgl_add& w) {
        fill(w);
        // Closing with unsaved input asks first; Yes starts the write that the trigger refuses,
        // and the second message reports it.
        ui.expect_message("数据已被改变，是否要保存???").answer(1);
        ui.expect_message("到货单数据库更新失败，请再试更新一遍!!!").title("岚川软件");
        ui.close_from_title_bar(w);
        // A failed ASSERT leaves just this lambda, so the checks of table and log after `run` are
        // still made.
        ASSERT_TRUE(w.is_open());
        EXPECT_EQ(w.dw_1.get_item(1, "sfmd"), value("一店-二店"));
    });
    EXPECT_EQ(notes(), before);
    EXPECT_TRUE(log_lines().empty());
}

TEST_P(dhgl_save, the_slip_is_its_golden_file) {
    // Written straight to the table so that all printed values are fixed. The remark has thirty
    // characters, a carriage return and "ok", which puts a long text and a line break on the slip.
    exec(
        "INSERT INTO kc_dhgl (dhdh, ckdm, amount, sfmd, cs, jsr, czy, riqi, times, pos, bz, isdh) VALUES "
        "('00000101000009', '001', 5, '总部仓库-一店', 12.5, '王五', '张三', '20240501', '093000', '01', ?, "
        "1)",
        {std::string("一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十\rok")});
    run(
        "see", [&](w_dhgl_add& w) { w.wf_print(); }, "00000101000009");
    const auto golden =
        rt::read_file(std::string(TAVREL_SOURCE_DIR) + "/tests/remove/golden/dhgl_worked.slip");
    ASSERT_TRUE(golden);
    // Raw bytes are compared, undecoded, so a change of spacing, line ends or encoding fails here
    // too.
    EXPECT_EQ(printed(), *golden);
    // The arrival trips' mask: no digit before the point of a fraction, no
    // cut of a large number.
    for (auto [trips, shown] :
         {std::pair{"0.5", ".50"}, std::pair{"2", "2.00"}, std::pair{"12345678.5", "12345678.50"}})
        EXPECT_EQ(remove_lib::slip_number(value(trips).converted_to(rt::value_type::decimal),
                                          remove_lib::arrival_note().trips_mask),
                  shown);
}

// The unused number helper: the highest staff number plus one, three digits.
TEST_P(dhgl_save, the_staff_number_helper) {
    // The window is not opened for this: the helper needs just the table. With 009 and 041 stored
    // the result is 41 + 1 = 042; a count of rows would give 003, and the gap after 009 is not
    // filled.
    w_dhgl_add w;
    exec("DELETE FROM yg_ygxx");
    EXPECT_EQ(w.wf_max_bh(), "001");
    exec("INSERT INTO yg_ygxx (ygbh, name, ckdm) VALUES ('009', '甲', '001')");
    exec("INSERT INTO yg_ygxx (ygbh, name, ckdm) VALUES ('041', '乙', '001')");
    EXPECT_EQ(w.wf_max_bh(), "042");
}

TAVREL_BOTH_ENGINES(dhgl_save);

}  // namespace
}  // namespace dhgl
