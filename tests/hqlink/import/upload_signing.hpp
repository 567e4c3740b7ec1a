// Signs a test's upload beside it (<file>.sig) as the store's upload wizard
// does, with the key of the store's program folder `keys` (made there on
// first use).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/core/files.hpp"
#include "services/upload_signature.hpp"

namespace hqlink_test {

inline void sign_as_store(const std::string& file, const std::string& keys) {
    std::filesystem::create_directories(keys);
    std::string error;
    const auto text = services::sign_upload(keys, file, error);
    ASSERT_TRUE(text) << error;
    ASSERT_TRUE(rt::write_file(file + std::string(services::signature_suffix), *text));
}

}  // namespace hqlink_test
