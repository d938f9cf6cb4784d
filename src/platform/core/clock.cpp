#include "platform/core/clock.h"

#include <chrono>
#include <ctime>

namespace plat {

namespace {

std::chrono::steady_clock::time_point start_time() {
    static const auto start = std::chrono::steady_clock::now();
    return start;
}

// Taken while the program loads, so that "since start" does not mean "since the first call".
const auto START_AT_LOAD = start_time();

} // namespace

uint64_t ticks_usec() {
    auto elapsed = std::chrono::steady_clock::now() - start_time();
    return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

uint64_t ticks_msec() {
    return ticks_usec() / 1000;
}

std::string local_date() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    size_t n = std::strftime(buf, sizeof(buf), "%Y-%m-%d", &local);
    return std::string(buf, n);
}

} // namespace plat
