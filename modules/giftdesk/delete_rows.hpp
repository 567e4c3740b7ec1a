// What the gift pages share when staff delete the rows they selected.
#pragma once

#include "modules/base/uo_brows.hpp"

namespace giftdesk {

// Deletes the selected rows of a page's list in one unit of work: deleted
// from the last to the first, any filter cleared, the rest sorted again, the
// deletes sent and committed. A failure of either rolls back,
// shows `failure` and gives false; the page then reads its list again.
bool delete_selected_rows(uo_brows& page, const char* failure);

}  // namespace giftdesk
