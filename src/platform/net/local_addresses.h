#pragma once

#include <string>
#include <vector>

namespace plat {

// One IPv4 address of this machine with its netmask, as text.
struct LocalAddress {
    std::string address;   // "192.168.0.81"
    std::string netmask;   // "255.255.255.0"
    std::string broadcast; // the LAN broadcast address (see lan_broadcast_address), or ""
};

// The IPv4 addresses of the machine's interfaces that are up, in the order the system lists them
// (loopback included; the caller picks).
std::vector<LocalAddress> local_ipv4_addresses();

// True for an address in 10.0.0.0/8, 172.16.0.0/12 or 192.168.0.0/16.
bool is_private_ipv4(const std::string& address);

// The broadcast address that reaches the private network of an address: its /24 network's broadcast
// (the last number replaced by 255) when the mask is /24 or wider; the subnet's own broadcast when the
// mask is narrower, since a /24 broadcast would leave a smaller subnet; "" for a public or malformed
// address or mask and for /31 and /32 links, which have no broadcast.
std::string lan_broadcast_address(const std::string& address, const std::string& netmask);

} // namespace plat
