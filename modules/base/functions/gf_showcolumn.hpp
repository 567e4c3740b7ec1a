// gf_showcolumn: decides which columns of a page's list the signed-in user
// sees. The system keeps no column settings per user, so every list shows the
// columns its object defines as visible; pages that hide figures from some
// users (costs) do so themselves after this call.
#pragma once

namespace rt::dw {
class datastore;
}

// 1.
long gf_showcolumn(rt::dw::datastore& dw);
