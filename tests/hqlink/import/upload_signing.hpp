// Signs a test's upload beside it (<file>.sig) as the store's upload wizard
// does, with the key of the store's program folder `keys` (made there as the
// store's set-up makes it).
#pragma once

#include <string>

#include "tests/support/site_keys.hpp"

namespace hqlink_test {

inline void sign_as_store(const std::string& file, const std::string& keys) {
    test_keys::sign(file, keys, services::signed_kind::upload);
}

}  // namespace hqlink_test
