// Data-window objects by name. Modules register their definitions at start-up;
// controls and data stores look them up when their data object is set.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/dw/dw_object.hpp"

namespace rt::dw {

// Registers (or replaces) the definition named def.name.
void register_object(dw_object def);
// Registers a definition made on first use.
void register_object(std::string name, std::function<dw_object()> make);
// The definition named `name` (case-insensitive), or null when none is registered.
std::shared_ptr<const dw_object> find_object(std::string_view name);
bool object_registered(std::string_view name);
// The names of every registered definition, in lower case and sorted.
std::vector<std::string> registered_names();

}  // namespace rt::dw
