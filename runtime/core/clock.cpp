/*
 * Gives the local date and time, from a pinned moment when there is one and from the system clock
 * otherwise. The readers go through current_datetime, which copies the pin under its mutex, while
 * the setters and clock_override change that one pin for the whole process. Nested overrides must
 * therefore end in reverse order of their start, or a stale moment comes back.
 */
#include "runtime/core/clock.hpp"

#include <sys/time.h>

#include <ctime>
#include <mutex>
#include <optional>

namespace rt {

namespace {

std::mutex pin_mutex;
std::optional<datetime> pinned;

std::optional<datetime> pinned_moment() {
    std::lock_guard lock(pin_mutex);
    return pinned;
}

datetime read_system_clock() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::time_t seconds = tv.tv_sec;
    std::tm local{};
    localtime_r(&seconds, &local);
    return datetime{date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                    time_of_day{local.tm_hour, local.tm_min,
                                // A leap second reads as the last ordinary one.
                                local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(tv.tv_usec)}};
}

}  // namespace

datetime current_datetime() {
    if (auto p = pinned_moment()) return *p;
    return read_system_clock();
}

date today() {
    return current_datetime().date;
}
time_of_day now() {
    return current_datetime().time;
}

void set_clock(const datetime& moment) {
    std::lock_guard lock(pin_mutex);
    pinned = moment;
}

void reset_clock() {
    std::lock_guard lock(pin_mutex);
    pinned.reset();
}

clock_override::clock_override(const datetime& moment) {
    std::lock_guard lock(pin_mutex);
    // Looks at the pin directly, since pinned_moment would lock the mutex this thread already
    // holds.
    had_previous_ = pinned.has_value();
    if (had_previous_) previous_ = *pinned;
    pinned = moment;
}

clock_override::~clock_override() {
    std::lock_guard lock(pin_mutex);
    if (had_previous_)
        pinned = previous_;
    else
        pinned.reset();
}

}  // namespace rt
