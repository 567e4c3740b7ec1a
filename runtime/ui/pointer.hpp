// The mouse pointer the program shows. A script shows the hourglass while it
// works and the arrow again when it is done; the runtime also shows the arrow
// again when the event that changed the pointer has been handled, so that no
// way out of a script (a failure included) leaves the hourglass behind. A
// response window waits for the user with the arrow.
#pragma once

namespace rt::ui {

// size_ns: the up-and-down arrow over a bar that moves a boundary.
enum class pointer_shape { arrow, hourglass, hand, size_ns };

// Shows p; returns the pointer shown before.
pointer_shape set_pointer(pointer_shape p);
pointer_shape current_pointer();

// The hourglass for the guard's life, then the pointer shown before.
class busy_pointer {
  public:
    busy_pointer() : before_(set_pointer(pointer_shape::hourglass)) {}
    ~busy_pointer() { set_pointer(before_); }
    busy_pointer(const busy_pointer&) = delete;
    busy_pointer& operator=(const busy_pointer&) = delete;

  private:
    pointer_shape before_;
};

}  // namespace rt::ui
