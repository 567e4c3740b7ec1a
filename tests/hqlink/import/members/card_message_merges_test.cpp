// The merges of the stores' card top-ups, card spending and messages at head
// office, on both engines: what each row of an upload does to head office's
// rows and to the cards, a file imported twice changing nothing more, and a
// refused save rolled back whole with the merge's message.
#include "tests/hqlink/import/members/member_site.hpp"

namespace hqlink_test {
namespace {

// Writes hand-made store uploads, imports them and compares head office's rows and the card
// figures as text. A test first seeds known rows while the site opens, then builds the upload's
// rows with the free functions topup, spending or message, passes them through upload and import,
// and checks the result. The seeded figures matter to the sums, so the expected strings hold only
// for these starting balances. Two checks lean on a full snapshot from everything(): a copy
// imported again must leave it as it was, and so must an import refused by a trigger.
class card_message_merges : public member_site {
  protected:
    // The cards: C0001 balance 50 and top-ups 300, C0002 neither, C0003
    // balance 100; `more` runs after.
    bool open_cards(const std::function<void(rt::db::transaction&)>& more = {}) {
        // The seeding lambda returns void because ASSERT_EQ needs that; a failed statement leaves
        // only the lambda, so `more` is then not run.
        return open_import_site([&](rt::db::transaction& tx) {
            for (const char* sql : {"UPDATE hy_member SET balance = 50, ljcz = 300 WHERE cardno = 'C0001'",
                                    "UPDATE hy_member SET balance = NULL, ljcz = NULL WHERE cardno = 'C0002'",
                                    "UPDATE hy_member SET balance = 100, ljcz = 0 WHERE cardno = 'C0003'"})
                ASSERT_EQ(tx.execute(sql), 0) << tx.sqlerrtext;
            if (more) more(tx);
        });
    }
    // Cuts the one value out of the "value|" line that lines() builds. A NULL column reads as the
    // word null, so it can be told from 0.00; a card that does not exist gives an empty string.
    std::string card(const char* cardno, const char* column) {
        const std::string v =
            lines(std::string("SELECT ") + column + " FROM hy_member WHERE cardno = ?", {cardno});
        return v.substr(0, v.find('|'));
    }
    // One "balance/ljcz" pair for each of the three cards, in card order, so that a single
    // comparison shows both what moved and what stayed.
    std::string cards() {
        return card("C0001", "balance") + "/" + card("C0001", "ljcz") + " " + card("C0002", "balance") + "/" +
               card("C0002", "ljcz") + " " + card("C0003", "balance") + "/" + card("C0003", "ljcz");
    }
    // The file imported again as an unmarked copy: nothing more changes.
    void import_again(const std::string& name, const std::vector<std::string>& tables,
                      const std::vector<std::string>& rows, const std::string& tables_before) {
        // The snapshot was taken by the caller while it evaluated the arguments, before this
        // second import runs. Without that order the comparison below would hold whatever the
        // import did.
        const std::string copy = upload(name, tables, rows);
        EXPECT_EQ(import({copy}), std::vector<result>{result::already});
        EXPECT_EQ(everything(), tables_before);
    }
    // Reads the three merged tables whole, not just the rows a test wrote, so a stray change to
    // any other row of them shows too. The ORDER BY on the key keeps two snapshots comparable.
    std::string everything() {
        return cards() + "\n" + lines("SELECT * FROM hy_czlog ORDER BY czbh") +
               lines("SELECT * FROM hy_xfmx ORDER BY mxbh") + lines("SELECT * FROM sys_message ORDER BY bh");
    }
};

// cardno and money go into the statement as raw SQL, so the caller brings the quotes itself and
// can pass NULL; czbh is quoted here and can only be text, perhaps empty or padded.
std::string topup(const char* czbh, const char* cardno, const char* money) {
    return std::string(
               "INSERT INTO hy_czlog (czbh, czlb, cardno, name, money, czrq, czsj, ckdm, pos, czy) VALUES "
               "('") +
           czbh + "', '充值', " + cardno + ", '刘一', " + money +
           ", '20261217', '101500', '001', '01', '张三')";
}

// New top-ups raise their cards; a known one whose amount changed moves its
// card by the difference; the same number twice ends posted as the row kept.
TEST_P(card_message_merges, top_ups_raise_their_cards_once) {
    // CZKNOWN counts as posted already: its 40 is part of the balance of 50 set by open_cards, so
    // only a change of its amount may move the card.
    if (!open_cards([](rt::db::transaction& tx) {
            ASSERT_EQ(tx.execute("INSERT INTO hy_czlog (czbh, cardno, money, ckdm, czrq) VALUES "
                                 "('CZKNOWN', 'C0001', 40, '001', '20261216')"),
                      0)
                << tx.sqlerrtext;
        }))
        return;
    // The odd rows are a padded card number, a missing amount, one number twice with a trailing
    // blank, a card nobody has, an empty number and no card at all.
    const std::vector<std::string> rows = {
        topup("CZ01", "'C0001'", "100"), topup("CZ02", "' C0002 '", "NULL"),
        topup("CZ03", "'C0003'", "10"),  topup("CZ03 ", "'C0003'", "30"),
        topup("CZ04", "'C9999'", "5"),   topup("CZKNOWN", "'C0001'", "60"),
        topup("", "'C0001'", "1000"),    topup("CZ05", "'C0001'", "25"),
        topup("CZ06", "NULL", "7")};
    EXPECT_EQ(import({upload("001_SALE20261217.cdb", {"hy_czlog"}, rows)}),
              std::vector<result>{result::imported});
    // C0001: 100 + 25 new, 40 -> 60 known; C0002: figures missing become 0.
    EXPECT_EQ(cards(), "195.00/445.00 0.00/0.00 130.00/30.00");
    // The IS NULL test is needed because NULL <> 'V0001' is not true in SQL and would hide CZ06.
    // Rows without a matching card are kept, card numbers stay padded as sent, and CZKNOWN now
    // carries the upload's czy as well as its amount.
    EXPECT_EQ(
        lines("SELECT czbh, cardno, money, czy FROM hy_czlog WHERE cardno IS NULL OR cardno <> 'V0001' ORDER "
              "BY czbh"),
        "CZ01|C0001|100.00|张三|\nCZ02| C0002 |null|张三|\nCZ03|C0003|30.00|张三|\nCZ04|C9999|5.00|张三|\n"
        "CZ05|C0001|25.00|张三|\nCZ06|null|7.00|张三|\nCZKNOWN|C0001|60.00|张三|\n");
    import_again("001_SALE20261217.db", {"hy_czlog"}, rows, everything());
}

// As in topup, cardno and money are raw SQL; here X5 passes '' for an empty card number, which is
// not the same as NULL.
std::string spending(const char* mxbh, const char* cardno, const char* money) {
    return std::string(
               "INSERT INTO hy_xfmx (mxbh, xflb, no, cardno, xsrq, xssj, xsbh, money, ckdm, pos) VALUES ('") +
           mxbh + "', '消费', 'M0001', " + cardno + ", '20261217', '101500', 'XS01', " + money +
           ", '001', '01')";
}

// New spending lowers its card, below 0 if need be; a known spending keeps
// its first values and moves nothing.
TEST_P(card_message_merges, spending_lowers_its_card_once) {
    if (!open_cards([](rt::db::transaction& tx) {
            ASSERT_EQ(tx.execute("INSERT INTO hy_xfmx (mxbh, cardno, money, ckdm, xsrq) VALUES "
                                 "('XK', 'C0001', 10, '001', '20261216')"),
                      0)
                << tx.sqlerrtext;
        }))
        return;
    // X4 comes twice, the second time with a leading blank and another amount, to show that the
    // first one wins here, where a repeated top-up takes the last.
    const std::vector<std::string> rows = {
        spending("X1", "'C0003'", "30"), spending("X2", "'C0001'", "80"), spending("X3", "' C0002 '", "15"),
        spending("XK", "'C0001'", "99"), spending("X4", "'C0003'", "5"),  spending(" X4", "'C0003'", "50"),
        spending("X5", "''", "7"),       spending("", "'C0001'", "1000"), spending("X6", "'C0003'", "NULL")};
    EXPECT_EQ(import({upload("001_SALE20261217.cdb", {"hy_xfmx"}, rows)}),
              std::vector<result>{result::imported});
    // C0001: 50 - 80 = -30, with nothing for XK's 99. C0002: a missing balance counts as 0, so
    // -15. C0003: 100 - 30 - 5 = 65, X6 without an amount taking nothing. The second figure, ljcz,
    // does not move with spending, and C0002's stays null.
    EXPECT_EQ(cards(), "-30.00/300.00 -15.00/null 65.00/0.00");
    EXPECT_EQ(
        lines("SELECT mxbh, cardno, money FROM hy_xfmx WHERE cardno IS NULL OR cardno <> 'V0001' ORDER BY "
              "mxbh"),
        "X1|C0003|30.00|\nX2|C0001|80.00|\nX3| C0002 |15.00|\nX4|C0003|5.00|\nX5||7.00|\nX6|C0003|null|\n"
        "XK|C0001|10.00|\n");
    import_again("001_SALE20261217.db", {"hy_xfmx"}, rows, everything());
}

// A refused write of the cards takes back the rows written before it; the
// next import, the fault gone, takes the table whole.
TEST_P(card_message_merges, a_refused_card_write_rolls_back_the_table) {
    if (!open_cards()) return;
    // Both loop passes and the later refused insert are held against this one snapshot, so nothing
    // may pile up from one failed import to the next.
    const std::string before = everything();
    trigger("refuse_cards", "BEFORE UPDATE", "hy_member", "RAISE");
    struct table_case {
        const char* table;
        std::string row;
        const char* failure;
    };
    // The same refused UPDATE of hy_member is reported with a different text by each merge, so the
    // case carries the message along with its table.
    for (const table_case& c :
         {table_case{"hy_czlog", topup("CZ01", "'C0001'", "100"), "会员资料更新失败!!!"},
          table_case{"hy_xfmx", spending("X1", "'C0001'", "30"), "消费卡资料更新失败!!!"}}) {
        SCOPED_TRACE(c.table);
        // Two uploads of the store, one after the other.
        const std::string file =
            upload(std::string("001_SALE20261217_") + c.table + ".cdb", {c.table}, {c.row},
                   {.scsj = std::string(c.table) == "hy_czlog" ? "180001" : "180002"});
        ui.expect_message("refused").starting();
        ui.expect_message(c.failure);
        EXPECT_EQ(import({file}), std::vector<result>{result::incomplete});
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(notes, texts{rt::lower(file) + "：" + c.table + "表没有导入（" + c.failure + "）"});
    }
    // The card trigger has to go before the next one is set, or the import at the end could not
    // succeed.
    drop("refuse_cards", "hy_member");
    // Now the insert of the top-up rows is refused rather than the card update; the different
    // message expected below tells which of the two writes failed.
    trigger("refuse_rows", "BEFORE INSERT", "hy_czlog", "RAISE");
    // The first upload again.
    const std::string file =
        upload("001_SALE20261217.cdb", {"hy_czlog"}, {topup("CZ01", "'C0001'", "100")}, {.scsj = "180001"});
    ui.expect_message("refused").starting();
    ui.expect_message("消费卡充值记录更新失败!!!");
    EXPECT_EQ(import({file}), std::vector<result>{result::incomplete});
    EXPECT_EQ(everything(), before);
    drop("refuse_rows", "hy_czlog");
    // The very same file is accepted after its failure, so a refused table is not remembered as
    // imported. CZ01 was refused twice before this and is still posted once: 50 + 100 = 150.
    EXPECT_EQ(import({file}), std::vector<result>{result::imported});
    EXPECT_EQ(card("C0001", "balance"), "150.00");
}

// `reply` fills hfqx, hfrq and hfsj alike, so one date shows whether all three were taken over.
// hfzt is raw SQL and may be NULL.
std::string message(const char* bh, const char* hfzt, const char* reply, const char* tag = "ON") {
    return std::string(
               "INSERT INTO sys_message (bh, sjr, fjr, zt, nr, rq, sj, at, tag, zrr, sfhf, hfqx, hfzt, hfrq, "
               "hfsj, bz, obh) VALUES ('") +
           bh + "', 'lisi', 'zhangsan', '店里的主题', '店里的内容', '20261215', '090000', 3, '" + tag +
           "', '李四', 1, '" + reply + "', " + hfzt + ", '" + reply + "', '" + reply + "', '备注', 'OB')";
}

// New copies come in whole; a known copy moves only to answered, taking the
// reply fields, and keeps everything else.
TEST_P(card_message_merges, messages_add_new_copies_and_mark_answers) {
    // MK1 and MK3 start unanswered with no reply date or time; MK2 starts answered, with its own,
    // to show that an upload saying 0 does not undo an answer.
    if (!open_import_site([](rt::db::transaction& tx) {
            for (const char* bh : {"MK1", "MK2", "MK3"})
                ASSERT_EQ(
                    tx.execute(
                        "INSERT INTO sys_message (bh, sjr, fjr, zt, nr, tag, hfqx, hfzt, hfrq, hfsj) "
                        "VALUES (?, 'zhangsan', 'lisi', '总部的主题', '总部的内容', 'N', '20261220', ?, ?, "
                        "?)",
                        {bh, std::string(bh) == "MK2" ? 1L : 0L,
                         std::string(bh) == "MK2" ? rt::value("20261201") : rt::value(),
                         std::string(bh) == "MK2" ? rt::value("080000") : rt::value()}),
                    0)
                    << tx.sqlerrtext;
        }))
        return;
    // Counted after the seeding, so the three known copies are in it and only MN1 and MN2 may add
    // to it.
    const long others = count("sys_message");
    // MK3 arrives with 2 and with NULL, neither of which is the 1 that means answered. MN2 is new
    // and repeated within the same upload, the second time answered.
    const std::vector<std::string> rows = {
        message("MN1", "1", "20261217"),     message(" MK1 ", "1", "20261218"),
        message("MK2", "0", "20261219"),     message("MK3", "2", "20261219"),
        message("MK3 ", "NULL", "20261219"), message("MN2", "0", "20261217", "N"),
        message(" MN2", "1", "20261218"),    message("", "1", "20261218")};
    EXPECT_EQ(import({upload("001_SALE20261217.cdb", {"sys_message"}, rows)}),
              std::vector<result>{result::imported});
    EXPECT_EQ(count("sys_message"), others + 2);
    const auto fields = [this](const char* bh) {
        return lines(
            "SELECT bh, sjr, zt, nr, rq, at, tag, sfhf, hfqx, hfzt, hfrq, hfsj, bz, obh FROM sys_message "
            "WHERE bh = ?",
            {bh});
    };
    EXPECT_EQ(
        fields("MN1"),
        "MN1|lisi|店里的主题|店里的内容|20261215|3.00|ON|1.00|20261217|1.00|20261217|20261217|备注|OB|\n");
    // MK1 takes hfqx, hfzt, hfrq and hfsj from the upload, found despite the blanks around its
    // number. The receiver, subject, text and tag stay head office's, and rq and at stay null
    // although the upload has values for them.
    EXPECT_EQ(
        fields("MK1"),
        "MK1|zhangsan|总部的主题|总部的内容|null|null|N|null|20261218|1.00|20261218|20261218|null|null|\n");
    EXPECT_EQ(
        fields("MK2"),
        "MK2|zhangsan|总部的主题|总部的内容|null|null|N|null|20261220|1.00|20261201|080000|null|null|\n");
    EXPECT_EQ(fields("MK3"),
              "MK3|zhangsan|总部的主题|总部的内容|null|null|N|null|20261220|0.00|null|null|null|null|\n");
    // The second row of MN2 is handled like an answer to a known copy: its reply date 20261218 is
    // taken, while the tag N of the first row stays, although the second says ON.
    EXPECT_EQ(
        fields("MN2"),
        "MN2|lisi|店里的主题|店里的内容|20261215|3.00|N|1.00|20261218|1.00|20261218|20261218|备注|OB|\n");
    import_again("001_SALE20261217.db", {"sys_message"}, rows, everything());

    // A refused write adds nothing.
    trigger("refuse_messages", "BEFORE INSERT", "sys_message", "RAISE");
    upload_marker later;
    later.scsj = "200000";
    // Taken after the first import, so it holds the new copies and the answers; the refused upload
    // must leave those alone too.
    const std::string before = everything();
    ui.expect_message("refused").starting();
    ui.expect_message("沟通信息数据库更新失败!!!");
    EXPECT_EQ(import({upload("001_SALE20261218.cdb", {"sys_message"},
                             {message("MN3", "0", "20261218"), message("MK1", "1", "20261230")}, later)}),
              std::vector<result>{result::incomplete});
    EXPECT_EQ(everything(), before);
}

// Both engines are held to the same expected strings, down to the two decimals and the word null.
INSTANTIATE_TEST_SUITE_P(engines, card_message_merges, testing::Values(backend::sqlite, backend::postgresql));

}  // namespace
}  // namespace hqlink_test
