// Registers the gift giving window, the query window and the page of the
// gifts given, and the objects over them.
#pragma once

namespace giftdesk {

void register_giving();

}  // namespace giftdesk
