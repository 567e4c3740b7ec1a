// An installation file that holds a secret (a key), made once: written under
// a temporary name beside its place, readable by its owner only, and linked
// to its name, which fails when another program made it first; that file
// then holds. So two programs starting at once never end with two keys.
#pragma once

#include <string>
#include <string_view>

namespace services {

enum class private_file { made, there, failed };

// Makes `path` holding `bytes` unless it is there already.
private_file make_private_file_once(const std::string& path, std::string_view bytes);

}  // namespace services
