// The classes of base that programs open by name.
#pragma once

namespace base {

// Registers w_set_database, w_login, w_tavro_main and w_system_error with the
// window registry; calling it again changes nothing.
void register_classes();

}  // namespace base
