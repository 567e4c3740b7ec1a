// The goods transfer file of a stored transfer out, written from the window
// in "see" with the site on SQLite and on PostgreSQL: into a picked folder
// and into the spool folder with its marker, read back through the import's
// side of the mechanism (the document whole, whatever line is current; the
// sending store's stock rows of goods the receiver lacks and of no other).
// The button refuses a document that is not stored as shown; failures of the
// run leave no file under a final name and no success text; the window stays
// open while the run's tools let the user interface go on.
#include <optional>

#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "schema/exchange.hpp"
#include "tests/remove/transfer_out/dcout_fixture.hpp"

namespace dcout {
namespace {

namespace fs = std::filesystem;
using base::exchange_file;

using strings = std::vector<std::string>;

const std::string document_sql = "SELECT dcbh, dcdh, jsdh, amount FROM kc_dcdj";
const std::string lines_sql = "SELECT mxbh, barcode, amount FROM kc_dcsp ORDER BY mxbh";
const std::string sizes_sql = "SELECT bh, mxbh, color, xh01, xh02, xh03 FROM kc_dcmx ORDER BY bh";
const std::string goods_sql = "SELECT code, ckdm, barcode, kcsl, xh01 FROM kc_spxx ORDER BY code";
const std::string colours_sql = "SELECT bh, ckdm, barcode, color, xh01, xh02 FROM kc_spmc ORDER BY bh";

// The document as the demo stores it.
void expect_demo_document(rt::db::transaction& file) {
    EXPECT_EQ(rows(file, document_sql), strings{demo_dcbh + "|001|002|5"});
    EXPECT_EQ(rows(file, lines_sql), (strings{"00000101000001|6901001|3", "00000101000002|6901004|2"}));
    EXPECT_EQ(rows(file, sizes_sql), (strings{"00000101000001|00000101000001|白色|1|1|0",
                                              "00000101000002|00000101000001|黑色|0|0|1"}));
}

TEST_P(dcout_site, a_stored_document_goes_into_the_picked_folder_with_the_stock_of_goods_the_receiver_lacks) {
    // Store 002 holds no goods row of the T-shirt: the file carries 001's.
    site("DELETE FROM kc_spxx WHERE ckdm = '002' AND barcode = '6901001'");
    const std::string written = picked + "/" + demo_file + ".cdb";
    ui.expect_file_dialog(picked);
    ui.expect_message("调出文件保存成功!" + written).icon(ui::icon::information);
    const bool open_after = run(
        "see",
        [&](w_dcsp_add& w) {
            // The scarf's line current: the size pane shows none of the rows.
            ui.click_cell(w.dw_2, 2, "sphh");
            EXPECT_EQ(w.dw_3.row_count(), 0);
            ui.click(w.cb_1);
        },
        demo_dcbh);
    EXPECT_FALSE(open_after);
    ASSERT_EQ(ui.file_dialogs().size(), 1u);
    EXPECT_EQ(ui.file_dialogs()[0].title, "选择文件夹");
    EXPECT_EQ(names_in(picked), (strings{demo_file + ".cdb", demo_file + ".cdb.sig"}));
    EXPECT_FALSE(exists(in_program("indata.db")));

    {
        read_back r(written);
        ASSERT_TRUE(r.ok);
        EXPECT_FALSE(exchange_file::imported(r.file));
        expect_demo_document(r.file);
        // The sending store's rows as they stand, and no other store's.
        const std::string shirt = " WHERE ckdm = '001' AND barcode = '6901001'";
        const strings goods = rows(r.file, goods_sql);
        EXPECT_EQ(goods.size(), 1u);
        EXPECT_EQ(goods, rows(sqlca, "SELECT code, ckdm, barcode, kcsl, xh01 FROM kc_spxx" + shirt));
        const strings colours = rows(r.file, colours_sql);
        EXPECT_EQ(colours.size(), 2u);
        EXPECT_EQ(colours, rows(sqlca, "SELECT bh, ckdm, barcode, color, xh01, xh02 FROM kc_spmc" + shirt +
                                           " ORDER BY bh"));
        // Imported once, the file written back reads as imported.
        ASSERT_TRUE(exchange_file::set_imported(r.file));
        r.file.disconnect();
        ASSERT_TRUE(r.x.write_back()) << r.x.error();
    }
    read_back again(written);
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(exchange_file::imported(again.file));
}

TEST_P(dcout_site, with_auto_upload_the_file_is_spooled_and_announced_without_a_word) {
    auto_upload("1");
    fs::remove(in_program("Upload"));  // a missing spool folder is made
    run(
        "see",
        [&](w_dcsp_add& w) {
            // As the save calls it, then the button: the second file
            // replaces the first and the marker is written again.
            EXPECT_TRUE(w.wf_out());
            ui.click(w.cb_1);
        },
        demo_dcbh);
    const std::string marker = "OUT002" + rt::today().yyyymmdd() + ".ini";
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_TRUE(ui.file_dialogs().empty());
    // The file goes with its signature, which the marker names first.
    EXPECT_EQ(names_in(in_program("Upload")), (strings{demo_file + ".cdb", demo_file + ".cdb.sig", marker}));
    EXPECT_EQ(rt::read_file(in_program("Upload/" + marker)),
              std::optional<std::string>(demo_file + ".cdb.sig\n" + demo_file + ".cdb\n"));
    EXPECT_FALSE(exists(in_program("indata.db")));

    // Store 002 holds every goods of the document: no stock rows travel.
    read_back r(in_program("Upload/" + demo_file + ".cdb"));
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(exchange_file::imported(r.file));
    expect_demo_document(r.file);
    EXPECT_EQ(rows(r.file, goods_sql), strings{});
    EXPECT_EQ(rows(r.file, colours_sql), strings{});
}

INSTANTIATE_TEST_SUITE_P(engines, dcout_site, testing::Values(backend::sqlite, backend::postgresql),
                         dbtest::engine_name);

// ---------------------------------------------------------------------------
// The rest does not depend on the site's engine.

class dcout_write : public dcout_site {};

INSTANTIATE_TEST_SUITE_P(sqlite, dcout_write, testing::Values(backend::sqlite), dbtest::engine_name);

TEST_P(dcout_write, only_a_document_stored_as_shown_is_written) {
    struct refusal {
        const char* mode;
        std::function<void(w_dcsp_add&)> change;
        std::string text;
    };
    const std::string unsaved = "单据还没有保存，请先保存单据再生成文件!!!";
    const std::string changed = "单据已被修改，请先保存单据再生成文件!!!";
    const std::vector<refusal> cases = {
        {"add", [](w_dcsp_add&) {}, unsaved},
        {"add", [&](w_dcsp_add& w) { ui.choose(w.dw_1, 1, "jsdh", "岚川服饰二店"); }, unsaved},
        {"modify", [&](w_dcsp_add& w) { ui.type_cell(w.dw_1, 1, "bz", "改过"); }, changed},
        {"modify",
         [&](w_dcsp_add& w) {
             ui.click_cell(w.dw_2, 2, "sphh");
             ui.click(w.cb_delete);
         },
         changed},
    };
    list->dw_1.set_row(1);
    const strings before = names_in(program);
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.mode + (" " + c.text));
        ui.expect_message(c.text).icon(ui::icon::exclamation);
        const bool open_after = run(c.mode, [&](w_dcsp_add& w) {
            c.change(w);
            ui.click(w.cb_1);
        });
        EXPECT_TRUE(open_after);
        EXPECT_TRUE(ui.file_dialogs().empty());
        EXPECT_EQ(names_in(program), before);  // no work database, no spool folder
        EXPECT_EQ(names_in(picked), strings{});
    }
}

TEST_P(dcout_write, a_failed_step_stops_the_run_with_a_message_and_leaves_no_file) {
    struct failure {
        const char* what;
        std::function<void()> arrange;
        std::optional<std::string> folder;  // the dialog's answer
        std::string text;                   // the box's text, or how it starts
        bool whole;
        std::string file = demo_file + ".db";
    };
    const std::vector<failure> cases = {
        {"no template",
         [&] { fs::remove(in_program("out.db")); },
         {},
         "模板数据库" + program + "/out.db不存在!",
         true},
        {"a template lacking a table the file carries",
         [&] {
             // Store 002 lacks the T-shirt, so colour rows are to be written.
             site("DELETE FROM kc_spxx WHERE ckdm = '002' AND barcode = '6901001'");
             const std::vector<std::string> tables = {"kc_dcdj", "kc_dcsp", "kc_dcmx", "kc_spxx", "state"};
             std::string error;
             ASSERT_TRUE(schema::make_exchange_template(in_program("out.db"), tables, error)) << error;
         },
         {},
         "调出文件保存失败!\nkc_spmc：",
         false},
        {"a folder nobody may write in", [] {}, "/proc", "调出文件保存失败!\n文件复制失败!!!\n", false},
        {"a folder that is gone", [] {}, "", "", true},
        {"a store code reaching outside the folder",
         [] {},
         {},
         "调出文件保存失败!\n文件名不合法：001OUT../x.db",
         true,
         "001OUT../x.db"},
        {"no compressing tool for the spool folder",
         [&] {
             auto_upload("1");
             fs::remove(in_program("dbshrink"));
         },
         {},
         "调出文件保存失败!\n文件压缩失败!\n找不到程序" + program + "/dbshrink!",
         true},
    };
    for (failure f : cases) {
        SCOPED_TRACE(f.what);
        if (f.folder && f.folder->empty()) {
            f.folder = root + "/gone";
            f.text = "调出文件保存失败!\n文件夹" + root + "/gone不存在!";
        }
        f.arrange();
        if (f.folder) ui.expect_file_dialog(*f.folder);
        // The box's reason may carry the system's wording: it is checked below.
        int boxes = 0;
        ui.on_failure = [&](const std::string&) { ++boxes; };
        const std::size_t shown = ui.messages().size();
        bool result = true;
        run(
            "see", [&](w_dcsp_add& w) { result = w.wf_out(f.file); }, demo_dcbh);
        ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
        EXPECT_FALSE(result);
        ASSERT_EQ(ui.messages().size(), shown + 1);
        EXPECT_EQ(boxes, 1);
        const std::string text = ui.messages().back().request.text;
        if (f.whole)
            EXPECT_EQ(text, f.text);
        else
            EXPECT_EQ(text.rfind(f.text, 0), 0u) << text;
        EXPECT_EQ(names_in(picked), strings{});
        if (exists(in_program("Upload"))) {
            EXPECT_EQ(names_in(in_program("Upload")), strings{});
        }
        for (const std::string& name : names_in(program))
            EXPECT_EQ(name.find(".cdb"), std::string::npos) << name;

        fs::copy_file(xch::bin + "/out.db", in_program("out.db"), fs::copy_options::overwrite_existing);
        if (!exists(in_program("dbshrink")))
            fs::create_symlink(xch::bin + "/dbshrink", in_program("dbshrink"));
        fs::remove(in_program("tavrel.ini"));
    }
}

TEST_P(dcout_write, a_cancelled_folder_dialog_puts_the_file_into_the_program_folder) {
    ui.expect_file_dialog("");
    ui.expect_message("调出文件保存成功!" + in_program(demo_file + ".cdb")).icon(ui::icon::information);
    run(
        "see", [&](w_dcsp_add& w) { EXPECT_TRUE(w.wf_out()); }, demo_dcbh);
    EXPECT_TRUE(exists(in_program(demo_file + ".cdb")));
}

// The run's tools let the user interface go on: the window neither closes
// nor starts a second run meanwhile.
TEST_P(dcout_write, the_window_stays_open_while_its_file_is_written) {
    ui.expect_file_dialog(picked);
    ui.expect_message("调出文件正在生成，请稍候再关闭!!!").icon(ui::icon::exclamation);
    ui.expect_message("调出文件正在生成，请稍候!!!").icon(ui::icon::exclamation);
    ui.expect_message("调出文件保存成功!" + picked + "/" + demo_file + ".cdb");
    bool tried = false;
    const bool open_after = run(
        "see",
        [&](w_dcsp_add& w) {
            ui.on_yield = [&] {
                if (tried) return;
                tried = true;
                EXPECT_TRUE(w.out_running());
                ui.click(w.cb_cancel);
                EXPECT_TRUE(w.is_open());
                ui.click(w.cb_1);
            };
            ui.click(w.cb_1);
            ui.on_yield = nullptr;
        },
        demo_dcbh);
    EXPECT_TRUE(tried);
    EXPECT_FALSE(open_after);
    EXPECT_EQ(names_in(picked), (strings{demo_file + ".cdb", demo_file + ".cdb.sig"}));
}

}  // namespace
}  // namespace dcout
