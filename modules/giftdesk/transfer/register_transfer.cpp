/*
 * Makes the gift transfers out available by name, the data-window objects first, so that they are
 * known before the document window or the page can be opened.
 */
#include "modules/giftdesk/transfer/register_transfer.hpp"

#include "modules/base/names/across_libraries.hpp"
#include "modules/giftdesk/transfer/dw/transfer_objects.hpp"
#include "modules/giftdesk/transfer/uo_giftdesk_zpdc.hpp"
#include "modules/giftdesk/transfer/w_giftdesk_zpdc.hpp"
#include "runtime/ui/registry.hpp"

namespace giftdesk {

void register_zpdc() {
    register_transfer_objects();
    rt::ui::register_window<w_giftdesk_zpdc>(base::names::w_giftdesk_zpdc);
    register_zpdc_page();
}

}  // namespace giftdesk
