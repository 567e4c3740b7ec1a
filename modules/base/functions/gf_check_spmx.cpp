#include "modules/base/functions/gf_check_spmx.hpp"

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
    if (rc != rt::db::sql_ok || row.empty()) return false;
    if (base::has_size_names(row[0].is_null() ? row[0] : rt::value(rt::trim(row[0].string_or()))))
        return true;
    // Goods without sizes kept in several colours: a typed quantity could not
    // say which colour it takes.
    std::vector<rt::value> colours;
    return sqlca.select_into("SELECT COUNT(*) FROM kc_spmc WHERE ckdm = ? AND barcode = ?",
                             {std::string(rt::trim(ckdm)), std::string(rt::trim(barcode))},
                             colours) == rt::db::sql_ok &&
           colours[0].long_or(0) > 1;
}

namespace base {

bool has_size_names(const rt::value& xh01) {
    const std::string name = xh01.string_or("");
    return !name.empty() && name != "尺码01";
}

}  // namespace base
