/*
 * Builds the set of public keys that a received file's signature may match, and tells which store
 * a matching key belongs to. One builder loads the stores' keys from the database and adds the
 * site's own; the other takes head office's key from a file. A source that cannot be read still
 * gives an object, with the reason in `unusable`, so a caller has to look there as well as at
 * find().
 */
#include "modules/base/exchange/file_signers.hpp"

#include <vector>

#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"

namespace base {

void file_signers::add(const std::string& key, const std::string& store) {
    if (!key.empty()) stores_[key] = store;
}

void file_signers::add_own(const std::string& folder) {
    std::string error;
    if (const auto key = services::site_public_key(folder, error)) own_ = *key;
}

std::optional<file_signers::signer> file_signers::find(const std::string& key) const {
    // The own key goes first, so a key also registered for a store is reported as own, with an
    // empty store.
    if (!own_.empty() && key == own_) return signer{"", true};
    const auto at = stores_.find(key);
    if (at == stores_.end()) return std::nullopt;
    return signer{at->second, false};
}

file_signers registered_signers(rt::db::transaction& t, services::signed_kind kind,
                                const std::string& folder) {
    file_signers s(kind);
    s.add_own(folder);
    auto cur = t.open_cursor("SELECT ckdm, pubkey FROM sys_upsign ORDER BY ckdm", {});
    if (cur)
        while (cur->fetch()) s.add(rt::trim(cur->get(1).string_or()), rt::trim(cur->get(0).string_or()));
    // Keys read before a failed fetch stay in the set; `unusable` is what marks it incomplete.
    if (!cur || t.sqlcode < 0) s.unusable = "总部登记的签名密钥不能读取：" + t.sqlerrtext;
    t.rollback();
    return s;
}

file_signers head_office_signer(const std::string& folder) {
    file_signers s(services::signed_kind::snapshot);
    const std::string path = folder + "/" + std::string(services::head_office_key_name);
    std::string why;
    const auto k = services::read_public_key_file(path, why);
    if (k)
        s.add(k->key, k->store);
    else
        s.unusable = "本店没有总部的签名公钥，不能确认总部数据是总部下发的：" + why +
                     "\n请把总部安装时生成的" + std::string(services::head_office_key_name) +
                     "复制到程序文件夹" + folder + "中。";
    s.unknown = [path](const std::string& file) {
        return "文件" + file + "的签名不是总部的签名密钥(" + path + ")，不能确认是总部下发的数据，不能导入。";
    };
    return s;
}

}  // namespace base
