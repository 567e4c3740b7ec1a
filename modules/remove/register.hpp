// The classes of the module library remove that programs open by name. Its
// namespace is remove_lib: a namespace "remove" would meet the C library's
// remove() in the global scope.
#pragma once

namespace remove_lib {

// Registers the windows and data-window objects of the library (and the
// outside objects they rely on); calling it again changes nothing.
void register_classes();

}  // namespace remove_lib
