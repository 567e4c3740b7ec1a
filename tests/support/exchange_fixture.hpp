// A program folder for the exchange-file tests, as an installation lays it
// out: the tools dberase, dbshrink and dbexpand and the template out.db of
// the build's program folder, under a folder whose name holds blanks, quotes,
// "%" and "&" (none of which may change a command or a path). gs_path points
// at it; the headless driver answers the folder dialog.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "modules/base/exchange/exchange_file.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/process.hpp"
#include "runtime/db/transaction.hpp"
#include "runtime/ui/headless_driver.hpp"
#include "services/globals.hpp"
#include "tests/support/site_keys.hpp"

namespace xch {

namespace fs = std::filesystem;

inline const std::string bin = TAVREL_PROGRAM_DIR;
// Characters a command interpreter would read: none may matter here.
inline const std::string odd = "a b 'c' \"d\" 50% & e";

// A connection of the test itself to a database file, trusting it.
inline std::unique_ptr<rt::db::transaction> open_file(const std::string& path) {
    auto t = std::make_unique<rt::db::transaction>();
    t->dbms = "SQLITE";
    t->database = path;
    t->autocommit = true;
    EXPECT_EQ(t->connect(), 0) << t->sqlerrtext;
    return t;
}

// A file as another site sends it, made in `folder`: the template (out.db
// unless named) with rows and whatever else `statements` put in, compressed
// unless the name ends in ".db".
inline std::string sent_file(const std::string& folder, const std::string& name,
                             const std::vector<std::string>& statements, const std::string& from = "out.db") {
    const bool plain = name.size() > 3 && name.substr(name.size() - 3) == ".db";
    const std::string db = folder + "/" + (plain ? name : name.substr(0, name.size() - 3) + "db");
    fs::copy_file(bin + "/" + from, db, fs::copy_options::overwrite_existing);
    {
        auto t = open_file(db);
        for (const auto& s : statements) EXPECT_EQ(t->execute(s), 0) << s << ": " << t->sqlerrtext;
    }
    if (plain) return db;
    EXPECT_EQ(rt::run_process(bin + "/dbshrink", {"-q", "-y", db}).exit_code, 0);
    fs::remove(db);
    const std::string cdb = db.substr(0, db.size() - 2) + "cdb";
    if (cdb != folder + "/" + name) fs::rename(cdb, folder + "/" + name);
    return folder + "/" + name;
}

// The first page of a database file with its page count forged: it claims
// `claimed` bytes of pages.
inline std::string forged_header(const std::string& database, unsigned long long claimed) {
    std::string head = rt::read_file(database).value_or("").substr(0, 4096);
    EXPECT_GE(head.size(), 100u);
    unsigned long page = (static_cast<unsigned char>(head[16]) << 8) | static_cast<unsigned char>(head[17]);
    if (page == 1) page = 65536;
    const unsigned long long pages = claimed / page;
    for (int i = 0; i < 4; ++i) head[std::size_t(28 + i)] = char((pages >> (8 * (3 - i))) & 0xFF);
    return head;
}

// The first page of a database with its header claiming `claimed` bytes,
// `noise` random bytes after it (so that the file packs no more than a
// database does) and zeros up to `size`: plain into `out` when it ends in
// ".db", else compressed as dbshrink would (its size declared, its checksum
// right), so that only what the file says of itself finds it out.
inline void forged_file(const std::string& database, unsigned long long claimed, unsigned long long size,
                        std::size_t noise, const std::string& out) {
    const bool plain = out.size() > 3 && out.substr(out.size() - 3) == ".db";
    const std::string made = plain ? out : out + ".padded";
    std::string bytes = forged_header(database, claimed);
    std::mt19937 random(61);
    for (std::size_t i = 0; i < noise; ++i) bytes += char(random());
    ASSERT_TRUE(rt::write_file(made, bytes));
    fs::resize_file(made, size);  // the zeros stay a hole on disk
    if (plain) return;
    ASSERT_EQ(rt::run_process("/usr/bin/zstd", {"-q", "-f", made, "-o", out}).exit_code, 0);
    fs::remove(made);
}

// A database whose header claims `claimed` bytes, padded with zeros to that
// size, compressed: only the check of the expanded database finds it out.
inline void padded_file(const std::string& database, unsigned long long claimed, const std::string& out) {
    forged_file(database, claimed, claimed, 0, out);
}

// A compressed file made to fill a disk: `head` and then `zeros` zero bytes,
// one zstd frame of run-length blocks that declares no size, made without
// ever holding the zeros. Its checksum is wrong: no reader should get there.
inline std::string zero_bomb(const std::string& head, unsigned long long zeros) {
    constexpr std::size_t block_max = 128 << 10;
    std::string f = "\x28\xB5\x2F\xFD";
    f += '\x04';         // no size, no dictionary, a checksum
    f += char(10 << 3);  // a window of 1 MiB
    auto block = [&f](unsigned type, std::size_t size, bool last) {
        const unsigned long h = (last ? 1UL : 0UL) | (type << 1) | (static_cast<unsigned long>(size) << 3);
        for (int i = 0; i < 3; ++i) f += char((h >> (8 * i)) & 0xFF);
    };
    for (std::size_t at = 0; at < head.size(); at += block_max) {
        const std::size_t n = std::min(block_max, head.size() - at);
        block(0, n, false);  // raw
        f += head.substr(at, n);
    }
    while (zeros > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<unsigned long long>(zeros, block_max));
        zeros -= n;
        block(1, n, zeros == 0);  // one byte repeated
        f += '\0';
    }
    return f + std::string(4, '\x55');
}

class exchange_folder : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tavrel-xch-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        program = root + "/prog " + odd;
        fs::create_directories(program);
        for (const char* tool : {"dberase", "dbshrink", "dbexpand"})
            fs::create_symlink(bin + "/" + tool, program + "/" + tool);
        fs::copy_file(bin + "/out.db", program + "/out.db");
        // The site's signing key, made when it was set up.
        test_keys::site_key(program);
        gs_path = program;
        gs_inc = "岚川";
        ui.on_failure = [](const std::string& what) { ADD_FAILURE() << what; };
    }
    void TearDown() override {
        ui.verify();
        gs_path.clear();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    std::string in_program(const std::string& name) const { return program + "/" + name; }
    static bool exists(const std::string& path) { return fs::exists(fs::symlink_status(path)); }
    // The names in a folder, to see that nothing half-made stayed behind.
    static std::vector<std::string> names_in(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::unique_ptr<rt::db::transaction> open(const std::string& path) { return open_file(path); }
    static rt::value query(const std::string& path, const std::string& sql) {
        auto t = open(path);
        std::vector<rt::value> row;
        const long rc = t->select_into(sql, {}, row);
        EXPECT_NE(rc, -1) << t->sqlerrtext;
        return rc == 0 ? row[0] : rt::value();
    }
    // A file as another site sends it, in the test's folder, signed by the
    // sending store 002.
    std::string received(const std::string& name, const std::vector<std::string>& statements,
                         services::signed_kind kind = services::signed_kind::transfer) {
        const std::string file = sent_file(root, name, statements);
        test_keys::sign(file, sender(), kind);
        return file;
    }
    // The program folder of the store that sends the tests' files (its key).
    std::string sender() const { return root + "/sender"; }
    // What the site takes: the sending store's files and its own.
    base::file_signers signers(services::signed_kind kind = services::signed_kind::transfer) const {
        return test_keys::signers(kind, program, {{"002", sender()}});
    }

    rt::ui::headless_driver ui;
    std::string root, program;
};

// The tables of a goods transfer file, as its reader checks them.
inline base::exchange_layout transfer_layout() {
    return base::exchange_layout_of({"kc_dcdj", "kc_dcsp", "kc_dcmx", "kc_spxx", "kc_spmc", "state"});
}

}  // namespace xch
