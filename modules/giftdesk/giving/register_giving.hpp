// Registers the gift giving window and the objects over the gifts given.
#pragma once

namespace giftdesk {

void register_giving();

}  // namespace giftdesk
