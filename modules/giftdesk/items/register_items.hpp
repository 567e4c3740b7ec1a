// The gift items and their stock: the page uo_giftdesk_brow, the entry window
// w_giftdesk_add, the lookup w_giftdesk_query and the objects over kc_zpxx.
#pragma once

namespace giftdesk {

// Registers them by name (again: replaces them).
void register_items();

}  // namespace giftdesk
