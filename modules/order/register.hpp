// The classes of the module library order that programs open by name. Its
// namespace is order_lib, as the other module libraries name theirs.
#pragma once

namespace order_lib {

// Registers the windows and data-window objects of the library (and the
// outside objects they rely on); calling it again changes nothing.
void register_classes();

}  // namespace order_lib
