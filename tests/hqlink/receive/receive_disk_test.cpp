// The receive on a store whose disk has room for the snapshot but not for
// the new database beside the old one, or not even for the snapshot: the
// box says that the disk is full and that it must be cleared (not that the
// copy should be tried again), the wizard no longer reads as importing, and
// the old database stays in use. Once the disk is cleared the same file
// goes in.
#include "receive_fixture.hpp"
#include "runtime/core/files.hpp"
#include "tests/support/small_disk.hpp"

namespace {

using namespace receive_test;

class receive_disk : public receive_site {
  protected:
    void SetUp() override {
        head_office_database();  // made once, on the machine's own disk
        disk = std::make_unique<test_disk::small_disk>(120ULL << 20);
        if (!disk->available()) GTEST_SKIP() << disk->why_not();
        {
            // The store's program folder on the small disk.
            const test_disk::temp_folders_on on_disk(*disk);
            receive_site::SetUp();
        }
        set_up = true;
        ASSERT_EQ(folder.rfind(disk->folder(), 0), 0u) << folder;
    }
    void TearDown() override {
        if (set_up) receive_site::TearDown();
        disk.reset();
    }

    // Leaves `room` bytes for a large write (the free space beyond the
    // disk's reserve), the rest taken by a file of the test.
    void leave_room(std::uint64_t room) {
        fs::remove(filler());
        const auto d = rt::disk_space_of(folder);
        ASSERT_TRUE(d);
        ASSERT_GT(d->room(), room);
        ASSERT_TRUE(rt::write_file(filler(), std::string((d->room() - room) & ~std::uint64_t(0xFFF), '\0')));
    }
    std::string filler() const { return disk->folder() + "/filler"; }

    std::unique_ptr<test_disk::small_disk> disk;
    bool set_up = false;
};

TEST_F(receive_disk, no_room_says_so_and_leaves_the_old_database_in_use) {
    const std::string file = snapshot("KC20261217.cdb", 1, 0);
    // The expanded snapshot, with what the receive adds to it.
    const std::uint64_t size = fs::file_size(head_office_database()) + (256 << 10);
    struct row {
        const char* what;
        std::uint64_t room;
        const char* says;
    };
    for (const row& r : {row{"room for the snapshot, not for the new database beside", size * 3 / 2,
                             "磁盘空间不足，不能建立新的数据库"},
                         row{"no room for the snapshot", size / 2, "磁盘空间不足，不能读入文件"}}) {
        SCOPED_TRACE(r.what);
        leave_room(r.room);
        ui.expect_file_dialog(file);
        ui.expect_message(r.says).starting();
        run_wizard([&](w_receive_data& w) {
            ui.click(w.cb_next);
            const std::string& said = ui.messages().back().request.text;
            EXPECT_NE(said.find("请先清理磁盘。"), std::string::npos) << said;
            EXPECT_EQ(said.find("请重新导入"), std::string::npos) << said;
            EXPECT_EQ(w.st_3.text(), "抱歉，数据导入失败!!!");
        });
        expect_old_database_in_use();
        EXPECT_TRUE(fs::exists(file));
        EXPECT_EQ(success_log_lines(), 0);
    }
    fs::remove(filler());
    ui.expect_file_dialog(file);
    run_wizard([&](w_receive_data& w) {
        ui.click(w.cb_next);
        EXPECT_EQ(w.st_3.text(), "恭喜：数据已经成功导入。");
    });
    EXPECT_EQ(store_value("SELECT xm01 FROM sys_option WHERE name = '总部资料'").string_or(""), "hq");
}

}  // namespace
