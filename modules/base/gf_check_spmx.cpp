/*
 * Reads the first size name of a barcode at one store and tells whether it is a real one.
 */
#include "modules/base/gf_check_spmx.hpp"

#include <string>
#include <vector>

#include "runtime/core/text.hpp"
#include "services/globals.hpp"

bool gf_check_spmx(std::string_view ckdm, std::string_view barcode) {
    std::vector<rt::value> row;
    // The first of the store's rows of the barcode, in key order.
    long rc =
        sqlca.select_into("SELECT xh01 FROM kc_spxx WHERE ckdm = ? AND barcode = ? ORDER BY code LIMIT 1",
                          {std::string(rt::trim(ckdm)), std::string(rt::trim(barcode))}, row);
    if (rc != rt::db::sql_ok || row.empty() || row[0].is_null()) return false;
    // Trimmed before both tests, so a name of blanks alone counts as empty.
    const std::string first = rt::trim(row[0].string_or());
    return !first.empty() && first != "尺码01";
}
