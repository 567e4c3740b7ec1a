// The staff of the chain, of every store, for a people field: shows and holds
// the name; the store of each (ckdm) lets a form narrow the list to its own
// store's staff.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/stock_objects.hpp"

namespace base {

rt::dw::dw_object dw_ygxx_list() {
    rt::dw::dw_object d;
    d.name = "dw_ygxx_list";
    d.select = "SELECT name, ckdm FROM yg_ygxx ORDER BY ygbh";
    d.columns = {text_column("name", 30, "姓名"), text_column("ckdm", 30, "店号")};
    return d;
}

}  // namespace base
