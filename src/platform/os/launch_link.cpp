/*
 * Recognises a join link: the argument check calls the link check, which strips the prefix and
 * passes the rest to the address check, which reads four octets with a dot between them.
 */
#include "platform/os/launch_link.h"

namespace plat {

namespace {

// One number of a dotted address: 1 to 3 digits, no leading zero, at most 255. Advances `pos`.
bool read_octet(std::string_view s, size_t& pos, int* value) {
    size_t start = pos;
    int v = 0;
    // Three digits at most keep v under 1000; in "1234" the 4 stays unread, and the caller then
    // finds neither a dot nor the end there and refuses.
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9' && pos - start < 3) {
        v = v * 10 + (s[pos] - '0');
        ++pos;
    }
    size_t digits = pos - start;
    if (digits == 0 || v > 255) return false;
    // A lone "0" passes, "01" does not.
    if (digits > 1 && s[start] == '0') return false;
    *value = v;
    return true;
}

} // namespace

bool is_host_ipv4(std::string_view address) {
    size_t pos = 0;
    int first = 0;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (pos >= address.size() || address[pos] != '.') return false;
            ++pos;
        }
        int v = 0;
        if (!read_octet(address, pos, &v)) return false;
        if (i == 0) first = v;
    }
    if (pos != address.size()) return false;
    return first != 0 && first < 224;
}

bool is_join_link(std::string_view text) {
    return text.starts_with(JOIN_LINK_PREFIX) && is_host_ipv4(text.substr(JOIN_LINK_PREFIX.size()));
}

std::optional<std::string> launch_link_from_arguments(std::span<const std::string> arguments) {
    if (arguments.size() != 1 || !is_join_link(arguments[0])) return std::nullopt;
    return arguments[0];
}

} // namespace plat
