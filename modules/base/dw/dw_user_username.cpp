// The users of the site by login name, for a recipient field: one row per
// user, showing and holding the login name.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/objects.hpp"

namespace base::dw {

rt::dw::dw_object dw_user_username() {
    rt::dw::dw_object d;
    d.name = "dw_user_username";
    d.select = "SELECT username FROM sys_user ORDER BY username";
    d.columns = {base::text_column("username", 40, "用户名")};
    d.complete_layout();
    return d;
}

}  // namespace base::dw
