/*
 * Builds a one-column list over pub_code in codename order; it marks no key and names no update
 * table.
 */
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/objects.hpp"

namespace base::dw {

rt::dw::dw_object dw_alone_two() {
    rt::dw::dw_object d;
    d.name = "dw_alone_two";
    d.select = "SELECT codename FROM pub_code ORDER BY codename";
    d.columns = {text_column("pbc_cmnt", 254, "名称")};
    d.complete_layout();
    return d;
}

}  // namespace base::dw
