// The site's named options: every row of sys_option with its name and the
// first five values, written back by name.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/objects.hpp"

namespace base::dw {

rt::dw::dw_object dw_sys_option() {
    rt::dw::dw_object d;
    d.name = "dw_sys_option";
    d.select = "SELECT name, xm01, xm02, xm03, xm04, xm05 FROM sys_option ORDER BY name";
    d.columns = {base::text_column("name", 60, "选项名称")};
    for (int i = 1; i <= 5; ++i)
        d.columns.push_back(base::text_column("xm0" + std::to_string(i), 254, "项目" + std::to_string(i)));
    d.columns[0].key = true;
    d.update = {.table = "sys_option", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.complete_layout();
    return d;
}

}  // namespace base::dw
