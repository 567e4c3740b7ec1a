// The steps a page takes with a received transfer file (goods or gifts) once
// its work database is connected: the file's own checks through the page's
// import, the import, then the file marked imported and written back, with
// the texts the user is told. The import type gives check(store) and
// run(store, user, day), each with an outcome of imported, foreign_file,
// already_imported or failed.
#pragma once

#include <string>
#include <vector>

#include "modules/base/exchange/exchange_file.hpp"
#include "runtime/core/clock.hpp"
#include "runtime/db/transaction.hpp"
#include "services/globals.hpp"

namespace base {

inline constexpr const char* received_foreign_text = "文件错误，请检察是否是调入本店的数据文件。";
inline constexpr const char* received_again_text = "对不起，此文件已经导入，不能再导入!!!";
inline constexpr const char* received_failed_text = "导入失败!!!";

// A refusal: the file disconnected, the status window closed, `text` told,
// the work database erased.
void received_refused(exchange_file& file, rt::db::transaction& sqlca1, const std::string& text);
// Why the file's senders (the sending store of each document) are not the
// store whose key signed it; "" when they are (or the site's own key did).
std::string received_signer_refusal(const exchange_file& file, const std::vector<std::string>& senders);
// After the import: the file marked imported and disconnected, written back
// (a failure of that told, the import stands), the work database erased.
void received_done(exchange_file& file, rt::db::transaction& sqlca1);

// A file marked imported, or one the import's check finds foreign, imported
// before or unreadable, or one whose documents another store sends than the
// one that signed it (the import's senders()), is refused; otherwise the import runs (its own unit
// of work, committed or rolled back whole) and the file is marked and
// written back. True when imported.
template <class Import>
bool import_received(exchange_file& file, rt::db::transaction& sqlca1, Import& import) {
    using outcome = typename Import::outcome;
    auto refuse = [&](const std::string& text) {
        received_refused(file, sqlca1, text);
        return false;
    };
    if (exchange_file::imported(sqlca1)) return refuse(received_again_text);
    switch (import.check(gs_ckdm)) {
        case outcome::foreign_file:
            return refuse(received_foreign_text);
        case outcome::already_imported:
            return refuse(received_again_text);
        case outcome::failed:
            return refuse(received_failed_text);
        case outcome::imported:
            break;
    }
    if (const std::string why = received_signer_refusal(file, import.senders()); !why.empty())
        return refuse(why);
    switch (import.run(gs_ckdm, gs_truename, rt::today().yyyymmdd())) {
        case outcome::imported:
            break;
        case outcome::already_imported:
            return refuse(received_again_text);
        default:
            return refuse(received_failed_text);
    }
    received_done(file, sqlca1);
    return true;
}

}  // namespace base
