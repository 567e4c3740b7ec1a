// The sender of an upload, checked at head office on both engines before
// anything of the file is opened: a store's files are taken only when the
// key head office registered for the store (when the store was set up)
// signed them. No key is taken from a file that comes: a store without a
// registered key is refused by name with what to do, a relabelled copy is
// refused however it is signed, and a store set up anew is refused until its
// new public key is registered, which replaces the old one.
#include "modules/base/exchange/site_keys.hpp"
#include "tests/hqlink/import/import_site.hpp"

namespace hqlink_test {
namespace {

class import_sender : public import_site {
  protected:
    // Store 001's day as its rows: a pickup note, a member's figures.
    static std::vector<std::string> day_of(const char* store, const char* note) {
        return {std::string("INSERT INTO kc_thgl (thdh, ckdm, amount) VALUES ('") + note + "', '" + store +
                    "', 5)",
                std::string(
                    "INSERT INTO hy_member (no, cardno, name, ckdm, yfen, ljxf) VALUES ('M0001', 'C0001', "
                    "'刘一', '") +
                    store + "', 23, 5000)"};
    }
    // A refused file is recorded as refused, and changes nothing else.
    std::string everything() { return dump(*other_, {"sys_upjj"}); }
    std::string refusal(const std::string& file, const std::string& why) {
        return rt::lower(file) + "上传文件错误!!!\n" + why;
    }
    // The store's public key file, as its set-up writes it, registered at
    // head office as `sitekey register` does; "" or why not.
    std::string register_public_key(const std::string& ckdm, const std::string& name = "新店") {
        std::string replaced;
        return base::register_store_key(*other_, {ckdm, name, test_keys::site_key(store_keys(ckdm))},
                                        ckdm + ".pub", replaced);
    }
};

const std::vector<std::string> tables = {"kc_thgl", "hy_member"};

TEST_P(import_sender, only_files_the_stores_registered_key_signed_are_taken) {
    if (!open_import_site()) return;
    const std::string file = upload("001_SALE20261217.cdb", tables, day_of("001", "T1"));
    EXPECT_EQ(import({file}), std::vector<result>{result::imported});
    const std::string before = everything();

    // The copy relabelled as 002's: unsigned, with 001's signature of the
    // original beside it, signed by store 001's own key.
    const std::string copy = "002_SALE20261217.cdb";
    struct relabelled {
        const char* how;
        std::function<void(const std::string&)> sign;
        std::string why;
    };
    for (const relabelled& r : {
             relabelled{"unsigned", [&](const std::string& f) { sign(f, ""); },
                        "文件" + copy + "不能确认是谁发出的：没有签名文件" + copy + ".sig。"},
             relabelled{"the original's signature",
                        [&](const std::string& f) { fs::copy_file(file + ".sig", f + ".sig"); },
                        "文件" + copy + "不能确认是谁发出的：签名文件" + copy +
                            ".sig是文件001_SALE20261217.cdb的签名，不是文件" + copy + "的签名。"},
             relabelled{"signed by store 001", [&](const std::string& f) { sign(f, "001"); },
                        "文件的签名是001店的密钥，不是002店的上传文件。"},
         }) {
        SCOPED_TRACE(r.how);
        const std::string forged =
            upload(copy, tables, day_of("002", "T1"), {.ckdm = "002", .scsj = "190000", .signed_by = ""});
        r.sign(forged);
        ui.expect_message(refusal(forged, r.why));
        EXPECT_EQ(import({forged}), std::vector<result>{result::refused});
        EXPECT_EQ(everything(), before);
    }
    // A file named for store 001 and marked for 002, signed by 001.
    const std::string mislabelled =
        upload("001_SALE20261217_new.cdb", tables, day_of("002", "T9"), {.ckdm = "002", .signed_by = "001"});
    ui.expect_message(refusal(mislabelled, "文件名与文件中的店号002不符。"));
    EXPECT_EQ(import({mislabelled}), std::vector<result>{result::refused});
    EXPECT_EQ(everything(), before);

    // Store 001's own later file of the day is taken.
    EXPECT_EQ(import({upload("001_SALE20261217_new.cdb", tables, day_of("001", "T2"), {.scsj = "200000"})}),
              std::vector<result>{result::imported});
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T2'"), 1);
}

// A store that head office has not registered yet (a new store, or one
// closed and opened again) cannot be taken over by whoever sends first: its
// file, whatever key signed it, is refused by name with what to do, and no
// key is recorded; once head office registers the store's public key its
// files go in.
TEST_P(import_sender, a_store_without_a_registered_key_is_refused_by_name) {
    if (!open_import_site([](rt::db::transaction& tx) {
            ASSERT_EQ(tx.execute("INSERT INTO kc_cku (ckdm, ckmc, iszd) VALUES ('003', '三店', 1)"), 0)
                << tx.sqlerrtext;
        }))
        return;
    const std::string before = everything();
    const std::string file = upload("003_SALE20261217.cdb", tables, day_of("003", "T3"), {.ckdm = "003"});
    ui.expect_message(refusal(file,
                              "总部没有登记003店的签名密钥，不能确认是该店的上传文件。\n"
                              "请把该店安装时生成的签名公钥文件(003.pub)带到总部，在总部的程序文件夹中登记："
                              "sitekey register 003.pub，再导入它的上传文件。"));
    EXPECT_EQ(import({file}), std::vector<result>{result::refused});
    EXPECT_EQ(everything(), before);  // M0001's figures untouched, no key recorded
    EXPECT_EQ(count("sys_upsign WHERE ckdm = '003'"), 0);

    EXPECT_EQ(register_public_key("003"), "");
    EXPECT_EQ(import({file}), std::vector<result>{result::imported});
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T3'"), 1);
}

// A store set up anew signs with a new key: its files are refused by name
// until head office registers the new public key; taking the old key away
// opens no door, and the new key replaces the old, which signs nothing then.
TEST_P(import_sender, a_stores_key_is_replaced_only_by_registering_its_new_one) {
    if (!open_import_site()) return;
    const std::string old_file =
        upload("001_SALE20261216.cdb", {"kc_thgl"}, {"INSERT INTO kc_thgl (thdh, ckdm) VALUES ('T1', '001')"},
               {.scrq = "20261216"});
    const std::string day = query("SELECT jlrq FROM sys_upsign WHERE ckdm = '001'").string_or();
    fs::rename(store_keys("001"), store_keys("001") + ".old");  // the store set up anew
    const std::string file = upload("001_SALE20261217.cdb", {"kc_thgl"},
                                    {"INSERT INTO kc_thgl (thdh, ckdm) VALUES ('T2', '001')"});
    ui.expect_message(
        refusal(file, "文件的签名不是总部登记的001店的密钥(" + day +
                          "登记)，不能确认是该店的上传文件。\n如果该店重新安装了软件，生成了新的签名密钥，"
                          "请把该店安装时生成的签名公钥文件(001.pub)带到总部，在总部的程序文件夹中登记："
                          "sitekey register 001.pub，登记的新密钥代替旧的。"));
    EXPECT_EQ(import({file}), std::vector<result>{result::refused});
    exec("DELETE FROM sys_upsign WHERE ckdm = '001'");
    ui.expect_message("").starting();
    EXPECT_EQ(import({file}), std::vector<result>{result::refused});
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T2'"), 0);
    EXPECT_EQ(count("sys_upsign WHERE ckdm = '001'"), 0);

    EXPECT_EQ(register_public_key("001", "岚川服饰一店"), "");
    EXPECT_EQ(import({file}), std::vector<result>{result::imported});
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T2'"), 1);
    ui.expect_message("").starting();
    EXPECT_EQ(import({old_file}), std::vector<result>{result::refused});
    EXPECT_EQ(count("kc_thgl WHERE thdh = 'T1'"), 0);
}

// Head office's register: a store's key goes in with the store's row when
// head office has none, replaces the store's earlier key, and is refused for
// head office's own code and for a key another store holds.
TEST_P(import_sender, head_office_registers_a_stores_key_by_its_public_key_file) {
    if (!open_import_site()) return;
    EXPECT_EQ(register_public_key("004", "四店"), "");
    EXPECT_EQ(query("SELECT ckmc FROM kc_cku WHERE ckdm = '004' AND iszd = 1").string_or(), "四店");
    EXPECT_EQ(query("SELECT wjm FROM sys_upsign WHERE ckdm = '004'").string_or(), "004.pub");
    std::string replaced;
    EXPECT_EQ(base::register_store_key(*other_, {"004", "四店", test_keys::site_key(store_keys("005"))},
                                       "004.pub", replaced),
              "");
    EXPECT_FALSE(replaced.empty());
    EXPECT_EQ(query("SELECT pubkey FROM sys_upsign WHERE ckdm = '004'").string_or(),
              test_keys::site_key(store_keys("005")));
    EXPECT_EQ(base::register_store_key(*other_, {"000", "总部", test_keys::site_key(store_keys("007"))},
                                       "000.pub", replaced),
              "store 000 is this site's own code (head office's), not a store's");
    EXPECT_EQ(
        base::register_store_key(*other_, {"006", "六店", test_keys::site_key(store_keys("001"))}, "006.pub",
                                 replaced),
        "this key is registered as store 001's already: was store 006's program folder copied from that "
        "store's? Delete the copied upload.key there and make the store's own (sitekey make)");
    EXPECT_EQ(count("kc_cku WHERE ckdm = '006'"), 0);
}

INSTANTIATE_TEST_SUITE_P(engines, import_sender, testing::Values(backend::sqlite, backend::postgresql));

}  // namespace
}  // namespace hqlink_test
