// The Print button of the transfer-out window: two receipt slips with the
// initial printer type; with "针式打印机" the print layout in batches of
// about fifteen table rows, each batch a job with its own size headings.
#include <gtest/gtest.h>

#include "modules/remove/transfer_out/dcdj_print.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "tests/remove/dcsp_fixture.hpp"

namespace dcsp {
namespace {

using strings = std::vector<std::string>;

class dcsave_print_test : public dcsp_fixture {
  protected:
    // The texts of a print job, in the order laid out.
    strings texts(std::size_t job) const {
        strings out;
        for (const auto& page : ui.printed().at(job).pages)
            for (const auto& item : page.items)
                if (item.kind == rt::dw::print_item::text) out.push_back(item.content);
        return out;
    }
    static long count(const strings& s, const std::string& text) {
        return long(std::count(s.begin(), s.end(), text));
    }
};

TEST_F(dcsave_print_test, the_initial_printer_type_prints_two_slips) {
    const std::string port = path("lpt1");
    ASSERT_EQ(
        sqlca.execute("INSERT INTO sys_option (name, xm01, xm02) VALUES (?, ?, ?)", {"直接打印", "1", port}),
        0);
    ASSERT_EQ(sqlca.commit(), 0);
    run(
        "see",
        [&](w_dcsp_add& w) {
            EXPECT_EQ(w.ddlb_1.text(), "POS58打印机");
            ui.click(w.cb_print);
        },
        "00000101000001");
    const std::string text = rt::from_gbk(rt::read_file(port).value_or("")).value_or("");
    // The demo document's white S and M and black L, twice.
    EXPECT_EQ(rt::len(text) > 0, true);
    long slips = 0, whites = 0;
    for (std::size_t at = text.find("调 拔 单 据"); at != std::string::npos;
         at = text.find("调 拔 单 据", at + 1))
        ++slips;
    for (std::size_t at = text.find("白色"); at != std::string::npos; at = text.find("白色", at + 1))
        ++whites;
    EXPECT_EQ(slips, 2);
    EXPECT_EQ(whites, 4);
    EXPECT_TRUE(ui.printed().empty());
}

// Sixteen goods of one colour each, the first fifteen sized S and M, the
// last 36 and M; a blank line among them and a line of quantity 0.
TEST_F(dcsave_print_test, sixteen_lines_print_as_two_jobs_with_their_own_headings) {
    for (int g = 1; g <= 16; ++g) {
        const std::string b = "G" + std::to_string(100 + g);
        ASSERT_EQ(
            sqlca.execute("INSERT INTO kc_spxx (code, ckdm, barcode, sphh, name, xh01, xh02, kcsl) VALUES "
                          "(?, '001', ?, ?, '货品', ?, 'M', 10)",
                          {"00000001800" + std::to_string(100 + g), b, "H" + b, g == 16 ? "36" : "S"}),
            0);
    }
    ASSERT_EQ(sqlca.commit(), 0);
    // The button shows when a document is looked at; the panes then hold
    // this one.
    run("see", [&](w_dcsp_add& w) {
        w.dw_2.reset();
        w.dw_3.reset();
        w.dw_1.set_item(1, "shy", "李四");
        for (int g = 1; g <= 16; ++g) {
            if (g == 8) w.dw_2.insert_row(0);  // a blank line adds no rows
            const std::string b = "G" + std::to_string(100 + g);
            long line = w.dw_2.insert_row(0);
            w.dw_2.set_item(line, "barcode", b);
            w.dw_2.set_item(line, "sphh", "H" + b);
            w.dw_2.set_item(line, "amount", g == 3 ? 0 : 2);
            w.dw_2.set_item(line, "money", rt::decimal(g == 3 ? 0 : 20));
            long r = w.dw_3.insert_row(0);
            w.dw_3.set_item(r, "ckdm", "001");
            w.dw_3.set_item(r, "barcode", b);
            w.dw_3.set_item(r, "color", "白色");
            w.dw_3.set_item(r, "xh01", 1);
            w.dw_3.set_item(r, "xh02", 1);
        }
        w.ddlb_1.select_item(2);
        ui.click(w.cb_print);
        // The last line is current, its rows in the size pane.
        EXPECT_EQ(w.dw_2.get_row(), 17);
        EXPECT_EQ(w.dw_3.row_count(), 1);
    });
    ASSERT_EQ(ui.printed().size(), 2u);
    const strings first = texts(0), second = texts(1);
    for (const strings& job : {first, second}) {
        EXPECT_EQ(count(job, "调  拔  单"), 1);
        EXPECT_EQ(count(job, "李四"), 1);
        EXPECT_EQ(count(job, "接收店："), 1);
        EXPECT_EQ(count(job, "00000101000001"), 1);
        EXPECT_EQ(count(job, "合  计"), 1);
        // Slots the goods do not name keep the pane's design text: hidden.
        for (const char* hidden : {"Xh03", "尺码03", "xh08"}) EXPECT_EQ(count(job, hidden), 0) << hidden;
    }
    // Fifteen rows, fourteen of them priced; the row totals and their sum.
    EXPECT_EQ(count(first, "10.00"), 14);
    EXPECT_EQ(count(first, "S"), 1);
    EXPECT_EQ(count(first, "M"), 1);
    EXPECT_EQ(count(first, "30"), 1);
    // The second batch's headings are its own.
    EXPECT_EQ(count(second, "36"), 1);
    EXPECT_EQ(count(second, "S/36"), 0);
    EXPECT_EQ(count(second, "HG116"), 1);
    EXPECT_EQ(count(second, "2"), 2);  // the row total and its sum
    // The title in its Kai face, 20 points bold; the rest in 宋体 at 9 points.
    const rt::font_spec kai{.face = "楷体_GB2312", .size = 20, .bold = true, .charset = 134};
    for (const auto& item : ui.printed()[0].pages.at(0).items) {
        if (item.content == "调  拔  单") {
            EXPECT_EQ(item.font, kai);
        } else if (item.content == "接收店：" || item.content == "HG101") {
            EXPECT_EQ(item.font, rt::song_9()) << item.content;
        }
    }
}

TEST_F(dcsave_print_test, a_layout_print_without_a_printer_says_so_once) {
    ui.printer_ready = false;
    ui.expect_message("打印失败：没有可用的打印机!!!").icon(rt::ui::icon::exclamation);
    run(
        "see",
        [&](w_dcsp_add& w) {
            w.ddlb_1.select_item(2);
            ui.click(w.cb_print);
        },
        "00000101000001");
    EXPECT_TRUE(ui.printed().empty());
}

TEST(dcsave_print_headings, names_collect_by_containment) {
    struct merge_case {
        const char* a;
        const char* b;
        const char* merged;
    };
    for (const merge_case& c :
         {merge_case{"Xh01", "S", "S/"}, merge_case{"xh08", "36", "36/"}, merge_case{"S/", "S", "S/"},
          merge_case{"S/", "36", "S/36/"}, merge_case{"XS/", "S", "XS/"}, merge_case{"S/", "XS", "S/XS/"},
          merge_case{"S/", "尺码01", "S/尺码01/"}})
        EXPECT_EQ(remove_lib::dcdj_print::merged(c.a, c.b), c.merged) << c.a << " + " << c.b;
}

TEST(dcsave_print_headings, the_title_spans_the_table_to_the_price_column) {
    rt::db::transaction none;
    remove_lib::dcdj_print p(none);
    p.table.insert_row(0);
    p.finish_batch();  // no printer here: only the layout is settled
    EXPECT_EQ(p.table.row_count(), 0);
    const rt::dw::column_def* price = p.table.definition().column("nsprice");
    const auto& texts = p.layout.definition().texts;
    auto title = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.name == "st_title"; });
    ASSERT_NE(title, texts.end());
    EXPECT_EQ(title->box.width, price->box.x + price->box.width);
    EXPECT_EQ(title->box.width, 2860);
}

}  // namespace
}  // namespace dcsp
