/*
 * Decides whether an upload's signature and its file name point to the same store. The signature
 * is checked first against the registered keys, since signed_by_own() and signer() are asked about
 * its result; only then is the name compared with the signer. An empty string lets the file
 * through, and other text is the reason shown to the user.
 */
#include "modules/hqlink/import/driver/sender_key.hpp"

#include <filesystem>
#include <vector>

#include "modules/base/exchange/exchange_file.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"

namespace hqlink {

namespace {

// The store a file's name gives: the part before "_sale".
std::string named_store(const std::string& name) {
    // The search ignores case but the part is cut from the name as given: "S01_SALE20240131.db"
    // gives "S01". A name without "_sale", or beginning with it, gives "".
    const std::size_t at = rt::lower(name).find("_sale");
    return at == std::string::npos ? std::string() : name.substr(0, at);
}

// What head office is told of a file signed by a key it has not registered.
std::string unknown_key(rt::db::transaction& sqlca, const std::string& name) {
    const std::string store = named_store(name);
    if (store.empty())
        return "文件" + name + "的签名密钥不是总部登记的任何店的密钥，文件名也不是分店的上传文件名。";
    const std::string what = "请把该店安装时生成的签名公钥文件(" + store +
                             ".pub)带到总部，在总部的程序文件夹中登记：sitekey register " + store + ".pub";
    std::vector<rt::value> row;
    const long rc =
        sqlca.select_into("SELECT ckdm, jlrq FROM sys_upsign WHERE LOWER(ckdm) = ?", {rt::lower(store)}, row);
    // Ends the unit of work the read was made in; the message below needs only rc and the values
    // already in row.
    sqlca.rollback();
    if (rc != 0)
        return "总部没有登记" + store + "店的签名密钥，不能确认是该店的上传文件。\n" + what +
               "，再导入它的上传文件。";
    return "文件的签名不是总部登记的" + rt::trim(row[0].string_or()) + "店的密钥(" +
           rt::trim(row[1].string_or()) +
           "登记)，不能确认是该店的上传文件。\n如果该店重新安装了软件，生成了新的签名密钥，" + what +
           "，登记的新密钥代替旧的。";
}

}  // namespace

std::string check_upload_signature(base::exchange_file& x, rt::db::transaction& sqlca,
                                   const std::string& file) {
    base::file_signers signers = base::registered_signers(sqlca, services::signed_kind::upload, x.folder());
    signers.unknown = [&sqlca](const std::string& name) { return unknown_key(sqlca, name); };
    if (!x.check_signature(file, signers)) return x.error();
    if (x.signed_by_own()) return {};
    // Only the last part of the path counts, so a folder with "_sale" in its name is not taken for
    // the store.
    const std::string name = std::filesystem::path(rt::native_path(rt::trim(file))).filename().string();
    if (named_store(name).empty()) return "文件名" + name + "不是分店的上传文件名(店号_SALE日期)。";
    if (rt::lower(named_store(name)) != rt::lower(x.signer()))
        return "文件的签名是" + x.signer() + "店的密钥，不是" + named_store(name) + "店的上传文件。";
    return {};
}

}  // namespace hqlink
