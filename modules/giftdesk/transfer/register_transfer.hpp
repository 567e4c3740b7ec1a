// The gift transfers out: the document window and its objects.
#pragma once

namespace giftdesk {

void register_zpdc();

}  // namespace giftdesk
