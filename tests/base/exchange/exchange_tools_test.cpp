// dbshrink and dbexpand as programs: the switches in either order, outputs
// beside the input or into a named target, replacing what is there; a cut,
// foreign or checksum-less input is refused with a message and a non-zero
// exit code and leaves nothing under the output's name.
#include <sys/wait.h>

#include <cstdio>

#include "tests/support/exchange_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using xch::bin;

class exchange_tools : public xch::exchange_folder {
  protected:
    int run(const std::string& tool, const std::vector<std::string>& args) {
        return rt::run_process(bin + "/" + tool, args).exit_code;
    }
    std::string bytes(const std::string& path) { return rt::read_file(path).value_or("<missing>"); }
    // A database with a row in it, at root/<name>.
    std::string database(const std::string& name) {
        const std::string path = root + "/" + name;
        fs::copy_file(bin + "/out.db", path, fs::copy_options::overwrite_existing);
        EXPECT_EQ(open(path)->execute("INSERT INTO kc_dcdj (dcbh, dcdh, jsdh) VALUES ('D1', '001', '002')"),
                  0);
        return path;
    }
};

TEST_F(exchange_tools, shrink_and_expand_round_trip_whatever_the_order_of_the_switches) {
    const std::string db = database("x " + xch::odd + ".db");
    const std::string cdb = db.substr(0, db.size() - 2) + "cdb";
    const std::string original = bytes(db);
    // -w: a work file, the same bytes without waiting for the disk.
    for (const auto& switches : {std::vector<std::string>{"-y", "-q"},
                                 {"-q", "-y"},
                                 {"-Y", "-Q"},
                                 {"-q", "-w", "-y"},
                                 {"-W", "-y", "-q"}}) {
        auto args = switches;
        args.push_back(db);
        ASSERT_EQ(run("dbshrink", args), 0);
        EXPECT_EQ(bytes(db), original);  // the database itself stays
        ASSERT_TRUE(exists(cdb));
        EXPECT_LT(fs::file_size(cdb), original.size());
        // Beside itself (replacing the database there), and into a target.
        args = switches;
        args.push_back(cdb);
        ASSERT_EQ(run("dbexpand", args), 0);
        EXPECT_EQ(bytes(db), original);
        args.push_back(root + "/target.db");
        ASSERT_EQ(run("dbexpand", args), 0);
        EXPECT_EQ(bytes(root + "/target.db"), original);
    }
    // Any level from the fastest to the smallest gives the same database back.
    for (const char* level : {"-l1", "-L19"}) {
        ASSERT_EQ(run("dbshrink", {"-q", "-y", level, db}), 0) << level;
        ASSERT_EQ(run("dbexpand", {"-q", "-y", cdb, root + "/target.db"}), 0) << level;
        EXPECT_EQ(bytes(root + "/target.db"), original) << level;
    }
    // The system's own path form, and a name in capitals.
    fs::rename(cdb, root + "/UP.CDB");
    EXPECT_EQ(run("dbexpand", {"-q", "-y", root + "\\UP.CDB"}), 0);
    EXPECT_EQ(bytes(root + "/UP.db"), original);
}

// A database read whole (the usual size) and one larger than what dbshrink
// holds in memory at once, which goes in pieces: the same bytes come back.
TEST_F(exchange_tools, a_database_of_any_size_comes_back_whole) {
    for (const long bytes_of_rows : {1L << 20, 72L << 20}) {
        SCOPED_TRACE(bytes_of_rows);
        const std::string db = database("big.db");
        ASSERT_EQ(open(db)->execute("CREATE TABLE big (b BLOB)"), 0);
        ASSERT_EQ(
            open(db)->execute("INSERT INTO big SELECT randomblob(" + std::to_string(bytes_of_rows / 64) +
                              ") FROM (SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) "
                              "a, (SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) b, "
                              "(SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4) c"),
            0);
        const std::string original = bytes(db);
        ASSERT_GT(original.size(), std::size_t(bytes_of_rows));
        for (const char* level : {"-l1", "-l9"}) {
            if (bytes_of_rows > (1L << 20) && std::string(level) != "-l1")
                continue;  // the pieces are the point
            ASSERT_EQ(run("dbshrink", {"-q", "-y", "-w", level, db}), 0) << level;
            ASSERT_EQ(run("dbexpand", {"-q", "-y", root + "/big.cdb", root + "/back.db"}), 0) << level;
            EXPECT_TRUE(bytes(root + "/back.db") == original) << level;
        }
    }
}

TEST_F(exchange_tools, a_new_file_replaces_the_old_one_only_with_yes) {
    const std::string db = database("a.db");
    ASSERT_EQ(run("dbshrink", {"-q", db}), 0);  // nothing to replace: no question
    const std::string first = bytes(root + "/a.cdb");
    ASSERT_EQ(open(db)->execute("INSERT INTO kc_dcdj (dcbh) VALUES ('D2')"), 0);
    EXPECT_EQ(run("dbshrink", {"-q", "-y", db}), 0);
    EXPECT_NE(bytes(root + "/a.cdb"), first);
    ASSERT_EQ(run("dbexpand", {"-q", "-y", root + "/a.cdb", root + "/b.db"}), 0);
    EXPECT_EQ(xch::exchange_folder::query(root + "/b.db", "SELECT COUNT(*) FROM kc_dcdj"), rt::value(2L));
}

// Each bad input: the tool fails, and no file stands under the output's name
// nor any half-made one beside it.
TEST_F(exchange_tools, cut_foreign_or_unchecked_inputs_are_refused_and_leave_no_output) {
    const std::string db = database("good.db");
    ASSERT_EQ(run("dbshrink", {"-q", "-y", db}), 0);
    const std::string good = bytes(root + "/good.cdb");
    fs::remove(db);
    auto put = [&](const std::string& name, const std::string& content) {
        ASSERT_TRUE(rt::write_file(root + "/" + name, content));
    };
    put("cut.cdb", good.substr(0, good.size() / 2));
    put("tail.cdb", good.substr(0, good.size() - 4));  // the checksum cut off
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x55;
    put("flipped.cdb", flipped);
    put("text.cdb", "no database here, only words");
    put("extra.cdb", good + "more");
    ASSERT_EQ(
        rt::run_process("/usr/bin/zstd", {"-q", "--no-check", bin + "/out.db", "-o", root + "/nocheck.cdb"})
            .exit_code,
        0);
    put("plain.txt", "hello");
    ASSERT_EQ(
        rt::run_process("/usr/bin/zstd", {"-q", root + "/plain.txt", "-o", root + "/prose.cdb"}).exit_code,
        0);
    for (const char* name : {"cut", "tail", "flipped", "text", "extra", "nocheck", "prose"}) {
        EXPECT_EQ(run("dbexpand", {"-q", "-y", root + "/" + name + ".cdb"}), 1) << name;
        EXPECT_FALSE(exists(root + "/" + name + ".db")) << name;
    }
    // A failed expansion leaves an existing target as it was.
    put("kept.db", "old content");
    EXPECT_EQ(run("dbexpand", {"-q", "-y", root + "/cut.cdb", root + "/kept.db"}), 1);
    EXPECT_EQ(bytes(root + "/kept.db"), "old content");

    // dbshrink takes only a whole database.
    const std::string whole = bytes(bin + "/out.db");
    put("half.db", whole.substr(0, whole.size() / 2 + 100));
    put("pages.db", whole.substr(0, whole.size() - 4096));  // whole pages, fewer than counted
    put("words.db", "hello");
    for (const char* name : {"half", "pages", "words"}) {
        EXPECT_EQ(run("dbshrink", {"-q", "-y", root + "/" + name + ".db"}), 1) << name;
        EXPECT_FALSE(exists(root + "/" + name + ".cdb")) << name;
    }
    std::vector<std::string> expected = {"cut.cdb",     "extra.cdb",
                                         "flipped.cdb", "good.cdb",
                                         "half.db",     "kept.db",
                                         "nocheck.cdb", "pages.db",
                                         "plain.txt",   "prose.cdb",
                                         "tail.cdb",    "text.cdb",
                                         "words.db",    fs::path(program).filename()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(root), expected);
}

// A small file must not expand into gigabytes: a whole database followed by
// padding inside the frame, and a frame that declares more than an exchange
// file may hold, are refused before anything is written. Nothing is left
// behind either way.
TEST_F(exchange_tools, an_expansion_past_the_database_or_the_limit_is_refused_early) {
    const std::string whole = bytes(bin + "/out.db");
    ASSERT_TRUE(rt::write_file(root + "/padded.db", whole + std::string(16 << 20, '\0')));
    ASSERT_EQ(
        rt::run_process("/usr/bin/zstd", {"-q", root + "/padded.db", "-o", root + "/padded.cdb"}).exit_code,
        0);
    fs::remove(root + "/padded.db");
    // A frame header that declares 80 GB, with a checksum, and nothing after.
    std::string huge = "\x28\xB5\x2F\xFD\xC4\x58";
    unsigned long long size = 80ULL << 30;
    for (int i = 0; i < 8; ++i) huge += char((size >> (8 * i)) & 0xFF);
    ASSERT_TRUE(rt::write_file(root + "/huge.cdb", huge + std::string(64, 'x')));
    // Damaged (1), too large for an exchange file (3).
    for (const auto& [name, code] : {std::pair{"padded", 1}, std::pair{"huge", 3}}) {
        SCOPED_TRACE(name);
        const auto r = rt::run_process(bin + "/dbexpand", {"-y", root + "/" + name + ".cdb"});
        EXPECT_EQ(r.exit_code, code);
        EXPECT_FALSE(exists(root + "/" + name + ".db"));
    }
    std::vector<std::string> expected = {"huge.cdb", "padded.cdb", fs::path(program).filename()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(root), expected);
}

// Expansion is refused, and says so with its exit code, past the bound the
// reader names for its kind of file (3), at a thousand times the compressed
// file (a database packs a few times, padding thousands of times), for a
// frame that declares no size, a database header that counts other than the
// frame holds and first bytes that begin no database (1); what was written
// goes again.
TEST_F(exchange_tools, an_expansion_stops_at_the_bound_of_its_kind_a_thousandfold_or_a_foreign_start) {
    const std::string db = database("rows.db");
    {
        auto t = open(db);
        for (int i = 0; i < 2000; ++i)
            EXPECT_EQ(t->execute("INSERT INTO kc_dcsp (mxbh, name) VALUES (?, ?)",
                                 {rt::value("L" + std::to_string(i)),
                                  rt::value(std::string(200, char('a' + i % 26)))}),
                      0);
    }
    const auto size = static_cast<unsigned long long>(fs::file_size(db));
    ASSERT_EQ(run("dbshrink", {"-q", "-y", db}), 0);
    fs::remove(db);
    ASSERT_TRUE(
        rt::write_file(root + "/bomb.cdb",
                       xch::zero_bomb(xch::forged_header(bin + "/out.db", 1ULL << 30), (1ULL << 30) - 4096)));
    ASSERT_TRUE(rt::write_file(root + "/zeros.cdb", xch::zero_bomb("", 1ULL << 30)));
    ASSERT_TRUE(rt::write_file(root + "/words.txt", std::string(5000, 'w')));
    ASSERT_EQ(
        rt::run_process("/usr/bin/zstd", {"-q", root + "/words.txt", "-o", root + "/words.cdb"}).exit_code,
        0);
    // Its header counts a gigabyte, the frame declares a megabyte.
    xch::forged_file(bin + "/out.db", 1ULL << 30, 1ULL << 20, 0, root + "/counted.cdb");
    // 64 MiB of a database's size from 32 KiB.
    xch::forged_file(bin + "/out.db", 64ULL << 20, 64ULL << 20, 0, root + "/thinned.cdb");
    struct stop {
        const char* name;
        std::vector<std::string> switches;
        int exit_code;
        const char* says;  // "" when it expands
    };
    const std::vector<stop> cases = {
        {"rows", {"-m" + std::to_string(size / 2)}, 3, "a file of its kind may hold"},
        {"rows", {"-m" + std::to_string(size)}, 0, ""},
        {"thinned", {}, 1, "a file of its size may hold"},
        {"bomb", {}, 1, "declares no content size"},
        {"zeros", {}, 1, "declares no content size"},
        {"counted",
         {},
         1,
         "the database's header counts 1073741824 bytes of pages, the compressed file declares 1048576"},
        {"words", {}, 1, "the compressed content is not a database file"},
    };
    for (const stop& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + testing::PrintToString(c.switches));
        std::string command = "'" + bin + "/dbexpand' -y";
        for (const std::string& a : c.switches) command += " " + a;
        command += " '" + root + "/" + c.name + ".cdb' '" + root + "/out.db' 2>&1";
        FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string said;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) said += buffer;
        const int status = pclose(p);
        EXPECT_EQ(WEXITSTATUS(status), c.exit_code) << said;
        if (*c.says == '\0') {
            EXPECT_EQ(fs::file_size(root + "/out.db"), size);
            fs::remove(root + "/out.db");
        } else {
            EXPECT_NE(said.find(c.says), std::string::npos) << said;
        }
    }
    std::vector<std::string> expected = {
        "bomb.cdb",  "counted.cdb", "rows.cdb",  "thinned.cdb",
        "words.cdb", "words.txt",   "zeros.cdb", fs::path(program).filename()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(root), expected);
}

TEST_F(exchange_tools, wrong_command_lines_are_refused) {
    const std::string db = database("a.db");
    EXPECT_EQ(run("dbshrink", {"-q", "-y"}), 2);
    EXPECT_EQ(run("dbshrink", {"-x", db}), 2);
    EXPECT_EQ(run("dbshrink", {"-q", root + "/a.txt"}), 2);  // not a .db name
    for (const char* level : {"-l0", "-l20", "-l", "-lfast", "-l0001", "-wait"})
        EXPECT_EQ(run("dbshrink", {"-q", level, db}), 2) << level;
    EXPECT_EQ(run("dbexpand", {"-q", root + "/a.zip"}), 2);  // no target, and none to make from the name
    EXPECT_EQ(run("dbexpand", {"-q", "a.cdb", "b.db", "c.db"}), 2);
    EXPECT_EQ(run("dbexpand", {"-q", "-mlots", "a.cdb"}), 2);
    EXPECT_EQ(run("dbshrink", {"-q", "-y", root + "/missing.db"}), 1);
}

}  // namespace
