#pragma once

#include <string_view>

namespace plat {

// True in builds without NDEBUG (the Debug configuration).
bool is_debug_build();

// A line on standard error; debug lines only in debug builds.
void log_debug(std::string_view text);
void log_warning(std::string_view text);
// Fuzzers, which feed damaged input by the million, turn the lines off.
void set_log_enabled(bool on);

} // namespace plat
