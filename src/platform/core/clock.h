#pragma once

#include <cstdint>
#include <string>

namespace plat {

// Monotonic time since the program started.
uint64_t ticks_msec();
uint64_t ticks_usec();

// Today's local date as "YYYY-MM-DD".
std::string local_date();

} // namespace plat
