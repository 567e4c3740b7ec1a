// The system rows that a store keeps when the head-office snapshot replaces
// its database: its company row, its registered terminals and its users, each
// a whole table, updatable by its key, read the same on the store's database
// and on the snapshot.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/objects.hpp"

namespace base::dw {

rt::dw::dw_object dw_company() {
    return base::whole_table("dw_company", "sys_company",
                             {base::text_column("ckdm", 30, "店号"), base::text_column("company", 60, "公司名称"),
                              base::text_column("dqyf", 8, "当前月份"), base::text_column("phone", 40, "电话")});
}

rt::dw::dw_object dw_pos_brow() {
    return base::whole_table("dw_pos_brow", "sys_pos",
                             {base::text_column("pos", 10, "机号"), base::text_column("computer", 60, "计算机名"),
                              base::long_column("iszc", "是否注册"), base::long_column("issy", "是否使用"),
                              base::text_column("czy", 40, "操作员")});
}

rt::dw::dw_object dw_user_brow() {
    return base::whole_table(
        "dw_user_brow", "sys_user",
        {base::text_column("username", 40, "用户名"), base::text_column("truename", 40, "真实姓名"),
         base::text_column("password", 200, "密码"), base::text_column("ckdm", 30, "店号"),
         base::text_column("userstatus", 20, "用户类别"), base::text_column("module", 2000, "权限模块"),
         base::text_column("userright", 2000, "权限")});
}

}  // namespace base::dw
