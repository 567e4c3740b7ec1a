#include "modules/hqlink/import/driver/sender_key.hpp"

#include <filesystem>
#include <vector>

#include "runtime/core/clock.hpp"
#include "runtime/core/files.hpp"
#include "runtime/core/text.hpp"
#include "runtime/db/transaction.hpp"
#include "services/upload_signature.hpp"

namespace hqlink {

namespace {

// A signature file is two short lines; anything much longer is none.
constexpr std::int64_t longest_signature = 4096;

}  // namespace

std::string check_sender_key(rt::db::transaction& sqlca, const std::string& file, const std::string& ckdm) {
    const std::string path = rt::native_path(rt::trim(file));
    const std::string sig_path = path + std::string(services::signature_suffix);
    const std::string sig_name = std::filesystem::path(sig_path).filename().string();
    const std::int64_t length = rt::file_length(sig_path);
    const auto text = length > 0 && length <= longest_signature ? rt::read_file(sig_path) : std::nullopt;
    if (!text) return "没有签名文件" + sig_name + "，不能确认是" + ckdm + "店的上传文件。";
    std::string why;
    const auto signer = services::upload_signer(*text, path, why);
    if (!signer) return "签名文件" + sig_name + "：" + why;

    for (int attempt = 0; attempt < 2; ++attempt) {
        std::vector<rt::value> row;
        const long rc = sqlca.select_into("SELECT pubkey FROM sys_upsign WHERE ckdm = ?", {ckdm}, row);
        if (rc == -1) {
            const std::string error = sqlca.sqlerrtext;
            sqlca.rollback();
            return "总部登记的签名密钥不能读取：" + error;
        }
        if (rc == 0) {
            sqlca.rollback();
            if (rt::trim(row[0].string_or()) == *signer) return {};
            return "文件的签名不是总部登记的" + ckdm + "店的密钥，不能确认是该店的上传文件。\n" +
                   "如果该店重新安装了软件，请总部重新登记该店的签名密钥。";
        }
        // The store's first signed file: its key is recorded, unless another
        // store signs with it.
        if (sqlca.select_into("SELECT ckdm FROM sys_upsign WHERE pubkey = ?", {*signer}, row) == 0) {
            sqlca.rollback();
            return "文件的签名是" + rt::trim(row[0].string_or()) + "店的密钥，不是" + ckdm + "店的上传文件。";
        }
        const rt::datetime now = rt::current_datetime();
        if (sqlca.execute("INSERT INTO sys_upsign (ckdm, pubkey, jlrq, jlsj, wjm) VALUES (?, ?, ?, ?, ?)",
                          {ckdm, *signer, now.date.yyyymmdd(), now.time.hhmmss(),
                           std::filesystem::path(path).filename().string()}) == 0 &&
            sqlca.commit() == 0)
            return {};
        const bool raced = sqlca.duplicate_key();
        const std::string error = sqlca.sqlerrtext;
        sqlca.rollback();
        // Another computer recorded the store's key meanwhile: compared with it.
        if (!raced) return "签名密钥登记失败：" + error;
    }
    return "签名密钥登记失败。";
}

}  // namespace hqlink
