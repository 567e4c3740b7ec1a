// Every reader of a received exchange file (the goods transfer in, the gift
// transfer in, the store's receive of the head-office snapshot, head office's
// import of a store upload) against files made to harm the site that takes
// them: empty, cut, random, a compressed text, another program's database,
// a trigger, a view, text in a number column, a page count forged over
// zeros, a gigabyte of zeros behind a database's header. Each is refused
// with a message; the site's database keeps every row, the picked file
// stays as it was, and the program folder holds nothing it did not hold
// before: the work database the expansion wrote (no more than the bound of
// the file's kind) is erased. And on a small disk beside a till that
// commits, files that would fill it are refused before they are written.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "modules/base/exchange/received_import.hpp"
#include "modules/giftdesk/register.hpp"
#include "modules/hqlink/import/driver/upload_import.hpp"
#include "modules/hqlink/receive/store_replacement.hpp"
#include "modules/remove/register.hpp"
#include "runtime/dw/datawindow.hpp"
#include "runtime/ui/registry.hpp"
#include "tests/hqlink/receive/receive_fixture.hpp"
#include "tests/support/exchange_fixture.hpp"
#include "tests/support/small_disk.hpp"

namespace {

using namespace receive_test;
namespace ui = rt::ui;

class w_hostile_host : public ui::window {
  public:
    w_hostile_host() : window("w_hostile_host", ui::window_type::main) { place(0, 0, 3700, 1900); }
};

// What a reader needs to make its hostile files: a whole file of its kind
// that it would take, a table of it to hang a trigger on, and a statement
// that puts a text into a number column.
struct kind {
    std::string base;  // a plain .db
    std::string trigger_table;
    std::string wrong_number;
    services::signed_kind signed_as;
    std::string prefix = "";  // of the files' names: what the reader reads from the name
};

class hostile_files : public receive_site {
  protected:
    void SetUp() override {
        receive_site::SetUp();
        remove_lib::register_classes();
        giftdesk::register_classes();
        ui::register_window<w_hostile_host>("w_hostile_host");
        gs_userstatus = "超级用户";
        hostile_dir = folder + "/hostile";
        fs::create_directories(hostile_dir);
        // Each file comes from a sender the site knows: head office's key, or
        // store 002's, registered, so that what the file holds is what harms.
        auto t = open_file(path("tavrel.db"));
        test_keys::register_key(*t, "002", store_keys());
    }
    std::string store_keys() const { return folder + "/002-keys"; }
    void sign(const kind& k, const std::string& file) {
        test_keys::sign(file,
                        k.signed_as == services::signed_kind::snapshot ? head_office_keys() : store_keys(),
                        k.signed_as);
    }
    base::file_signers signers(const kind& k) {
        if (k.signed_as == services::signed_kind::snapshot) return base::head_office_signer(gs_path);
        return test_keys::signers(k.signed_as, gs_path, {{"002", store_keys()}});
    }

    // The files, name and path, made from the kind's whole file.
    std::vector<std::pair<std::string, std::string>> files_of(const kind& k) {
        std::vector<std::pair<std::string, std::string>> out;
        auto put = [&](const std::string& what, const std::string& name, const std::string& bytes) {
            const std::string p = hostile_dir + "/" + k.prefix + name;
            EXPECT_TRUE(rt::write_file(p, bytes));
            out.emplace_back(what, p);
        };
        auto changed = [&](const std::string& plain_name, const std::vector<std::string>& statements) {
            const std::string name = k.prefix + plain_name;
            const std::string db = hostile_dir + "/" + name.substr(0, name.rfind('.')) + ".db";
            fs::copy_file(k.base, db, fs::copy_options::overwrite_existing);
            {
                auto t = open_file(db);
                for (const std::string& s : statements)
                    EXPECT_EQ(t->execute(s), 0) << s << ": " << t->sqlerrtext;
            }
            if (name.ends_with(".db")) return db;
            EXPECT_EQ(rt::run_process(bin + "/dbshrink", {"-q", "-y", db}).exit_code, 0);
            fs::remove(db);
            return hostile_dir + "/" + name;
        };
        const std::string whole = rt::read_file(changed("whole.cdb", {})).value_or("");
        put("zero bytes", "zero.cdb", "");
        put("zero bytes, plain", "zero.db", "");
        put("cut", "cut.cdb", whole.substr(0, whole.size() / 2));
        std::mt19937 random(51);
        std::string noise(64 << 10, '\0');
        for (char& c : noise) c = char(random());
        put("random", "random.cdb", noise);
        EXPECT_TRUE(rt::write_file(hostile_dir + "/text.txt", std::string(4000, 't') + "\n"));
        EXPECT_EQ(rt::run_process("/usr/bin/zstd", {"-q", "-f", hostile_dir + "/text.txt", "-o",
                                                    hostile_dir + "/" + k.prefix + "text.cdb"})
                      .exit_code,
                  0);
        out.emplace_back("zstd of text", hostile_dir + "/" + k.prefix + "text.cdb");
        {
            std::string error;
            const std::string foreign = hostile_dir + "/" + k.prefix + "foreign.db";
            EXPECT_TRUE(rt::db::transaction::create_sqlite_database(foreign, error)) << error;
            auto t = open_file(foreign);
            EXPECT_EQ(t->execute("CREATE TABLE accounts (name TEXT, balance INTEGER)"), 0);
            t->disconnect();
            EXPECT_EQ(rt::run_process(bin + "/dbshrink", {"-q", "-y", foreign}).exit_code, 0);
            fs::remove(foreign);
            out.emplace_back("foreign schema", hostile_dir + "/" + k.prefix + "foreign.cdb");
        }
        out.emplace_back("trigger",
                         changed("trigger.db", {"CREATE TRIGGER harm AFTER INSERT ON " + k.trigger_table +
                                                " BEGIN DELETE FROM " + k.trigger_table + "; END"}));
        out.emplace_back("view", changed("view.cdb", {"CREATE VIEW harm AS SELECT 1 AS one"}));
        out.emplace_back("text in a number column", changed("number.cdb", {k.wrong_number}));
        xch::padded_file(k.base, 16ULL << 20, hostile_dir + "/" + k.prefix + "forged.cdb");
        out.emplace_back("forged page count", hostile_dir + "/" + k.prefix + "forged.cdb");
        put("1 GiB bomb", "bomb.cdb",
            xch::zero_bomb(xch::forged_header(k.base, 1ULL << 30), (1ULL << 30) - 4096));
        return out;
    }

    // The rows of every table of the site's database, one line a table.
    std::string site_rows() {
        auto t = open_file(path("tavrel.db"));
        std::vector<std::string> tables;
        auto cur = t->open_cursor("SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
        while (cur && cur->fetch()) tables.push_back(cur->get(0).string_or(""));
        std::string s;
        for (const std::string& table : tables) {
            // Head office names each upload file it refused, and nothing more.
            if (table == "sys_upjj") continue;
            std::vector<rt::value> row;
            t->select_into("SELECT COUNT(*) FROM \"" + table + "\"", {}, row);
            s += table + " " + (row.empty() ? "?" : row[0].debug_string()) + "\n";
        }
        return s;
    }

    // The program folder's names, but the test's own folder of window titles.
    std::vector<std::string> program_folder() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename() != "windows") names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Every hostile file through `read`, which shows the reader's one box.
    void every_file_refused(const kind& k, const std::function<void(const std::string&)>& read) {
        const auto files = files_of(k);
        const std::string rows = site_rows();
        const auto names = program_folder();
        for (const auto& [what, file] : files) {
            SCOPED_TRACE(what);
            sign(k, file);
            const auto bytes = rt::read_file(file);
            const std::size_t shown = ui.messages().size();
            ui.expect_message("").starting();
            read(file);
            ASSERT_EQ(ui.messages().size(), shown + 1);
            const std::string& said = ui.messages().back().request.text;
            EXPECT_EQ(said.find("成功"), std::string::npos) << said;
            EXPECT_EQ(site_rows(), rows);
            EXPECT_EQ(program_folder(), names);
            EXPECT_EQ(rt::read_file(file), bytes);
        }
    }

    // A page's import of a picked file (its Add), the page opened as the main
    // window opens it.
    std::function<void(const std::string&)> page_import(const char* cls, const char* dataobject) {
        ui::open("w_hostile_host");
        auto* host = ui::find_window<w_hostile_host>();
        ui::user_object* page = host ? ui::open_user_object(*host, cls) : nullptr;
        EXPECT_NE(page, nullptr) << cls;
        if (page) {
            page->call_function("of_resize", {});
            page->call_function("of_initialize", {rt::value(dataobject), rt::value("")});
        }
        return [this, page](const std::string& file) {
            ui.expect_file_dialog(file);
            if (page) page->trigger_event("ue_add");
        };
    }

    // The whole file passes the reader's own check (its layout and the bound
    // of its kind): each refusal below is the harm's.
    void takes(const kind& k, const base::exchange_layout& layout, std::uint64_t bound) {
        base::exchange_file x;
        ASSERT_TRUE(x.begin());
        sign(k, k.base);
        EXPECT_TRUE(test_keys::take(x, k.base, signers(k), layout, bound)) << x.error();
        EXPECT_TRUE(x.erase_work());
    }

    // Each reader's whole file, made in hostile_dir.
    kind goods_transfer() {
        return {
            xch::sent_file(hostile_dir, "base.db",
                           {"INSERT INTO kc_dcdj (dcbh, dcdh, amount, jsdh) VALUES ('H1', '002', 1, '001')"}),
            "kc_dcdj", "INSERT INTO kc_dcsp (mxbh, dcbh, amount) VALUES ('L1', 'H1', 'abc')",
            services::signed_kind::transfer};
    }
    kind gift_transfer() {
        return {
            xch::sent_file(hostile_dir, "base.db",
                           {"INSERT INTO kc_zpdc (dcbh, dcck, drck, amount) VALUES ('H1', '002', '001', 1)"},
                           "zp.db"),
            "kc_zpdc", "INSERT INTO kc_zpdcmx (mxbh, dcbh, amount) VALUES ('L1', 'H1', 'abc')",
            services::signed_kind::gift_transfer};
    }
    kind head_office_snapshot() {
        return {snapshot("base.db", 1, 0, {}, hostile_dir), "sys_pos", "UPDATE kc_spxx SET kcsl = 'abc'",
                services::signed_kind::snapshot};
    }
    kind store_upload() {
        return {xch::sent_file(hostile_dir, "base.db",
                               {"INSERT INTO sys_upload (ckdm, state, scrq, scsj, scr, pos) VALUES "
                                "('002', 1, '20260101', '120000', '李四', '01')"},
                               "sale.db"),
                "sys_upload", "INSERT INTO kc_dcdj (dcbh, amount) VALUES ('X1', 'abc')",
                services::signed_kind::upload, "002_SALE"};
    }

    // The store's receive of a picked file, its wizard left on its first page.
    std::function<void(const std::string&)> store_receive() {
        return [this](const std::string& file) {
            ui.expect_file_dialog(file);
            run_wizard([&](w_receive_data& w) {
                ui.click(w.cb_next);
                EXPECT_EQ(w.iw_num, 1);
            });
            EXPECT_TRUE(sqlca.connected());
        };
    }
    // Head office's import of one upload file.
    std::function<void(const std::string&)> head_office_import() {
        return [this](const std::string& file) {
            rt::dw::datawindow dw[6];
            hqlink::upload_import imp(sqlca, {dw[0], dw[1], dw[2], dw[3], dw[4], dw[5]});
            ASSERT_TRUE(imp.begin());
            EXPECT_EQ(imp.import_file(file), hqlink::upload_import::file_result::refused);
        };
    }

    std::string hostile_dir;
};

TEST_F(hostile_files, the_goods_transfer_in_refuses_each) {
    const kind k = goods_transfer();
    takes(k, xch::transfer_layout(), base::exchange_bound::transfer_file);
    every_file_refused(k, page_import("uo_drsp_brow", "dw_drdj_brow"));
}

TEST_F(hostile_files, the_gift_transfer_in_refuses_each) {
    const kind k = gift_transfer();
    takes(k, base::exchange_layout_of({"kc_zpdc", "kc_zpdcmx", "kc_zpxx", "state"}),
          base::exchange_bound::transfer_file);
    every_file_refused(k, page_import("uo_giftdesk_zpdr", "dw_giftdesk_zpdr"));
}

TEST_F(hostile_files, the_store_receive_refuses_each) {
    const kind k = head_office_snapshot();
    takes(k, hqlink::store_replacement::snapshot_layout(), base::exchange_bound::snapshot);
    every_file_refused(k, store_receive());
}

TEST_F(hostile_files, the_head_office_import_refuses_each) {
    const kind k = store_upload();
    takes(k, hqlink::upload_import::layout(), base::exchange_bound::store_upload);
    every_file_refused(k, head_office_import());
}

// The same readers on a small disk, the program folder's, beside a till
// that commits all the while: files that would fill the disk, compressed
// with or without their size, with a header that claims a gigabyte, or plain.
// Each is refused before it is written, with a box that says why in the
// system's words; the till never fails and the disk stays as it was.
class hostile_files_on_a_small_disk : public hostile_files {
  protected:
    // Small enough that a transfer file within its bound can find no room.
    static constexpr std::uint64_t disk_size = 120ULL << 20;

    void SetUp() override {
        head_office_database();  // made once, on the machine's own disk
        disk = std::make_unique<test_disk::small_disk>(disk_size);
        if (!disk->available()) GTEST_SKIP() << disk->why_not();
        {
            // The site's folder on the small disk.
            const test_disk::temp_folders_on on_disk(*disk);
            hostile_files::SetUp();
        }
        set_up = true;
        ASSERT_EQ(folder.rfind(disk->folder(), 0), 0u) << folder;
        // The files as another disk brings them (a memory stick).
        std::string pattern = (fs::temp_directory_path() / "tavrel-stick-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        hostile_dir = pattern;
        stick = pattern;
    }
    void TearDown() override {
        if (till) till->stop();
        if (set_up) hostile_files::TearDown();
        std::error_code ec;
        if (!stick.empty()) fs::remove_all(stick, ec);
        disk.reset();
    }

    struct big_file {
        std::string what, path, says;
    };

    // The files that would fill the small disk, as the reader of a kind with
    // the bound `bound` tells them: a file past the bound is too large for
    // its kind, one within it has no room on the disk.
    std::vector<big_file> big_files_of(const kind& k, std::uint64_t bound) {
        // Whole-looking: a database with a megabyte of noise in a row, so
        // that even a gigabyte of it packs no more than a database can.
        const std::string noisy = hostile_dir + "/noisy.db";
        fs::copy_file(k.base, noisy);
        {
            auto t = open_file(noisy);
            EXPECT_EQ(t->execute("CREATE TABLE noise (b BLOB)"), 0);
            EXPECT_EQ(t->execute("INSERT INTO noise VALUES (randomblob(1200000))"), 0);
        }
        std::mt19937 random(61);
        std::string noise(1200000, '\0');
        for (char& c : noise) c = char(random());
        const std::string damaged = "文件解压失败，文件已损坏或不是数据交换文件!";
        const std::string no_room = "磁盘空间不足，不能读入文件";
        const std::string too_large = "太大，不是这种数据交换文件!";
        const std::uint64_t gib = 1ULL << 30;
        // All the disk has, but a little: the till's next unit of work
        // would find no room.
        const std::uint64_t fill = (disk->free() - (128 << 10)) & ~std::uint64_t(0xFFFF);
        auto by_bound = [&](std::uint64_t size) { return size > bound ? too_large : no_room; };
        // Within the bound of every kind, a little more than the room the
        // disk's reserve leaves.
        const std::uint64_t past_room =
            (rt::disk_space_of(folder)->room() + (4 << 20)) & ~std::uint64_t(0xFFFF);
        EXPECT_LE(past_room, bound);
        std::vector<big_file> out;
        auto add = [&](std::string what, const std::string& name, std::string says) {
            out.push_back({std::move(what), hostile_dir + "/" + k.prefix + name, std::move(says)});
        };
        EXPECT_TRUE(rt::write_file(
            hostile_dir + "/" + k.prefix + "unsized.cdb",
            xch::zero_bomb(xch::forged_header(noisy, gib) + noise, gib - 4096 - noise.size())));
        add("a gigabyte, no size in the frame", "unsized.cdb", damaged);
        xch::forged_file(noisy, gib, 32ULL << 20, noise.size(), hostile_dir + "/" + k.prefix + "counted.cdb");
        add("32 MiB whose header counts a gigabyte", "counted.cdb", damaged);
        xch::forged_file(noisy, fill, fill, noise.size(), hostile_dir + "/" + k.prefix + "fill.cdb");
        add("all the disk has, compressed", "fill.cdb", by_bound(fill));
        xch::forged_file(noisy, past_room, past_room, noise.size(),
                         hostile_dir + "/" + k.prefix + "room.cdb");
        add("a little more than the disk's room, compressed", "room.cdb", no_room);
        xch::forged_file(noisy, past_room, past_room, noise.size(), hostile_dir + "/" + k.prefix + "room.db");
        add("a little more than the disk's room, plain", "room.db", no_room);
        xch::forged_file(noisy, gib, gib, noise.size(), hostile_dir + "/" + k.prefix + "gib.cdb");
        add("a gigabyte, compressed", "gib.cdb", by_bound(gib));
        xch::forged_file(noisy, fill, fill, noise.size(), hostile_dir + "/" + k.prefix + "fill.db");
        add("all the disk has, plain", "fill.db", by_bound(fill));
        xch::forged_file(noisy, gib, gib, noise.size(), hostile_dir + "/" + k.prefix + "gib.db");
        add("a gigabyte, plain", "gib.db", by_bound(gib));
        return out;
    }

    // Every big file through `read`, which shows the reader's one box, the
    // till committing beside.
    void every_big_file_refused(const kind& k, std::uint64_t bound,
                                const std::function<void(const std::string&)>& read) {
        fs::create_directories(folder + "/till");
        till = std::make_unique<test_disk::busy_writer>(folder + "/till");
        ASSERT_TRUE(till->ready());
        {
            base::exchange_file x;  // the program folder's lock, left by any run
            ASSERT_TRUE(x.begin());
        }
        const std::string rows = site_rows();
        const auto names = program_folder();
        const std::uint64_t free_before = disk->free();
        const auto files = big_files_of(k, bound);
        for (const big_file& f : files) {
            SCOPED_TRACE(f.what);
            sign(k, f.path);
            const std::size_t shown = ui.messages().size();
            const long units = till->units(), failed = till->failed();
            till->watch_again();
            ui.expect_message("").starting();
            read(f.path);
            ASSERT_EQ(ui.messages().size(), shown + 1);
            const std::string& said = ui.messages().back().request.text;
            EXPECT_NE(said.find(f.says), std::string::npos) << said;
            EXPECT_EQ(said.find("程序dbexpand"), std::string::npos) << said;
            if (said.find("磁盘空间不足") != std::string::npos) {  // the file is not to blame
                EXPECT_EQ(said.find(base::received_foreign_text), std::string::npos) << said;
                // Nor is it a copy to try again: the disk must be cleared first.
                EXPECT_EQ(said.find("请重新"), std::string::npos) << said;
            }
            EXPECT_EQ(site_rows(), rows);
            EXPECT_EQ(program_folder(), names);
            // Nothing was written meanwhile, not even for a moment (the
            // till's own journal comes and goes), and the till went on.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (till->units() < units + 2 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_GE(till->least_free() + (2 << 20), free_before);
            EXPECT_GE(disk->free() + (2 << 20), free_before);
            EXPECT_EQ(till->failed(), failed);
        }
        till->stop();
        EXPECT_GT(till->units(), 0);
    }

    std::unique_ptr<test_disk::small_disk> disk;
    std::unique_ptr<test_disk::busy_writer> till;
    std::string stick;
    bool set_up = false;
};

TEST_F(hostile_files_on_a_small_disk, the_goods_transfer_in_refuses_each) {
    every_big_file_refused(goods_transfer(), base::exchange_bound::transfer_file,
                           page_import("uo_drsp_brow", "dw_drdj_brow"));
}

TEST_F(hostile_files_on_a_small_disk, the_gift_transfer_in_refuses_each) {
    every_big_file_refused(gift_transfer(), base::exchange_bound::transfer_file,
                           page_import("uo_giftdesk_zpdr", "dw_giftdesk_zpdr"));
}

TEST_F(hostile_files_on_a_small_disk, the_store_receive_refuses_each) {
    every_big_file_refused(head_office_snapshot(), base::exchange_bound::snapshot, store_receive());
}

TEST_F(hostile_files_on_a_small_disk, the_head_office_import_refuses_each) {
    every_big_file_refused(store_upload(), base::exchange_bound::store_upload, head_office_import());
}

}  // namespace
