// The sender of an upload, checked at head office on both engines: a store's
// files are taken only when the key head office recorded for the store with
// its first signed file signed them. A copy of store 001's upload relabelled
// as store 002's (the store code of the marker changed, the file named for
// 002) is refused by name and changes nothing, however it is signed; a
// store's own later files are taken; a store reinstalled with a new key is
// refused until head office resets the store's key.
#include "tests/hqlink/import/import_site.hpp"

namespace hqlink_test {
namespace {

class import_sender : public import_site {
  protected:
    // Store 001's day as its rows: a pickup note, a member's figures.
    static std::vector<std::string> day_of_001(const char* note) {
        return {std::string("INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('") + note + "', '001', 5)",
                "INSERT INTO hy_member (no, cardno, name, ckdm, yfen, ljxf) VALUES ('M0001', 'C0001', "
                "'刘一', '001', "
                "23, 198)",
                "INSERT INTO hy_member (no, cardno, name, ckdm, yfen, ljxf) VALUES ('M0003', 'C0003', "
                "'黄三', '002', "
                "30, 0)"};
    }
    // A refused file is recorded as refused, and changes nothing else.
    std::string everything() { return dump(*other_, {"sys_upjj"}); }
    std::string refusal(const std::string& file, const std::string& why) {
        return rt::lower(file) + "上传文件错误!!!\n" + why;
    }
};

const std::vector<std::string> tables = {"kc_thgl", "hy_member"};

TEST_P(import_sender, only_files_the_stores_recorded_key_signed_are_taken) {
    if (!open_import_site()) return;
    // Store 002 signs before anybody relabels: its key is recorded.
    EXPECT_EQ(import({upload("002_SALE20261216.cdb", {"kc_thgl"},
                             {"INSERT INTO kc_thgl (thdh, ckdm) VALUES ('T200', '002')"},
                             {.ckdm = "002", .scrq = "20261216"})}),
              std::vector<result>{result::imported});
    const std::string file = upload("001_SALE20261217.cdb", tables, day_of_001("T1"));
    EXPECT_EQ(import({file}), std::vector<result>{result::imported});
    EXPECT_EQ(query("SELECT COUNT(*) FROM sys_upsign WHERE ckdm IN ('001', '002')").long_or(), 2);
    const std::string before = everything();

    // The copy relabelled as 002's: unsigned, with 001's signature of the
    // original beside it, signed by store 001's own key.
    const std::string copy = "002_SALE20261217.cdb";
    struct relabelled {
        const char* how;
        std::function<void(const std::string&)> sign;
        std::string why;
    };
    const std::string key_of_002 =
        "文件的签名不是总部登记的002店的密钥，不能确认是该店的上传文件。\n"
        "如果该店重新安装了软件，请总部重新登记该店的签名密钥。";
    for (const relabelled& r : {
             relabelled{"unsigned", [&](const std::string& f) { sign(f, ""); },
                        "没有签名文件" + copy + ".sig，不能确认是002店的上传文件。"},
             relabelled{"the original's signature",
                        [&](const std::string& f) { fs::copy_file(file + ".sig", f + ".sig"); },
                        "签名文件" + copy + ".sig：签名与文件内容不符(文件在签名后被改动过)。"},
             relabelled{"signed by store 001", [&](const std::string& f) { sign(f, "001"); }, key_of_002},
         }) {
        SCOPED_TRACE(r.how);
        const std::string forged =
            upload(copy, tables, day_of_001("T1"), {.ckdm = "002", .scsj = "190000", .signed_by = ""});
        r.sign(forged);
        ui.expect_message(refusal(forged, r.why));
        EXPECT_EQ(import({forged}), std::vector<result>{result::refused});
        EXPECT_EQ(everything(), before);
    }

    // Store 001's own later file of the day is taken.
    EXPECT_EQ(import({upload("001_SALE20261217_new.cdb", tables, day_of_001("T2"), {.scsj = "200000"})}),
              std::vector<result>{result::imported});
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T2'"), 1);
}

// Before a store's first signed file, another store's key cannot stand for
// it: a file signed with a key head office holds for store 001 is not
// store 003's.
TEST_P(import_sender, a_key_of_one_store_does_not_sign_for_another) {
    if (!open_import_site([](rt::db::transaction& tx) {
            ASSERT_EQ(tx.execute("INSERT INTO kc_cku (ckdm, ckmc, iszd) VALUES ('003', '三店', 1)"), 0)
                << tx.sqlerrtext;
        }))
        return;
    EXPECT_EQ(import({upload("001_SALE20261217.cdb", {"kc_thgl"},
                             {"INSERT INTO kc_thgl (thdh, ckdm) VALUES ('T1', '001')"})}),
              std::vector<result>{result::imported});
    const std::string forged =
        upload("003_SALE20261217.cdb", {"kc_thgl"}, {"INSERT INTO kc_thgl (thdh, ckdm) VALUES ('T3', '003')"},
               {.ckdm = "003", .signed_by = "001"});
    ui.expect_message(refusal(forged, "文件的签名是001店的密钥，不是003店的上传文件。"));
    EXPECT_EQ(import({forged}), std::vector<result>{result::refused});
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T3'"), 0);
    EXPECT_EQ(count("sys_upsign WHERE ckdm = '003'"), 0);
}

// A store reinstalled signs with a new key: its files are refused by name
// until head office resets the store's key as the README says; the next
// signed file records the new key.
TEST_P(import_sender, a_stores_key_is_reset_by_head_office) {
    if (!open_import_site()) return;
    EXPECT_EQ(
        import({upload("001_SALE20261216.cdb", {"kc_thgl"},
                       {"INSERT INTO kc_thgl (thdh, ckdm) VALUES ('T1', '001')"}, {.scrq = "20261216"})}),
        std::vector<result>{result::imported});
    fs::remove_all(store_keys("001"));  // the store reinstalled
    const std::string file = upload("001_SALE20261217.cdb", {"kc_thgl"},
                                    {"INSERT INTO kc_thgl (thdh, ckdm) VALUES ('T2', '001')"});
    ui.expect_message(refusal(file,
                              "文件的签名不是总部登记的001店的密钥，不能确认是该店的上传文件。\n"
                              "如果该店重新安装了软件，请总部重新登记该店的签名密钥。"));
    EXPECT_EQ(import({file}), std::vector<result>{result::refused});
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T2'"), 0);

    exec("DELETE FROM sys_upsign WHERE ckdm = '001'");
    EXPECT_EQ(import({file}), std::vector<result>{result::imported});
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T2'"), 1);
    EXPECT_EQ(query("SELECT wjm FROM sys_upsign WHERE ckdm = '001'").string_or(), "001_SALE20261217.cdb");
}

INSTANTIATE_TEST_SUITE_P(engines, import_sender, testing::Values(backend::sqlite, backend::postgresql));

}  // namespace
}  // namespace hqlink_test
