/*
 * Ends the handling of a received file, by refusal or by success, and compares its senders with
 * its signer. Both endings disconnect the exchange connection before the work database is written
 * back or erased, because those steps need it closed.
 */
#include "modules/base/exchange/received_import.hpp"

#include "modules/base/exchange/import_record.hpp"
#include "modules/base/functions/script_helpers.hpp"
#include "modules/base/main/w_stat.hpp"
#include "runtime/core/text.hpp"
#include "runtime/ui/app.hpp"

namespace base {

void received_refused(exchange_file& file, rt::db::transaction& sqlca1, const std::string& text) {
    sqlca1.disconnect();
    gf_close_stat();
    rt::ui::message_box(box_title(), text);
    file.erase_work();
}

std::string received_signer_refusal(const exchange_file& file, const std::vector<std::string>& senders) {
    if (file.signed_by_own()) return {};
    // Store codes as the record of imports compares them.
    for (const std::string& sender : senders)
        if (import_record_key(rt::value(sender)) != import_record_key(rt::value(file.signer())))
            return "文件是" + file.signer() + "店签名的，但文件中的单据是" + rt::trim_typed_blanks(sender) +
                   "店调出的，不能确认是调出店发出的文件，不能导入。";
    return {};
}

void received_done(exchange_file& file, rt::db::transaction& sqlca1) {
    exchange_file::set_imported(sqlca1);
    sqlca1.disconnect();
    if (!file.write_back()) {
        const std::string& why = file.error();
        // The heading is added only when error() does not already begin with it, so it never shows
        // twice.
        rt::ui::message_box(box_title(),
                            why.rfind("文件复制失败!!!", 0) == 0 ? why : "文件复制失败!!!\n" + why);
    }
    file.erase_work();
}

}  // namespace base
