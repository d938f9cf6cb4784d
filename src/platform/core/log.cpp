/*
 * Writes one-line messages to standard error behind a single process-wide switch that silences
 * warnings and debug lines alike.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace plat {

namespace {

bool g_enabled = true;

void write_line(const char* prefix, std::string_view text) {
    if (!g_enabled) return;
    // A string_view need not end in a null character, so its length is passed along.
    std::fprintf(stderr, "%s%.*s\n", prefix, int(text.size()), text.data());
}

} // namespace

bool is_debug_build() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void log_debug(std::string_view text) {
    if (is_debug_build()) write_line("", text);
}

void log_warning(std::string_view text) {
    write_line("WARNING: ", text);
}

void set_log_enabled(bool on) {
    g_enabled = on;
}

} // namespace plat
