#include "modules/base/menus/m_poput_menu.hpp"

#include "modules/base/menus/menu_events.hpp"

m_poput_menu::m_poput_menu() : menu("m_poput_menu") {
    auto& edit = add("m_edit", "编辑");
    edit.add("m_add", "添加记录(&A)\tCtrl+A");
    edit.add("m_copy", "复制记录(&C)\tCtrl+C");
    edit.add("m_-0", "-");
    edit.add("m_modify", "修改记录(&M)\tCtrl+M");
    edit.add("m_delete", "删除记录(&D)\tDel");
    edit.add("m_see", "查看记录(&S)");
    edit.add("m_replace", "替换(&H)\tCtrl+H");
    // The pages query through their query bars: the item stays hidden
    // unless a page shows it.
    edit.add("m_query", "查询(&Q)").visible = false;
    edit.add("m_filter", "过滤(&F)\tCtrl+F");
    edit.add("m_goto", "定位(&G)\tCtrl+G");
    edit.add("m_print", "打印(&P)\tCtrl+P");
    base::raise_page_events(edit, [this] { return target_; });
}

void m_poput_menu::of_target(rt::ui::object& page) {
    target_ = &page;
}
