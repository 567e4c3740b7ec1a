// The classes of the module library hqlink that programs open by name and
// their data-window objects. Each subsystem of the library has its folder.
#pragma once

namespace hqlink {

// Registers the windows and data-window objects of the library; calling it
// again changes nothing.
void register_classes();

}  // namespace hqlink
