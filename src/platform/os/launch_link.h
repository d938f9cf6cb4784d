#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace plat {

constexpr std::string_view JOIN_LINK_PREFIX = "quillvarton://join/";

// Whether `text` is a host's IPv4 address in dotted decimal: four numbers 0 to 255 without leading zeros,
// the first neither 0 nor a multicast or reserved block, and nothing else.
bool is_host_ipv4(std::string_view text);

// Whether `text` is exactly a join link: the prefix, then a host's IPv4 address (is_host_ipv4).
bool is_join_link(std::string_view text);

// The link the program was started with: its only argument (after the program name), when that is a join
// link. Any other command line gives nothing.
std::optional<std::string> launch_link_from_arguments(std::span<const std::string> arguments);

} // namespace plat
