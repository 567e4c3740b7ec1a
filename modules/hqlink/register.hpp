// The classes of the module library hqlink that programs open by name. Each
// subsystem of the library has its folder (receive: the store's receive of
// the head-office snapshot).
#pragma once

namespace hqlink {

// Registers the windows of the library; calling it again changes nothing.
void register_classes();

}  // namespace hqlink
