/*
 * Lists the machine's IPv4 addresses and works out a LAN broadcast address for each. Text is
 * parsed into host-order 32-bit numbers, on which the range tests and mask arithmetic are done,
 * and the result is turned back into text.
 */
#include "platform/net/local_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <bit>
#include <cstdint>
#include <optional>

namespace plat {

namespace {

std::optional<uint32_t> parse_ipv4(const std::string& text) {
    in_addr addr{};
    if (::inet_pton(AF_INET, text.c_str(), &addr) != 1) return std::nullopt;
    return ntohl(addr.s_addr);
}

std::string ipv4_text(uint32_t host_order) {
    in_addr addr{};
    addr.s_addr = htonl(host_order);
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &addr, text, sizeof(text)) == nullptr) return "";
    return text;
}

std::string sockaddr_text(const sockaddr* sa) {
    if (sa == nullptr || sa->sa_family != AF_INET) return "";
    return ipv4_text(ntohl(reinterpret_cast<const sockaddr_in*>(sa)->sin_addr.s_addr));
}

bool is_private(uint32_t a) {
    // The middle test compares the top 12 bits, so it takes in 172.16.x.x to 172.31.x.x.
    return (a >> 24) == 10 || (a >> 20) == ((172u << 4) | 1u) || (a >> 16) == ((192u << 8) | 168u);
}

} // namespace

bool is_private_ipv4(const std::string& address) {
    const std::optional<uint32_t> a = parse_ipv4(address);
    return a && is_private(*a);
}

std::string lan_broadcast_address(const std::string& address, const std::string& netmask) {
    const std::optional<uint32_t> a = parse_ipv4(address);
    const std::optional<uint32_t> m = parse_ipv4(netmask);
    if (!a || !m || !is_private(*a)) return "";
    // A netmask is a run of ones followed by zeros.
    const int prefix = std::countl_one(*m);
    if (prefix < 32 && (*m << prefix) != 0) return "";
    if (prefix > 30) return "";
    const uint32_t host_bits = prefix <= 24 ? 0xFFu : ~*m;
    return ipv4_text(*a | host_bits);
}

std::vector<LocalAddress> local_ipv4_addresses() {
    std::vector<LocalAddress> result;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return result;
    for (const ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        // An interface may be listed without an address, so the pointer is tested before its
        // family is read.
        if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET) continue;
        if ((it->ifa_flags & IFF_UP) == 0) continue;
        LocalAddress entry{sockaddr_text(it->ifa_addr), sockaddr_text(it->ifa_netmask), ""};
        if (entry.address.empty()) continue;
        entry.broadcast = lan_broadcast_address(entry.address, entry.netmask);
        result.push_back(std::move(entry));
    }
    ::freeifaddrs(list);
    return result;
}

} // namespace plat
