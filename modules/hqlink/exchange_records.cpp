#include "modules/hqlink/exchange_records.hpp"

#include <cstdio>
#include <random>

#include "runtime/core/clock.hpp"

namespace hqlink {

std::string exchange_stamp() {
    const rt::datetime now = rt::current_datetime();
    std::random_device random;
    char tail[9];
    std::snprintf(tail, sizeof tail, "%08x", unsigned(random()));
    return now.date.yyyymmdd() + now.time.hhmmss() + "-" + tail;
}

}  // namespace hqlink
