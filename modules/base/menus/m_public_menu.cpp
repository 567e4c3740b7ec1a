/*
 * Builds two separate top items and wires each one after its entries are added, because
 * raise_page_events reaches only entries that already exist. The lambdas read target_ at each
 * choice, so of_target may be called after construction.
 */
#include "modules/base/menus/m_public_menu.hpp"

#include "modules/base/menus/menu_events.hpp"

m_public_menu::m_public_menu() : menu("m_public_menu") {
    auto& files = add("m_files", "文件");
    files.add("m_import", "数据导入(&I)");
    files.add("m_output", "数据导出(&O)");
    files.add("m_drsp", "调入商品导入");
    files.add("m_dcsp", "调出商品导出");
    files.add("m_print", "打印(&P)");
    base::raise_page_events(files, [this] { return target_; });
    auto& column = add("m_column", "行");
    column.add("m_delrow", "删除当前行(&D)");
    column.add("m_delall", "删除所有行(&L)");
    column.add("m_-5", "-");
    column.add("m_settxt", "修改列标题(&T)");
    base::raise_page_events(column, [this] { return target_; });
}

void m_public_menu::of_target(rt::ui::object& page) {
    target_ = &page;
}
