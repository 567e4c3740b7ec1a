// The system rows that a store keeps when the head-office snapshot replaces
// its database: its company row, its registered terminals, its users and the
// options that describe its own devices, updatable by their key, read the
// same on the store's database and on the snapshot.
#include "modules/base/dw/dw_columns.hpp"
#include "modules/base/dw/objects.hpp"

namespace base::dw {

rt::dw::dw_object dw_company() {
    return base::whole_table(
        "dw_company", "sys_company",
        {base::text_column("ckdm", 30, "店号"), base::text_column("company", 60, "公司名称"),
         base::text_column("dqyf", 8, "当前月份"), base::text_column("phone", 40, "电话")});
}

rt::dw::dw_object dw_pos_brow() {
    return base::whole_table(
        "dw_pos_brow", "sys_pos",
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

namespace {

// Every column of sys_option: the name and the ten values.
std::vector<rt::dw::column_def> option_columns() {
    std::vector<rt::dw::column_def> c = {base::text_column("name", 60, "选项名称")};
    for (int i = 1; i <= 10; ++i)
        c.push_back(
            base::text_column((i < 10 ? "xm0" : "xm") + std::to_string(i), 254, "项目" + std::to_string(i)));
    return c;
}

}  // namespace

rt::dw::dw_object dw_option_rows() {
    return base::whole_table("dw_option_rows", "sys_option", option_columns());
}

rt::dw::dw_object dw_device_options() {
    rt::dw::dw_object d = base::whole_table("dw_device_options", "sys_option", option_columns());
    // The slip printer (on or off, its port) and the card reader of the time
    // clock (on or off, its port): the hardware of the computers at this site.
    d.select.insert(d.select.find(" ORDER BY"), " WHERE name IN ('直接打印', '启用HCE磁卡读写设备')");
    return d;
}

}  // namespace base::dw
