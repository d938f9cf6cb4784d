#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/core/value.h"

namespace plat {

// One received datagram with its sender.
struct Datagram {
    Bytes data;
    std::string address; // the sender's IPv4 address as text, "192.168.0.81"
    uint16_t port = 0;
};

// A non-blocking IPv4 UDP socket for discovery traffic. Every call reports failure by its result; none
// blocks and none throws.
class UdpSocket {
public:
    // Datagrams longer than this are cut by the kernel and dropped here.
    static constexpr size_t MAX_DATAGRAM = 2048;

    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(UdpSocket&& other) noexcept;
    UdpSocket& operator=(UdpSocket&& other) noexcept;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Creates the socket; true when it is open (also when it already was).
    bool open();
    // Binds to every local address on the port (0 lets the system choose); false when the port is taken or
    // the socket is closed. The socket stays usable for sending after a failed bind.
    bool bind(uint16_t port);
    bool set_broadcast(bool on);
    // Sends one datagram to a numeric IPv4 address; false when the address is not one or the send fails.
    bool send_to(const std::string& address, uint16_t port, std::span<const uint8_t> data);
    // The next waiting datagram, or none when nothing waits.
    std::optional<Datagram> recv_from();
    void close();

    bool is_open() const { return _fd >= 0; }
    bool is_bound() const { return _bound; }
    // The bound port (the chosen one after binding port 0), or 0.
    uint16_t local_port() const;

private:
    int _fd = -1;
    bool _bound = false;
};

} // namespace plat
