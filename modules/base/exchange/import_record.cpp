/*
 * Looks up and adds rows of kc_import, passing store and number through the same key function so
 * that both agree on one spelling. Neither function commits; the caller's unit of work decides
 * whether a row stays.
 */
#include "modules/base/exchange/import_record.hpp"

#include "runtime/core/text.hpp"

namespace base {

std::string import_record_key(const rt::value& v) {
    return rt::upper(rt::trim_typed_blanks(v.string_or("")));
}

long find_import_record(rt::db::transaction& tx, const std::string& kind, const rt::value& sender,
                        const rt::value& number) {
    std::vector<rt::value> row;
    const rt::value blanks{std::string(rt::typed_blanks())};
    // Both sides are normalised: a sender typed " a01 " becomes "A01" and also finds a row stored
    // as "a01 ". The selected value is dropped, since only the sqlcode matters.
    return tx.select_into(
        "SELECT dcbh FROM kc_import WHERE kind = ? AND UPPER(TRIM(dcdh, ?)) = ? AND UPPER(TRIM(dcbh, ?)) = ?",
        {rt::value(kind), blanks, rt::value(import_record_key(sender)), blanks,
         rt::value(import_record_key(number))},
        row);
}

long add_import_record(rt::db::transaction& tx, const std::string& kind, const rt::value& sender,
                       const rt::value& number, const std::string& drbh, const std::string& day) {
    return tx.execute("INSERT INTO kc_import (kind, dcdh, dcbh, drbh, drrq) VALUES (?, ?, ?, ?, ?)",
                      {rt::value(kind), rt::value(import_record_key(sender)),
                       rt::value(import_record_key(number)), rt::value(drbh), rt::value(day)});
}

}  // namespace base
