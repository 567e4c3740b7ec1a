// The member and user merges at head office, on both engines: member data
// from the member's own store only, today's last purchases, points and
// spending added (member_counts_test follows them through the store's
// files), with the class regraded, the changed passwords going in with their
// table (a user's only from the user's own store), and refused saves rolled
// back with the merge's message.
#include "runtime/core/clock.hpp"
#include "tests/hqlink/import/members/member_site.hpp"

namespace hqlink_test {
namespace {

class member_merge : public member_site {
  protected:
    member_merge() : today_(rt::datetime{rt::date{2026, 12, 17}, rt::time_of_day{18, 30, 0}}) {}

    // Head office's members as the cases need them (M0004 holds a card,
    // M0005 has no class) and every password known.
    bool open_members() {
        return open_import_site([](rt::db::transaction& tx) {
            for (const char* sql :
                 {"UPDATE hy_member SET jfen = 300, yfen = 3, ljxf = 100, zhgmrq = '20261210', password = "
                  "'H-m1' "
                  "WHERE no = 'M0001'",
                  "UPDATE hy_member SET jfen = 1, yfen = NULL, ljxf = NULL, zhgmrq = '20261218', password = "
                  "'H-m2' "
                  "WHERE no = 'M0002'",
                  "UPDATE hy_member SET jfen = 230, yfen = 30, ljxf = 0, zhgmrq = NULL, password = 'H-m3' "
                  "WHERE no = 'M0003'",
                  "INSERT INTO hy_member (no, cardno, name, ckdm, mtype, jfen, yfen, discount) VALUES "
                  "('M0004', 'C0004', '周四', '001', '消费卡', 500, 0, 0.5)",
                  "INSERT INTO hy_member (no, cardno, name, ckdm, mtype, jfen, yfen, discount) VALUES "
                  "('M0005', 'C0005', '吴五', '001', NULL, 500, 0, 0.7)",
                  "INSERT INTO hy_member (no, cardno, name, ckdm, password) VALUES ('zhangsan', 'C0006', "
                  "'同名', "
                  "'001', 'H-mzs')",
                  "UPDATE sys_user SET password = 'H-' || username"})
                ASSERT_EQ(tx.execute(sql), 0) << sql << ": " << tx.sqlerrtext;
        });
    }
    std::string member(const char* no) {
        return lines(
            "SELECT name, mobile1, ckdm, mtype, discount, yfen, wfen, ljxf, zhgmrq, zhxfje, zhdgy FROM "
            "hy_member WHERE no = ?",
            {no});
    }
    std::string passwords() {
        return lines("SELECT no, password FROM hy_member ORDER BY no") +
               lines("SELECT username, password FROM sys_user ORDER BY username");
    }
    std::string members() { return lines("SELECT * FROM hy_member ORDER BY no"); }
    void whole_member_list(int count);

    rt::clock_override today_;
};

std::string uploaded(const char* no, const char* name, const char* ckdm, const char* yfen, const char* ljxf,
                     const char* zhgmrq, const char* password = "NULL") {
    return std::string(
               "INSERT INTO hy_member (no, cardno, name, sex, mobile1, ckdm, password, yfen, ljxf, zhgmrq, "
               "zhxfje, zhdgy, mtype, jfen) VALUES ('") +
           no + "', 'X', " + name + ", '女', '13911112222', '" + ckdm + "', " + password + ", " + yfen +
           ", " + ljxf + ", " + zhgmrq + ", 88, '王五', '店里的类别', 9999)";
}

std::string user(const char* username, const char* password, const char* ckdm) {
    return std::string("INSERT INTO sys_user (username, password, ckdm, truename) VALUES ('") + username +
           "', '" + password + "', '" + ckdm + "', '店里的名字')";
}

// Store 001's upload of its whole member list on the day of the purchases.
TEST_P(member_merge, members_take_their_stores_changes) {
    if (!open_members()) return;
    const std::vector<std::string> rows = {uploaded("M0001", "'刘一一'", "001", "5", "50.5", "'20261217'"),
                                           uploaded("M0002", "'无名'", "001", "NULL", "NULL", "'20261217'"),
                                           uploaded(" M0003 ", "'改名'", "002", "2", "10", "'20261216'"),
                                           uploaded("M0004", "NULL", "001", "1", "0", "NULL"),
                                           uploaded("M0005", "'吴五五'", "001", "0", "0", "NULL"),
                                           uploaded("M9999", "'新会员'", "001", "1", "1", "'20261217'")};
    const long before = count("hy_member");
    EXPECT_EQ(import({upload("001_SALE20261217.cdb", {"hy_member"}, rows)}),
              std::vector<result>{result::imported});
    EXPECT_EQ(count("hy_member"), before) << "no member is added";
    struct expected {
        const char* no;
        const char* row;
    };
    for (const expected& e :
         {// Own store: member data and today's purchase; 300 points reach the top class.
          expected{"M0001", "刘一一|13911112222|001|金卡会员|0.88|8.00|292.00|150.50|20261217|88.00|王五|\n"},
          // "无名": data kept; head office's later purchase date kept; no
          // figure moved: the file changes nothing of it, and nothing of
          // it is written (its class, its empty figures stay as they were).
          expected{"M0002", "陈二|null|001|普通会员|null|null|1.00|null|20261218|null|null|\n"},
          // Another store's member: points added, data and yesterday's purchase not taken.
          expected{"M0003", "黄三|13900000003|002|金卡会员|0.88|32.00|198.00|10.00|null|null|null|\n"},
          // A card holder and a member without a class keep theirs.
          expected{"M0004", "周四|null|001|消费卡|0.50|1.00|499.00|0.00|null|null|null|\n"},
          expected{"M0005", "吴五五|13911112222|001|null|0.70|0.00|500.00|0.00|null|null|null|\n"}}) {
        SCOPED_TRACE(e.no);
        EXPECT_EQ(member(e.no), e.row);
    }
    // The file again, as an unmarked copy: nothing more.
    const std::string after = members();
    const std::string copy = upload("001_SALE20261217.db", {"hy_member"}, rows);
    EXPECT_EQ(import({copy}), std::vector<result>{result::already});
    EXPECT_EQ(members(), after);
}

TEST_P(member_merge, a_refused_member_save_changes_nothing) {
    if (!open_members()) return;
    const std::string before = members() + passwords();
    trigger("refuse_members", "BEFORE UPDATE", "hy_member", "RAISE");
    const std::string file =
        upload("001_SALE20261217.cdb", {"hy_member"},
               {uploaded("M0001", "'刘一一'", "001", "5", "50.5", "'20261217'", "'S-m1'")});
    ui.expect_message("refused").starting();
    ui.expect_message("会员数据库更新失败!!!");
    EXPECT_EQ(import({file}), std::vector<result>{result::incomplete});
    EXPECT_EQ(members() + passwords(), before);
    drop("refuse_members", "hy_member");
    EXPECT_EQ(import({file}), std::vector<result>{result::imported});
    EXPECT_EQ(member("M0001"),
              "刘一一|13911112222|001|金卡会员|0.88|8.00|292.00|150.50|20261217|88.00|王五|\n");
    EXPECT_EQ(lines("SELECT password FROM hy_member WHERE no = 'M0001'"), "S-m1|\n");
}

// A store that cannot tell which members it changed sends the chain's whole
// list: head office writes only the members the file changes something of
// (a figure that moved, the data of the store's own member, today's
// purchase, a password), and reads no other from the file or at head
// office; a later file of the store, in the same run, only what moved since.
// A short list is looked up at head office by number, a long one compared
// with every member head office holds: both write the same.
void member_merge::whole_member_list(int count) {
    if (!open_members()) return;
    const std::string chain =
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(count - 1) +
        ") SELECT 'M' || "
        "CAST(1000 + i AS VARCHAR(10)), 'C' || CAST(1000 + i AS VARCHAR(10)), '会员', CASE WHEN i % 2 = 0 "
        "THEN "
        "'001' ELSE '002' END, '139' || CAST(i AS VARCHAR(10)), 'P-' || CAST(i AS VARCHAR(10)), i % 4, 0 "
        "FROM n";
    exec("DELETE FROM hy_member");
    exec(
        "INSERT INTO hy_member (no, cardno, name, ckdm, mobile1, password, yfen, ljxf, jfen, wfen, mtype) "
        "SELECT "
        "*, 100, 100, '普通会员' FROM (" +
        chain + ") AS m");
    exec("UPDATE hy_member SET wfen = jfen - yfen");
    snapshot_made("S1");
    exec(
        "INSERT INTO hy_dnjf (jsbh, no, yfen, ljxf) SELECT 'S1', no, yfen, 0 FROM hy_member WHERE yfen <> 0");
    exec("CREATE TABLE member_writes (no VARCHAR(30))");
    trigger("note_writes", "AFTER UPDATE", "hy_member", "INSERT INTO member_writes (no) VALUES (NEW.no)");
    const auto file = [&](const std::string& name, const std::string& scsj, int redeemed, const char* order) {
        return upload(
            name, {"hy_member"},
            {"INSERT INTO hy_member (no, cardno, name, ckdm, mobile1, password, yfen, ljxf) " + chain + order,
             "UPDATE hy_member SET yfen = yfen + " + std::to_string(redeemed) + " WHERE no = 'M1001'",
             "UPDATE hy_member SET mobile1 = '13700000000' WHERE no = 'M1002'",
             "UPDATE hy_member SET zhgmrq = '20261217', zhxfje = 60, zhdgy = '王五' WHERE no = 'M1003'",
             "UPDATE hy_member SET password = 'S-new' WHERE no = 'M1004'"},
            {.scsj = scsj, .counted_from = "S1"});
    };
    const auto written = [&] {
        const std::string w = lines("SELECT no FROM member_writes ORDER BY no");
        exec("DELETE FROM member_writes");
        return w;
    };
    // Later that day, in the same run: M1001 redeemed 3 more; the rest as
    // before, the file listing its members the other way round.
    const std::vector<std::string> files = {
        file("001_SALE20261217.cdb", "180000", 5, ""),
        file("001_SALE20261217_new.cdb", "200000", 8, " ORDER BY 1 DESC")};
    EXPECT_EQ(import(files,
                     [&](std::size_t) {
                         EXPECT_EQ(written(), "M1001|\nM1002|\nM1003|\nM1004|\n");
                         EXPECT_EQ(
                             lines("SELECT no, yfen, wfen, mobile1, zhgmrq, zhxfje, password FROM hy_member "
                                   "WHERE no IN ('M1001', 'M1002', 'M1003', 'M1004') ORDER BY no"),
                             "M1001|6.00|94.00|1391|null|null|P-1|\nM1002|2.00|98.00|13700000000|null|null|"
                             "P-2|\nM1003|3.00|97.00|1393|20261217|60.00|P-3|\nM1004|0.00|100.00|1394|null|"
                             "null|S-new|\n");
                     }),
              (std::vector<result>{result::imported, result::imported}));
    EXPECT_EQ(written(), "M1001|\n");
    EXPECT_EQ(lines("SELECT yfen, wfen FROM hy_member WHERE no = 'M1001'"), "9.00|91.00|\n");
}

TEST_P(member_merge, a_short_whole_member_list_writes_only_what_it_changes) {
    whole_member_list(300);
}

TEST_P(member_merge, a_long_whole_member_list_writes_only_what_it_changes) {
    whole_member_list(2500);
}

// A run of three files: store 001's first, store 002's second, and a third
// that carries neither table. A changed password goes in with its file's
// table, in that table's unit of work, so that a password is in exactly when
// its table is; a later file decides between stores; blanks do not count; a
// user's password comes only from the user's own store; a password never
// goes to the other table.
TEST_P(member_merge, passwords_go_in_with_their_files_table) {
    if (!open_members()) return;
    const std::string a = upload("001_SALE20261217.cdb", {"hy_member", "sys_user"},
                                 {uploaded("M0001", "'刘一'", "001", "0", "0", "NULL", "'S-m1a'"),
                                  uploaded("M0002", "'陈二'", "001", "0", "0", "NULL", "'  H-m2 '"),
                                  uploaded("M0003", "'黄三'", "002", "0", "0", "NULL", "'S-m3a'"),
                                  uploaded("M9999", "'新会员'", "001", "0", "0", "NULL", "'S-new'"),
                                  user("zhangsan", " S-zs ", "001"), user("WANGWU", " H-wangwu  ", "001"),
                                  user("admin", "S-forged", "001"), user("newuser", "S-new", "001")});
    upload_marker store2;
    store2.ckdm = "002";
    const std::string b =
        upload("002_SALE20261217.cdb", {"hy_member", "sys_user"},
               {uploaded("M0003", "'黄三'", "002", "0", "0", "NULL", "'S-m3b'"), user("lisi", "S-ls", "002"),
                user("zhangsan", "S-forged", "002"), user("Zhaoliu", "S-zl", "002")},
               store2);
    store2.scsj = "200000";
    const std::string c = upload("002_SALE20261217b.cdb", {"hy_xfmx"}, {}, store2);
    const texts after_each = {
        "M0001|S-m1a|\nM0002|H-m2|\nM0003|S-m3a|\nM0004|null|\nM0005|null|\nM0009|null|\nzhangsan|H-mzs|\n"
        "admin|H-admin|\nlisi|H-lisi|\nwangwu|H-wangwu|\nzhangsan|S-zs|\nzhaoliu|H-zhaoliu|\n",
        "M0001|S-m1a|\nM0002|H-m2|\nM0003|S-m3b|\nM0004|null|\nM0005|null|\nM0009|null|\nzhangsan|H-mzs|\n"
        "admin|H-admin|\nlisi|S-ls|\nwangwu|H-wangwu|\nzhangsan|S-zs|\nzhaoliu|S-zl|\n"};
    EXPECT_EQ(
        import({a, b, c}, [&](std::size_t done) { EXPECT_EQ(passwords(), after_each[done - 1]) << done; }),
        (std::vector<result>{result::imported, result::imported, result::imported}));
    EXPECT_EQ(passwords(), after_each[1]);
    EXPECT_EQ(count("sys_user WHERE username = 'newuser'"), 0);
    EXPECT_EQ(count("hy_member WHERE no = 'M9999'"), 0);

    // A refused write of the users: that table waits, with its passwords,
    // while the members' go in; the next import takes the users.
    exec("UPDATE sys_user SET password = 'H-changed' WHERE username = 'lisi'");
    exec("UPDATE hy_member SET password = 'H-changed' WHERE no = 'M0003'");
    trigger("refuse_users", "BEFORE UPDATE", "sys_user", "RAISE");
    const std::string d = upload(
        "002_SALE20261218.cdb", {"hy_member", "sys_user"},
        {uploaded("M0003", "'黄三'", "002", "0", "0", "NULL", "'S-m3d'"), user("lisi", "S-ls-d", "002")},
        {.ckdm = "002", .scrq = "20261218"});
    ui.expect_message("refused").starting();
    ui.expect_message("用户数据库更新失败!!!");
    EXPECT_EQ(import({d}), std::vector<result>{result::incomplete});
    EXPECT_EQ(lines("SELECT password FROM sys_user WHERE username = 'lisi'"), "H-changed|\n");
    EXPECT_EQ(lines("SELECT password FROM hy_member WHERE no = 'M0003'"), "S-m3d|\n");
    EXPECT_EQ(notes, texts{rt::lower(d) + "：sys_user表没有导入（用户数据库更新失败!!!）"});
    drop("refuse_users", "sys_user");
    EXPECT_EQ(import({d}), std::vector<result>{result::imported});
    EXPECT_EQ(lines("SELECT password FROM sys_user WHERE username = 'lisi'"), "S-ls-d|\n");
}

INSTANTIATE_TEST_SUITE_P(engines, member_merge, testing::Values(backend::sqlite, backend::postgresql));

}  // namespace
}  // namespace hqlink_test
