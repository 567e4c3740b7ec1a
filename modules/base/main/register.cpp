/*
 * Ties names to the window and menu classes of this library, so that code holding only a string
 * can open them, and calls four further registration functions for the rest. The start-up
 * functions depend on it: connect_sqlca opens "w_set_database" when the settings cannot be read or
 * the connection fails, and sign_in opens "w_login". It must therefore have run before either of
 * them.
 */
#include "modules/base/main/register.hpp"

#include "modules/base/browse/w_brows_column.hpp"
#include "modules/base/browse/w_brows_filter.hpp"
#include "modules/base/browse/w_brows_font.hpp"
#include "modules/base/browse/w_brows_goto.hpp"
#include "modules/base/browse/w_brows_graph.hpp"
#include "modules/base/browse/w_brows_size.hpp"
#include "modules/base/browse/w_brows_sort.hpp"
#include "modules/base/browse/w_preview.hpp"
#include "modules/base/dw/objects.hpp"
#include "modules/base/dw/order_lists.hpp"
#include "modules/base/dw/stock_objects.hpp"
#include "modules/base/dw/transfer_out_objects.hpp"
#include "modules/base/main/w_member_jfen.hpp"
#include "modules/base/main/w_stat.hpp"
#include "modules/base/main/w_system_error.hpp"
#include "modules/base/main/w_tavro_main.hpp"
#include "modules/base/main/w_today.hpp"
#include "modules/base/menus/m_poput_menu.hpp"
#include "modules/base/menus/m_public_menu.hpp"
#include "modules/base/signin/w_login.hpp"
#include "modules/base/signin/w_set_database.hpp"
#include "runtime/ui/registry.hpp"

namespace base {

void register_classes() {
    // The template argument gives the class and the string the name it is looked up by. The
    // compiler does not compare the two, so a misspelt string still builds and shows only when the
    // window is opened.
    rt::ui::register_window<w_set_database>("w_set_database");
    rt::ui::register_window<w_login>("w_login");
    rt::ui::register_window<w_tavro_main>("w_tavro_main");
    rt::ui::register_window<w_system_error>("w_system_error");
    register_stock_objects();
    register_transfer_out_objects();
    register_order_lists();
    rt::ui::register_window<w_brows_filter>("w_brows_filter");
    rt::ui::register_window<w_brows_goto>("w_brows_goto");
    rt::ui::register_window<w_brows_sort>("w_brows_sort");
    rt::ui::register_window<w_brows_column>("w_brows_column");
    rt::ui::register_window<w_brows_font>("w_brows_font");
    rt::ui::register_window<w_brows_size>("w_brows_size");
    rt::ui::register_window<w_brows_graph>("w_brows_graph");
    rt::ui::register_window<w_stat>("w_stat");
    rt::ui::register_window<w_today>("w_today");
    rt::ui::register_window<w_preview>("w_preview");
    rt::ui::register_window<w_member_jfen>("w_member_jfen");
    // Menus are registered through a call of their own, apart from the windows.
    rt::ui::register_menu<m_poput_menu>("m_poput_menu");
    rt::ui::register_menu<m_public_menu>("m_public_menu");
    base::dw::register_objects();
}

}  // namespace base
