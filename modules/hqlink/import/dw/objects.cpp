#include "modules/hqlink/import/dw/objects.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "runtime/dw/registry.hpp"

namespace hqlink::dw {

using base::long_column;
using base::text_column;

rt::dw::dw_object dw_files_list() {
    rt::dw::dw_object d;
    d.name = "dw_files_list";
    d.style = rt::dw::presentation::grid;
    d.columns = {long_column("bh", "编号"), text_column("filename", 200, "文  件")};
    const int widths[] = {200, 1500};
    base::side_by_side(d, widths);
    d.complete_layout();
    return d;
}

// The passwords kept from the stores: `no` a member number or a user name,
// `pwd` the password in its stored form, `kind` whose it is ("M" a member's,
// "U" a user's) and `ckdm` the store whose upload it came in. No table.
rt::dw::dw_object dw_member_save_pwd() {
    rt::dw::dw_object d;
    d.name = "dw_member_save_pwd";
    d.style = rt::dw::presentation::grid;
    d.columns = {text_column("no", 40, "编号"), text_column("pwd", 200, "密码"), text_column("kind", 1, "类别"),
                 text_column("ckdm", 30, "店号")};
    d.complete_layout();
    return d;
}

void register_import_objects() {
    for (auto make : {dw_files_list, dw_member_save_pwd}) rt::dw::register_object(make());
}

}  // namespace hqlink::dw
