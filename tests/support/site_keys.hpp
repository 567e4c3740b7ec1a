// The sites' keys in the tests, as the set-up makes them (mksite): a site's
// signing key in its program folder, a file signed by it beside the file,
// the key registered for a store at head office (sys_upsign), head office's
// public key in a store's folder (hq.pub).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "modules/base/exchange/exchange_file.hpp"
#include "modules/base/exchange/site_keys.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "runtime/db/transaction.hpp"
#include "services/file_signature.hpp"

namespace test_keys {

using services::signed_kind;

// The public key of the site key of `folder`, made there when it has none.
inline std::string site_key(const std::string& folder) {
    std::filesystem::create_directories(folder);
    bool made = false;
    std::string error;
    const auto key = services::make_site_key(folder, made, error);
    EXPECT_TRUE(key) << error;
    return key.value_or("");
}

// `file` signed beside it (<file>.sig) by the site key of `folder`.
inline void sign(const std::string& file, const std::string& folder, signed_kind kind) {
    site_key(folder);
    std::string error;
    const auto text = services::sign_file(folder, kind, file, error);
    ASSERT_TRUE(text) << error;
    ASSERT_TRUE(rt::write_file(file + std::string(services::signature_suffix), *text));
}

// The key of `folder` registered as store ckdm's in t's database, as head
// office registers it (and as the snapshot carries it to the stores).
inline void register_key(rt::db::transaction& t, const std::string& ckdm, const std::string& folder) {
    const std::string key = site_key(folder);
    const rt::datetime now = rt::current_datetime();
    ASSERT_EQ(t.execute("DELETE FROM sys_upsign WHERE ckdm = ?", {ckdm}), 0) << t.sqlerrtext;
    ASSERT_EQ(t.execute("INSERT INTO sys_upsign (ckdm, pubkey, jlrq, jlsj, wjm) VALUES (?, ?, ?, ?, ?)",
                        {ckdm, key, now.date.yyyymmdd(), now.time.hhmmss(), ckdm + ".pub"}),
              0)
        << t.sqlerrtext;
    if (!t.autocommit) {
        ASSERT_EQ(t.commit(), 0) << t.sqlerrtext;
    }
}

// Head office's public key (the site key of `head_office`) as hq.pub of the
// store's folder.
inline void give_head_office_key(const std::string& head_office, const std::string& store) {
    const std::string key = site_key(head_office);
    ASSERT_TRUE(rt::write_file(store + "/" + std::string(services::head_office_key_name),
                               services::public_key_text({"000", "总部", key})));
}

// Who signed what the tests hand a reader: the site's own key of `folder`,
// and the stores' keys of the folders given.
inline base::file_signers signers(signed_kind kind, const std::string& folder,
                                  const std::vector<std::pair<std::string, std::string>>& stores = {}) {
    base::file_signers s(kind);
    s.add_own(folder);
    for (const auto& [store, keys] : stores) s.add(site_key(keys), store);
    return s;
}

// As every reader takes a file: its signature checked, then the file brought in.
inline bool take(base::exchange_file& x, const std::string& path, const base::file_signers& who,
                 const base::exchange_layout& layout, std::uint64_t bound) {
    return x.check_signature(path, who) && x.fill_from_received(path, layout, bound);
}

}  // namespace test_keys
