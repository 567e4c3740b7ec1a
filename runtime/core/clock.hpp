// Today's date and the time of day on this computer's local clock, which tests
// can pin to a fixed moment.
#pragma once

#include "runtime/core/value.hpp"

namespace rt {

// The local date.
date today();
// The local time of day (with microseconds).
time_of_day now();
// Date and time of one reading of the clock, for callers that need both: two
// separate calls of today() and now() can straddle midnight.
datetime current_datetime();

// Pins the clock to `moment` until reset_clock(): today(), now() and
// current_datetime() then answer that moment, unchanged.
void set_clock(const datetime& moment);
void reset_clock();

// Pins the clock for the lifetime of the object, restoring what was there
// before (a pinned moment or the real clock) when it ends.
class clock_override {
  public:
    explicit clock_override(const datetime& moment);
    ~clock_override();
    clock_override(const clock_override&) = delete;
    clock_override& operator=(const clock_override&) = delete;

  private:
    bool had_previous_;
    datetime previous_;
};

}  // namespace rt
