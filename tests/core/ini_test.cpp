#include "runtime/core/ini.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "temp_folder.hpp"

namespace {

// A settings file as an installation keeps it: Windows line ends, comments,
// odd spacing, a quoted value, a broken line, Chinese names and values.
const std::string settings =
    "; settings of this computer\r\n"
    "[option]\r\n"
    "DBMS=单机\r\n"
    "DSN = tavrel \r\n"
    "Logid=\r\n"
    "ServerName=\"db server\"\r\n"
    "POS=07\r\n"
    "this line is broken\r\n"
    "DownFinance=1\r\n"
    "\r\n"
    "# the uploader's switch\r\n"
    "[FTP]\r\n"
    "AutoUpload = yes please\r\n"
    "[选项]\r\n"
    "名称=中文值\r\n";

class Ini : public ::testing::Test {
  protected:
    temp_folder dir;
    std::string path = dir / "tavrel.ini";

    void SetUp() override { ASSERT_TRUE(rt::write_file(path, settings)); }
    std::string contents() const { return rt::read_file(path).value_or("<missing>"); }
};

TEST_F(Ini, ReadsWithWindowsProfileSemantics) {
    struct {
        const char *section, *key, *fallback, *want;
    } cases[] = {
        {"option", "DBMS", "x", "单机"},
        {"OPTION", "dbms", "x", "单机"},             // names without regard to case
        {"option", "DSN", "x", "tavrel"},            // blanks around the value go
        {"option", "Logid", "x", ""},                // present and empty: not the default
        {"option", "ServerName", "x", "db server"},  // one pair of quotes goes
        {"option", "DownFinance", "0", "1"},         // read on past the broken line
        {"option", "Missing", "def", "def"},
        {"nosection", "DBMS", "def", "def"},
        {"FTP", "AutoUpload", "", "yes please"},
        {"选项", "名称", "", "中文值"},
        {"option", "this line is broken", "def", "def"},
    };
    for (auto& c : cases)
        EXPECT_EQ(rt::profile_string(path, c.section, c.key, c.fallback), c.want)
            << c.section << "/" << c.key;

    EXPECT_EQ(rt::profile_string(dir / "missing.ini", "option", "DBMS", "单机"), "单机");
    EXPECT_EQ(rt::profile_string(dir.path() + "\\tavrel.ini", "option", "DBMS", ""), "单机");
}

TEST_F(Ini, ReadsWholeNumbers) {
    EXPECT_EQ(rt::profile_int(path, "option", "POS", -1), 7);
    EXPECT_EQ(rt::profile_int(path, "option", "DownFinance", -1), 1);
    EXPECT_EQ(rt::profile_int(path, "option", "DBMS", -1), 0);   // not a number
    EXPECT_EQ(rt::profile_int(path, "option", "Logid", -1), 0);  // empty
    EXPECT_EQ(rt::profile_int(path, "option", "Nope", 5), 5);
    EXPECT_EQ(rt::profile_int(dir / "missing.ini", "option", "POS", 5), 5);
    ASSERT_EQ(rt::set_profile_string(path, "t", "n", " -12abc"), 1);
    EXPECT_EQ(rt::profile_int(path, "t", "n", 0), -12);
    ASSERT_EQ(rt::set_profile_string(path, "t", "n", "99999999999"), 1);
    EXPECT_EQ(rt::profile_int(path, "t", "n", 0), 2147483647);
}

TEST_F(Ini, WritingChangesOneValueAndKeepsEveryOtherByte) {
    ASSERT_EQ(rt::set_profile_string(path, "OPTION", "pos", "12"), 1);
    std::string want = settings;
    want.replace(want.find("POS=07"), 6, "POS=12");
    EXPECT_EQ(contents(), want);

    // The spacing around "=" and the key's spelling stay.
    ASSERT_EQ(rt::set_profile_string(path, "ftp", "autoupload", "0"), 1);
    want.replace(want.find("AutoUpload = yes please"), 23, "AutoUpload = 0");
    EXPECT_EQ(contents(), want);
}

TEST_F(Ini, NewKeysGoToTheEndOfTheirSectionAndNewSectionsToTheEnd) {
    ASSERT_EQ(rt::set_profile_string(path, "option", "ServerName2", "HOST"), 1);
    ASSERT_EQ(rt::set_profile_string(path, "新节", "键", "值"), 1);
    std::string want = settings;
    want.insert(want.find("\r\n\r\n# the uploader") + 2, "ServerName2=HOST\r\n");
    want += "[新节]\r\n键=值\r\n";
    EXPECT_EQ(contents(), want);
    EXPECT_EQ(rt::profile_string(path, "新节", "键", ""), "值");
    EXPECT_EQ(rt::profile_string(path, "option", "servername2", ""), "HOST");
}

TEST_F(Ini, CreatesAMissingFile) {
    std::string fresh = dir / "new.ini";
    ASSERT_EQ(rt::set_profile_string(fresh, "option", "POS", "01"), 1);
    EXPECT_EQ(rt::read_file(fresh), std::string("[option]\nPOS=01\n"));
    EXPECT_EQ(rt::profile_string(fresh, "option", "POS", ""), "01");
    ASSERT_EQ(rt::set_profile_string(fresh, "option", "DBMS", ""), 1);
    EXPECT_EQ(rt::profile_string(fresh, "option", "DBMS", "default"), "");
}

TEST_F(Ini, RefusesWhatWouldBreakTheFileAndLeavesItAlone) {
    struct {
        const char *section, *key, *value;
    } bad[] = {
        {"option", "POS", "1\r\n[option]\r\nDBMS=网络"},  // a value smuggling in lines
        {"option", "POS", "1\n"},
        {"opt]ion", "POS", "1"},
        {"option\n", "POS", "1"},
        {"option", "", "1"},
        {"option", "a=b", "1"},
        {"option", " POS", "1"},
        {"option", "[POS", "1"},
        {"option", ";POS", "1"},
    };
    for (auto& b : bad)
        EXPECT_EQ(rt::set_profile_string(path, b.section, b.key, b.value), -1) << b.key << b.value;
    EXPECT_EQ(rt::set_profile_string(path, "option", "POS", std::string{'1', '\0', '2'}), -1);
    EXPECT_EQ(contents(), settings);
    EXPECT_EQ(rt::set_profile_string(dir / "no/folder.ini", "option", "POS", "1"), -1);
    EXPECT_EQ(rt::set_profile_string(dir.path(), "option", "POS", "1"), -1);  // a folder
}

TEST_F(Ini, WriteIsAtomicAndKeepsPermissions) {
    ::chmod(path.c_str(), 0600);
    ASSERT_EQ(rt::set_profile_string(path, "option", "POS", "08"), 1);
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(rt::list_files(dir.path(), "*"), std::vector<std::string>{"tavrel.ini"});
    EXPECT_TRUE(rt::list_files(dir.path(), ".*").empty());
}

// A settings file reached through a link (a chain of two, one relative) is
// written where the link leads: the link stays a link, and the program reads
// back what it wrote.
TEST_F(Ini, AWriteThroughALinkGoesToItsTarget) {
    ::mkdir((dir / "shared").c_str(), 0755);
    const std::string target = dir / "shared/tavrel.ini";
    ASSERT_EQ(::rename(path.c_str(), target.c_str()), 0);
    ASSERT_EQ(::symlink("shared/tavrel.ini", (dir / "middle.ini").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "middle.ini").c_str(), path.c_str()), 0);
    ASSERT_EQ(rt::set_profile_string(path, "option", "POS", "12"), 1);
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(rt::profile_string(path, "option", "POS", ""), "12");
    EXPECT_EQ(rt::profile_string(target, "option", "POS", ""), "12");
    EXPECT_EQ(rt::list_files(dir.path(), "*"), (std::vector<std::string>{"middle.ini", "tavrel.ini"}));
}

// Files a Chinese Windows writes: GBK, or UTF-16 with its mark. Names and
// values are found in them as UTF-8, and a write changes the one key's line in
// the file's own encoding, every other byte kept.
TEST(IniEncodings, ReadAndWriteInTheFilesOwnEncoding) {
    auto utf16 = [](std::u16string_view text, bool little) {
        std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t u : text) {
            const char lo = char(u & 0xFF), hi = char(u >> 8);
            out += little ? std::string{lo, hi} : std::string{hi, lo};
        }
        return out;
    };
    struct row {
        const char* name;
        std::string before, after;  // the file's bytes
    };
    const row rows[] = {
        {"GBK", rt::to_gbk("[选项]\r\n名称=中文值\r\n; 注释\r\n").value(),
         rt::to_gbk("[选项]\r\n名称=新值\r\n; 注释\r\n").value()},
        {"UTF-16LE", utf16(u"[选项]\r\n名称=中文值\r\n; 注释 \U0001F600\r\n", true),
         utf16(u"[选项]\r\n名称=新值\r\n; 注释 \U0001F600\r\n", true)},
        {"UTF-16BE", utf16(u"[选项]\n名称=中文值", false), utf16(u"[选项]\n名称=新值", false)},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        temp_folder dir;
        const std::string path = dir / "tavrel.ini";
        ASSERT_TRUE(rt::write_file(path, r.before));
        EXPECT_EQ(rt::profile_string(path, "选项", "名称", ""), "中文值");
        ASSERT_EQ(rt::set_profile_string(path, "选项", "名称", "新值"), 1);
        EXPECT_EQ(rt::read_file(path).value_or(""), r.after);
        EXPECT_EQ(rt::profile_string(path, "选项", "名称", ""), "新值");
    }
    // A value that GBK cannot hold is refused, the file left alone.
    temp_folder dir;
    const std::string path = dir / "tavrel.ini";
    ASSERT_TRUE(rt::write_file(path, rows[0].before));
    EXPECT_EQ(rt::set_profile_string(path, "选项", "名称", "\U0001F600"), -1);
    EXPECT_EQ(rt::read_file(path).value_or(""), rows[0].before);
}

TEST(IniEncodings, ASettingsFileThatCannotBeReadIsNoMissingOne) {
    temp_folder dir;
    EXPECT_TRUE(rt::profile_readable(dir / "missing.ini"));
    ASSERT_TRUE(rt::write_file(dir / "t.ini", "[option]\nPOS=01\n"));
    EXPECT_TRUE(rt::profile_readable(dir / "t.ini"));
    EXPECT_TRUE(rt::profile_readable(dir.path() + "\\t.ini"));
    ASSERT_TRUE(rt::create_directory(dir / "folder.ini"));
    EXPECT_FALSE(rt::profile_readable(dir / "folder.ini"));
    // Without read permission (the superuser reads it all the same).
    ::chmod((dir / "t.ini").c_str(), 0);
    EXPECT_EQ(rt::profile_readable(dir / "t.ini"), rt::read_file(dir / "t.ini").has_value());
}

// Whatever the shape of a file, the key that a write changes is the key that
// a read then finds, and no other key's value moves.
TEST(IniAgreement, ReaderAndWriterSeeTheSameStructure) {
    const std::string tricky =
        "\xEF\xBB\xBF"  // byte-order mark
        "top=1\n"       // before any heading: the section ""
        "[a]\n"
        "k=first\n"
        "k=second\n"   // a repeated key: the first wins
        "  [ b ]  \n"  // blanks inside and around a heading
        "x = 1\n"
        "[broken\n"  // a heading without "]": its keys are unreachable
        "hidden=1\n"
        "[A]\n"  // the same section again, other case
        "later=2\n"
        "=no name\n"
        "\tindented=3\n"
        "; k=commented\n"
        "[c]\n"
        "last=4";  // no line end at the end of the file
    struct {
        const char *section, *key;
    } keys[] = {{"", "top"},          {"", "new"},   {"a", "k"},   {"A", "later"},
                {"a", "indented"},    {"a", "new"},  {"b", "x"},   {"B", "new"},
                {"broken", "hidden"}, {"c", "last"}, {"c", "new"}, {"d", "new"}};
    for (auto& target : keys) {
        temp_folder dir;
        std::string path = dir / "t.ini";
        ASSERT_TRUE(rt::write_file(path, tricky));
        std::vector<std::string> before;
        for (auto& k : keys) before.push_back(rt::profile_string(path, k.section, k.key, "<none>"));
        ASSERT_EQ(rt::set_profile_string(path, target.section, target.key, "CHANGED"), 1);
        for (std::size_t i = 0; i < std::size(keys); ++i) {
            bool same =
                std::string(keys[i].section) == target.section && std::string(keys[i].key) == target.key;
            std::string got = rt::profile_string(path, keys[i].section, keys[i].key, "<none>");
            EXPECT_EQ(got, same ? "CHANGED" : before[i])
                << "set " << target.section << "/" << target.key << ", read " << keys[i].section << "/"
                << keys[i].key;
        }
        EXPECT_EQ(rt::read_file(path)->rfind("\xEF\xBB\xBF", 0), 0u);  // the mark stays in front
    }
}

TEST(IniAgreement, ExpectedReadsOfTheTrickyShapes) {
    temp_folder dir;
    std::string path = dir / "t.ini";
    ASSERT_TRUE(
        rt::write_file(path, "\xEF\xBB\xBFtop=1\n[a]\nk=first\nk=second\n[broken\nhidden=1\n[A]\nlater=2\n"));
    EXPECT_EQ(rt::profile_string(path, "", "top", ""), "1");
    EXPECT_EQ(rt::profile_string(path, "a", "k", ""), "first");
    EXPECT_EQ(rt::profile_string(path, "a", "later", ""), "2");
    EXPECT_EQ(rt::profile_string(path, "broken", "hidden", "none"), "none");
    EXPECT_EQ(rt::profile_string(path, "a", "hidden", "none"), "none");
}

}  // namespace
