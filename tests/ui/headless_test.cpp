// The headless driver's own checks: a message box that differs from the
// script, one nobody expected, and expectations that never came are failures
// the test sees; what was shown is recorded.
#include <cstdlib>

#include "tests/ui/samples.hpp"

namespace samples {
namespace {

// Sets a headless driver against its own checks: each test scripts what it expects, raises boxes
// or file dialogs through the ui calls, then compares what the driver reported and recorded. The
// fixture registers the sample windows and owns the driver, whose failures are collected in `seen`
// instead of failing the test. A test that wants no failures therefore has to check `seen` itself.
// Expectations are used up in the order they were scripted, and verify() reports those still
// waiting.
class headless_test : public ::testing::Test {
  protected:
    headless_test() {
        register_samples();
        ui.on_failure = [this](const std::string& m) { seen.push_back(m); };
    }
    ui::headless_driver ui;
    std::vector<std::string> seen;
};

TEST_F(headless_test, boxes_are_checked_against_the_script_and_recorded) {
    ui.expect_message("确定删除???")
        .title("岚川软件")
        .icon(ui::icon::question)
        .buttons(ui::button_set::yes_no)
        .answer(2);
    // Text, title, icon and buttons all match, so this box adds nothing to `seen` and gets the
    // scripted answer 2.
    EXPECT_EQ(ui::message_box("岚川软件", "确定删除???", ui::icon::question, ui::button_set::yes_no), 2);
    ui.expect_message("保存成功。").icon(ui::icon::information);
    // The wrong text and the wrong icon are reported separately, and the box still uses up the
    // expectation: the next one finds none left.
    EXPECT_EQ(ui::message_box("软件", "保存失败!!!", ui::icon::exclamation), 1);
    EXPECT_EQ(ui::message_box("软件", "又一个"), 1);
    ASSERT_EQ(ui.messages().size(), 3u);
    EXPECT_EQ(ui.messages()[0].answer, 2);
    EXPECT_EQ(ui.messages()[1].request.icon, ui::icon::exclamation);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "message box shows \"保存失败!!!\", expected \"保存成功。\"",
                        "message box \"保存失败!!!\" has the icon exclamation, expected information",
                        "unexpected message box: [软件] 又一个"}));
}

TEST_F(headless_test, an_unexpected_box_gets_its_default_button) {
    // With nothing scripted the answer is the default button given last, here 3 of three.
    EXPECT_EQ(ui::message_box("t", "q???", ui::icon::question, ui::button_set::yes_no_cancel, 3), 3);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(headless_test, verify_reports_what_never_came) {
    ui.expect_message("等待的消息");
    ui.expect_popup("m_add");
    ui.expect_file_dialog("/tmp/a.cdb");
    ui.verify();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"expected message box never shown: 等待的消息",
                                        "expected pop-up menu never shown (to choose \"m_add\")",
                                        "expected file dialog never shown (to answer \"/tmp/a.cdb\")"}));
}

TEST_F(headless_test, file_dialogs_are_answered_from_the_script) {
    ui.expect_file_dialog("/data/Dnload/KC20261217.cdb");
    ui.expect_file_dialog("");
    std::string path, file;
    // File and folder dialogs draw on one script: this call takes the first answer, get_folder
    // below the second.
    EXPECT_EQ(ui::get_file_open_name("选择文件", path, file, "DB",
                                     "数据库文件 (*.cdb),*.cdb,数据库文件 (*.db),*.db"),
              1);
    EXPECT_EQ(path, "/data/Dnload/KC20261217.cdb");
    EXPECT_EQ(file, "KC20261217.cdb");
    std::string folder;
    EXPECT_EQ(ui::get_folder("选择目录", folder), 0);
    ASSERT_EQ(ui.file_dialogs().size(), 2u);
    EXPECT_EQ(ui.file_dialogs()[0].default_extension, "DB");
    EXPECT_EQ(ui.file_dialogs()[1].kind, ui::file_dialog_request::folder);
    EXPECT_TRUE(seen.empty());
}

TEST_F(headless_test, a_dialog_starts_in_the_folder_named_else_the_last_used_else_home) {
    // HOME may be unset, and a std::string must not be built from a null pointer.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "/";
    ui.expect_file_dialog("/data/Upload/001_SALE.cdb");
    ui.expect_file_dialog("/data/Dnload");
    ui.expect_file_dialog("");
    std::string path, file;
    ui::get_file_open_name("选择文件", path, file);
    std::string folder;
    ui::get_folder("选择文件夹", folder);
    std::string named = "/srv/exchange";
    ui::get_folder("选择文件夹", named);
    ASSERT_EQ(ui.file_dialogs().size(), 3u);
    // The second dialog starts in the folder of the file chosen in the first; the third names
    // /srv/exchange, which wins over the last used /data/Dnload.
    EXPECT_EQ(ui.file_dialogs()[0].initial, home);
    EXPECT_EQ(ui.file_dialogs()[1].initial, "/data/Upload");
    EXPECT_EQ(ui.file_dialogs()[2].initial, "/srv/exchange");
}

TEST_F(headless_test, the_driver_closes_what_a_test_left_open) {
    {
        ui::headless_driver inner;
        ui::open("w_sample_main");
        EXPECT_EQ(ui::open_windows().size(), 1u);
    }
    EXPECT_TRUE(ui::open_windows().empty());
    EXPECT_EQ(ui::current_driver(), nullptr);
    // The end of `inner` leaves no driver installed, so the fixture's own has to be put back by
    // hand.
    ui::install_driver(&ui);
}

}  // namespace
}  // namespace samples
