/*
 * Records the pointer shape in the shared state and calls the driver, if there is one, only when
 * the shape changes.
 */
#include "runtime/ui/pointer.hpp"

#include "runtime/ui/ui_state.hpp"

namespace rt::ui {

pointer_shape set_pointer(pointer_shape p) {
    auto& s = detail::state();
    pointer_shape before = s.pointer;
    if (p == before) return before;
    s.pointer = p;
    if (s.drv) s.drv->show_pointer(p);
    return before;
}

pointer_shape current_pointer() {
    return detail::state().pointer;
}

}  // namespace rt::ui
