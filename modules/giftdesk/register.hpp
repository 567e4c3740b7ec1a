// The classes of the module library giftdesk that programs open by name and
// their data-window objects. Each subsystem of the library has its folder
// (items: the gift items and their stock; pickup: the library's object over
// the pickup notes).
#pragma once

namespace giftdesk {

// Registers the windows, pages and data-window objects of the library (and
// the outside objects they rely on); calling it again changes nothing.
void register_classes();

}  // namespace giftdesk
