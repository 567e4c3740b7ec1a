// The stores of the chain for a store field: shows the name, holds the code.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/stock_objects.hpp"

namespace base {

rt::dw::dw_object dw_cku_list() {
    rt::dw::dw_object d;
    d.name = "dw_cku_list";
    d.select = "SELECT ckdm, ckmc FROM kc_cku ORDER BY ckdm";
    d.columns = {text_column("ckdm", 30, "店号"), text_column("ckmc", 60, "店名")};
    return d;
}

}  // namespace base
