/*
 * Builds the data-window definitions that the send-down wizard works with and hands them to the
 * runtime registry. Three of them carry a SELECT and take their rows from the database; the menu
 * groups and the content list have none, so menu_type_rows and content_rows put their rows into a
 * datastore. Only the menu definition carries update settings, which is how ticks changed in the
 * wizard get back to sys_menu. register_objects makes the definitions, and the window then asks
 * for them by the names set here.
 */
#include "modules/hqlink/dnload/dw/objects.hpp"

#include "modules/base/dw/dw_columns.hpp"
#include "runtime/dw/registry.hpp"

namespace hqlink::dw {

rt::dw::dw_object dw_menu_update() {
    rt::dw::dw_object d;
    d.name = "dw_menu_update";
    d.select =
        "SELECT bh, appname, groupname, itemname, images, iconid, objectname, objecttype, parm, show, "
        "dwname, "
        "sfmr, sfxf, sfxz, tablename FROM sys_menu";
    d.columns = {base::long_column("bh", "编号"),
                 base::text_column("appname", 10, "应用名称"),
                 base::text_column("groupname", 60, "组名称"),
                 base::text_column("itemname", 60, "项名称"),
                 base::text_column("images", 60, "图片名称"),
                 base::long_column("iconid", "图片ID"),
                 base::text_column("objectname", 60, "对象名称"),
                 base::text_column("objecttype", 5, "对象类型"),
                 base::text_column("parm", 200, "初始条件"),
                 base::text_column("show", 2, "是否显示"),
                 base::text_column("dwname", 100, "数据窗口"),
                 base::text_column("sfmr", 2, ""),
                 base::long_column("sfxf", "是否下发"),
                 base::long_column("sfxz", "是否选中"),
                 base::text_column("tablename", 250, "表名")};
    // The key mark goes by position: bh has to stay first in the list above, or another column
    // would identify the rows to update.
    d.columns[0].key = true;
    d.update = {.table = "sys_menu", .where = rt::dw::where_mode::key_only, .key_in_place = true};
    d.sort = "bh A";
    d.complete_layout();
    return d;
}

rt::dw::dw_object dw_dnload_column() {
    rt::dw::dw_object d;
    d.name = "dw_dnload_column";
    d.select = "SELECT pbc_tnam, pbc_cnam, pbc_cid FROM pbcatcol ORDER BY pbc_tnam, pbc_cid";
    d.columns = {base::text_column("pbc_tnam", 129, "表名"), base::text_column("pbc_cnam", 129, "列名"),
                 base::long_column("pbc_cid", "列号")};
    d.complete_layout();
    return d;
}

rt::dw::dw_object dw_dnload_table() {
    rt::dw::dw_object d;
    d.name = "dw_dnload_table";
    d.select = "SELECT pbt_tnam, pbt_cmnt, pbt_tid FROM pbcattbl ORDER BY pbt_tid, pbt_tnam";
    d.columns = {base::text_column("pbt_tnam", 129, "表名"), base::text_column("pbt_cmnt", 254, "说明"),
                 base::long_column("pbt_tid", "表号")};
    d.complete_layout();
    return d;
}

// The list is built at the first call and handed out by reference. The blanks inside names such as
// "供 应 商" are part of the value: wf_addroot compares each name with sys_menu.groupname, so a
// changed blank leaves that group without items.
const std::vector<std::string>& menu_types() {
    static const std::vector<std::string> names = {
        "基本信息", "供 应 商", "采购管理", "进货管理", "销售管理", "库存管理", "库存调拔",
        "特殊商品", "维修管理", "客户管理", "消 费 卡", "代 金 券", "定金管理", "员工管理",
        "沟通信息", "账户管理", "往 来 账", "收支账目", "固定资产", "短信管理", "系统维护"};
    return names;
}

rt::dw::dw_object dw_menu_type() {
    rt::dw::dw_object d;
    d.name = "dw_menu_type";
    d.columns = {base::text_column("name", 20, "大类")};
    d.complete_layout();
    return d;
}

// Clearing first makes a second call give the same 21 rows instead of 42.
void menu_type_rows(rt::dw::datastore& ds) {
    ds.reset();
    for (const std::string& n : menu_types()) ds.set_item(ds.insert_row(0), "name", rt::value(n));
}

rt::dw::dw_object dw_content() {
    rt::dw::dw_object d;
    d.name = "dw_content";
    rt::dw::column_def check = base::long_column("check", "");
    check.edit.kind = rt::dw::edit_kind::checkbox;
    // Both codes have an empty label, so the box stands without text; ticked stores 1, cleared
    // stores 0.
    check.edit.codes = {{"", rt::value(1L)}, {"", rt::value(0L)}};
    d.columns = {check, base::text_column("name", 20, "项  目")};
    d.complete_layout();
    return d;
}

void content_rows(rt::dw::datastore& ds) {
    ds.reset();
    for (const char* n :
         {"基本信息", "供 应 商", "采购管理", "进货管理", "销售管理", "消费跟踪", "库存管理", "盘点管理",
          "调拔管理", "特殊商品", "维修管理", "客户信息", "消 费 卡", "代 金 券", "定金信息", "员工信息",
          "账户信息", "往 来 账", "收支账目", "固定资产", "沟通信息", "系统信息"}) {
        const long r = ds.insert_row(0);
        ds.set_item(r, "check", rt::value(1L));
        ds.set_item(r, "name", rt::value(std::string(n)));
    }
}

void register_objects() {
    for (auto make : {dw_menu_update, dw_dnload_table, dw_dnload_column, dw_menu_type, dw_content})
        rt::dw::register_object(make());
}

}  // namespace hqlink::dw
