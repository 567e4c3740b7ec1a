// The gift transfers out: the page, the document window and their objects.
#pragma once

namespace giftdesk {

void register_zpdc();

}  // namespace giftdesk
