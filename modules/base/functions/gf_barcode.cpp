#include "modules/base/functions/gf_barcode.hpp"

#include "runtime/core/text.hpp"
#include "services/globals.hpp"

namespace {

// Whether the store keeps a goods of this barcode.
bool kept(const std::string& ckdm, const std::string& barcode) {
    std::vector<rt::value> row;
    long rc = sqlca.select_into("SELECT COUNT(*) FROM kc_spxx WHERE ckdm = ? AND barcode = ?",
                                {ckdm, barcode}, row);
    return rc == rt::db::sql_ok && row[0].long_or(0) > 0;
}

}  // namespace

std::string gf_barcode(std::string_view ckdm, std::string_view code) {
    const std::string store = rt::trim(ckdm), text = rt::trim(code);
    // The colour code takes two characters after the barcode.
    for (std::int64_t n = rt::len(text) - 2; n >= 1; --n) {
        std::string barcode = rt::left(text, n);
        if (!kept(store, barcode)) continue;
        return barcode + "+" + rt::mid(text, n + 1, 2) + "+" + rt::mid(text, n + 3);
    }
    return text + "++";
}
