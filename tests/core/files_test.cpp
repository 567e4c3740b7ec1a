/*
 * Checks the file functions against real files in a temporary folder, with paths written in either
 * the Windows or the native style. The tests write, copy, move, list and delete, then read the
 * folder back to see what is really there. A failure has to come back as a result the caller can
 * test, and a failed or refused operation must leave the target as it was, with no leftovers
 * beside it.
 */
#include "runtime/core/files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "temp_folder.hpp"

namespace {

using names = std::vector<std::string>;

// The mask drops the file type bits and keeps the permissions with the set-id and sticky bits. If
// stat fails, the zeroed structure makes the result 0.
mode_t mode_of(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(Files, WindowsStylePathsWorkAsTheyStand) {
    temp_folder dir;
    EXPECT_EQ(rt::native_path("d:\\tavrel\\tavrel.ini"), "d:/tavrel/tavrel.ini");
    // gs_path + "\indata.db", as module code builds it.
    std::string gs_path = dir.path();
    // On a POSIX system a backslash is an ordinary character in a file name. Without the
    // translation this would create a file with a backslash in its name, and the lookup through
    // dir / "indata.db" below would miss it.
    ASSERT_TRUE(rt::write_file(gs_path + "\\indata.db", "db"));
    EXPECT_TRUE(rt::file_exists(dir / "indata.db"));
    EXPECT_TRUE(rt::file_exists(gs_path + "\\indata.db"));
    ASSERT_TRUE(rt::create_directory(gs_path + "\\Upload\\sub"));
    EXPECT_TRUE(rt::directory_exists(dir / "Upload/sub"));
    EXPECT_EQ(rt::file_length(gs_path + "\\indata.db"), 2);
}

TEST(Files, WriteReadLengthDelete) {
    temp_folder dir;
    std::string f = dir / "a.bin";
    // The explicit length keeps the bytes after the embedded zero; built from the literal alone,
    // the string would end after the x.
    std::string bytes("x\0y\xFF", 4);
    ASSERT_TRUE(rt::write_file(f, bytes));
    EXPECT_EQ(rt::read_file(f), bytes);
    EXPECT_EQ(rt::file_length(f), 4);
    EXPECT_TRUE(rt::file_exists(f));
    EXPECT_FALSE(rt::directory_exists(f));
    EXPECT_FALSE(rt::file_exists(dir.path()));  // a folder is no file
    EXPECT_TRUE(rt::directory_exists(dir.path()));

    ASSERT_TRUE(rt::write_file(f, ""));
    // An empty file reads as an empty string and not as a failure, so a caller can tell it from a
    // missing one.
    EXPECT_EQ(rt::read_file(f), std::string());
    EXPECT_EQ(rt::file_length(f), 0);

    EXPECT_TRUE(rt::file_delete(f));
    EXPECT_FALSE(rt::file_exists(f));
    auto again = rt::file_delete(f);
    EXPECT_FALSE(again);
    EXPECT_NE(again.error.find("a.bin"), std::string::npos);
    EXPECT_FALSE(rt::file_delete(dir.path()));
}

TEST(Files, MissingThingsGiveTheFailureResult) {
    temp_folder dir;
    std::string missing = dir / "none/x.db";
    EXPECT_FALSE(rt::read_file(missing));
    EXPECT_FALSE(rt::read_file(dir.path()));  // a folder cannot be read as a file
    // Failure is -1 because 0 is the proper length of an empty file.
    EXPECT_EQ(rt::file_length(missing), -1);
    EXPECT_EQ(rt::file_length(dir.path()), -1);
    EXPECT_FALSE(rt::file_exists(missing));
    auto w = rt::write_file(missing, "x");
    EXPECT_FALSE(w);
    EXPECT_FALSE(w.error.empty());
    EXPECT_FALSE(rt::write_file(dir.path(), "x"));
    EXPECT_TRUE(rt::list_files(dir / "none", "*").empty());
    EXPECT_FALSE(rt::file_copy(missing, dir / "y.db"));
    // A copy that fails for want of its source must not leave an empty target behind.
    EXPECT_FALSE(rt::file_exists(dir / "y.db"));
    EXPECT_FALSE(rt::file_move(missing, dir / "y.db"));
}

TEST(Files, WriteReplacesWholeAndKeepsPermissions) {
    temp_folder dir;
    std::string f = dir / "tavrel.ini";
    ASSERT_TRUE(rt::write_file(f, "old contents that are longer"));
    ::chmod(f.c_str(), 0640);
    ASSERT_TRUE(rt::write_file(f, "new"));
    // The old text is longer than the new, so an overwrite that did not shorten the file would
    // leave its tail and be caught here.
    EXPECT_EQ(rt::read_file(f), std::string("new"));
    // A file swapped in for the old one brings its own mode, so the 0640 set above survives only
    // if it is carried over.
    EXPECT_EQ(mode_of(f), 0640u);
    // Nothing of the temporary file is left beside it.
    EXPECT_EQ(rt::list_files(dir.path(), "*"), names{"tavrel.ini"});
    // This is a wildcard and not a regular expression: a dot followed by anything, which finds
    // hidden names but not tavrel.ini.
    auto all = rt::list_files(dir.path(), ".*");
    EXPECT_TRUE(all.empty());
}

TEST(Files, CopyReplacesAndMoveRenames) {
    temp_folder dir;
    std::string a = dir / "out.db", b = dir / "indata.db";
    ASSERT_TRUE(rt::write_file(a, std::string(3 << 20, 'a')));  // more than one copy buffer
    ASSERT_TRUE(rt::write_file(b, "old"));
    ASSERT_TRUE(rt::file_copy(a, b));
    EXPECT_EQ(rt::file_length(b), 3 << 20);
    EXPECT_EQ(rt::read_file(a), rt::read_file(b));
    // Opening the target for writing would empty the source before it was read, so a copy onto the
    // same file needs a case of its own.
    ASSERT_TRUE(rt::file_copy(a, a));  // onto itself: unchanged
    EXPECT_EQ(rt::file_length(a), 3 << 20);
    EXPECT_FALSE(rt::file_copy(dir.path(), dir / "c.db"));  // a folder is not copied

    ASSERT_TRUE(rt::write_file(dir / "k.cdb", "k"));
    // The target still holds the 3 MiB copy, so the move has to replace an existing file.
    ASSERT_TRUE(rt::file_move(dir / "k.cdb", b));
    EXPECT_FALSE(rt::file_exists(dir / "k.cdb"));
    EXPECT_EQ(rt::read_file(b), std::string("k"));
    EXPECT_EQ(rt::list_files(dir.path(), "*"), (names{"indata.db", "out.db"}));
}

// A bounded copy takes no more than its bound, and a refused one leaves the
// target as it was and nothing beside it.
TEST(Files, BoundedCopyStopsAtItsBound) {
    temp_folder dir;
    std::string a = dir / "big.db", b = dir / "indata.db";
    ASSERT_TRUE(rt::write_file(a, std::string(3 << 20, 'a')));
    ASSERT_TRUE(rt::write_file(b, "old"));
    // The bound is one byte short of the file's 3145728, so the copy must be refused. The later
    // call with the exact size succeeds, which makes the bound inclusive.
    const rt::file_result r = rt::file_copy_bounded(a, b, (3 << 20) - 1);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("File too large"), std::string::npos) << r.error;
    EXPECT_FALSE(r.no_room) << "too large is no want of room";
    EXPECT_EQ(rt::read_file(b), std::string("old"));
    EXPECT_EQ(rt::list_files(dir.path(), "*"), (names{"big.db", "indata.db"}));
    ASSERT_TRUE(rt::file_copy_bounded(a, b, 3 << 20));
    EXPECT_EQ(rt::read_file(a), rt::read_file(b));

    const auto space = rt::disk_space_of(dir.path());
    ASSERT_TRUE(space);
    // The reserve has to lie between 64 MiB and 1 GiB, whatever the size of the disk the tests run
    // on.
    EXPECT_GE(space->reserve, 64u << 20);
    EXPECT_LE(space->reserve, 1u << 30);
    EXPECT_LE(space->room(), space->free);
    EXPECT_FALSE(rt::disk_space_of(dir / "missing"));
}

TEST(Files, CreateDirectoryWithParents) {
    temp_folder dir;
    EXPECT_TRUE(rt::create_directory(dir / "a/b/c/"));
    EXPECT_TRUE(rt::directory_exists(dir / "a/b/c"));
    EXPECT_TRUE(rt::create_directory(dir / "a/b"));  // already there
    ASSERT_TRUE(rt::write_file(dir / "f", ""));
    EXPECT_FALSE(rt::create_directory(dir / "f"));
    // A parent that is a plain file blocks the path just as a file at its end does.
    EXPECT_FALSE(rt::create_directory(dir / "f/g"));
    EXPECT_FALSE(rt::create_directory(""));
}

TEST(Files, ListFilesMatchesPatternsAsTheScriptsExpect) {
    temp_folder dir;
    for (const char* n : {"a.db", "B.DB", "indata.db", "KC20240501.cdb", "0101_SALE20240501.cdb", "中文.txt",
                          "x", "OUT05 20240501.ini"})
        ASSERT_TRUE(rt::write_file(dir / n, ""));
    ASSERT_TRUE(rt::create_directory(dir / "sub.db"));  // folders are never listed

    struct {
        const char* pattern;
        names want;
    } cases[] = {
        {"*.db", {"B.DB", "a.db", "indata.db"}},
        {"?.db", {"B.DB", "a.db"}},
        {"*.CDB", {"0101_SALE20240501.cdb", "KC20240501.cdb"}},
        {"KC*.cdb", {"KC20240501.cdb"}},
        {"*_SALE*", {"0101_SALE20240501.cdb"}},
        {"??.txt", {"中文.txt"}},  // "?" is one character, not one byte
        {"?.txt", {}},
        {"x", {"x"}},
        {"*.*",
         {"0101_SALE20240501.cdb", "B.DB", "KC20240501.cdb", "OUT05 20240501.ini", "a.db", "indata.db", "x",
          "中文.txt"}},
        {"*",
         {"0101_SALE20240501.cdb", "B.DB", "KC20240501.cdb", "OUT05 20240501.ini", "a.db", "indata.db", "x",
          "中文.txt"}},
        {"OUT05*.ini", {"OUT05 20240501.ini"}},
        {"*a*b*", {"0101_SALE20240501.cdb", "a.db", "indata.db"}},  // letters in either case
        {"nothing*", {}},
    };
    // The expected names stand in byte order, so capitals come before small letters and the
    // Chinese name comes last, although matching ignores case. "*.*" also lists x, which has no
    // dot, as Windows does. For "*a*b*", 0101_SALE20240501.cdb matches by the A of SALE and the b
    // of cdb.
    for (auto& c : cases) EXPECT_EQ(rt::list_files(dir.path(), c.pattern), c.want) << c.pattern;
}

TEST(Files, ProgramFolderHoldsTheRunningProgram) {
    std::string folder = rt::program_folder();
    ASSERT_FALSE(folder.empty());
    // Callers append a separator and a name, as the last check does, so the folder must not end in
    // a slash.
    EXPECT_NE(folder.back(), '/');
    EXPECT_TRUE(rt::directory_exists(folder));
    // This ties the test to its program's file name: building it under a name other than
    // core_tests makes the check fail.
    EXPECT_TRUE(rt::file_exists(folder + "\\core_tests"));
}

}  // namespace
