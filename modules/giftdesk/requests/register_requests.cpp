/*
 * Registers two windows through their own functions and two pages directly by class; the
 * data-window objects come in with register_tssp_add().
 */
#include "modules/giftdesk/requests/uo_member_jfdh.hpp"
#include "modules/giftdesk/requests/uo_tssp_brow.hpp"
#include "modules/giftdesk/requests/w_tssp_add.hpp"
#include "modules/giftdesk/requests/w_tssp_query.hpp"
#include "runtime/ui/registry.hpp"

void giftdesk::register_requests() {
    register_tssp_add();
    register_tssp_query();
    rt::ui::register_user_object<uo_tssp_brow>("uo_tssp_brow");
    rt::ui::register_user_object<uo_member_jfdh>("uo_member_jfdh");
}
