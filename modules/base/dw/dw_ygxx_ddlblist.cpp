// The one-line staff form of a chooser: a single empty row whose `name` is
// picked from the staff (or typed), and the staff list behind that drop-down
// with each one's number, so that a typed number can find its name.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/stock_objects.hpp"

namespace base {

rt::dw::dw_object dw_ygxx_ddlblist() {
    rt::dw::dw_object d;
    d.name = "dw_ygxx_ddlblist";
    d.sort = "name A";
    d.style = rt::dw::presentation::freeform;
    // One row to fill in, on either engine.
    d.select = "SELECT CAST(NULL AS VARCHAR(30)) AS name";
    rt::dw::column_def name = text_column("name", 30, "姓名");
    place_field(name, 8, 8, 620, 10);
    drop_down(name, "dw_ygxx_number_list", "name", "name");
    d.columns = {name};
    d.detail_height = 88;
    return d;
}

rt::dw::dw_object dw_ygxx_number_list() {
    rt::dw::dw_object d;
    d.name = "dw_ygxx_number_list";
    d.select = "SELECT ygbh, name FROM yg_ygxx ORDER BY ygbh";
    d.columns = {text_column("ygbh", 30, "编号"), text_column("name", 30, "姓名")};
    return d;
}

}  // namespace base
