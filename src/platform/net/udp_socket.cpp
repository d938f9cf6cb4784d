/*
 * Wraps one non-blocking IPv4 UDP descriptor with a single owner: a move hands it over and leaves
 * the source closed, and destruction closes it. A descriptor of -1 means closed, and sending,
 * receiving and binding then fail, so open comes first.
 */
#include "platform/net/udp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace plat {

UdpSocket::~UdpSocket() {
    close();
}

UdpSocket::UdpSocket(UdpSocket&& other) noexcept
    : _fd(std::exchange(other._fd, -1)), _bound(std::exchange(other._bound, false)) {}

UdpSocket& UdpSocket::operator=(UdpSocket&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far must be closed before it is overwritten, or it would leak;
        // the self-check above keeps self-assignment from closing the socket.
        close();
        _fd = std::exchange(other._fd, -1);
        _bound = std::exchange(other._bound, false);
    }
    return *this;
}

bool UdpSocket::open() {
    if (_fd >= 0) return true;
    // Non-blocking mode is what lets recv_from end: with nothing waiting, recvfrom fails at once
    // instead of sleeping. Close-on-exec keeps the descriptor out of programs started later.
    _fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP);
    return _fd >= 0;
}

bool UdpSocket::bind(uint16_t port) {
    if (_fd < 0 || _bound) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(port);
    _bound = ::bind(_fd, reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) == 0;
    return _bound;
}

bool UdpSocket::set_broadcast(bool on) {
    if (_fd < 0) return false;
    const int flag = on ? 1 : 0;
    return ::setsockopt(_fd, SOL_SOCKET, SO_BROADCAST, &flag, sizeof(flag)) == 0;
}

bool UdpSocket::send_to(const std::string& address, uint16_t port, std::span<const uint8_t> data) {
    if (_fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    // inet_pton parses only dotted numeric text, so a host name fails here and no lookup is made.
    if (::inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) return false;
    const ssize_t sent = ::sendto(_fd, data.data(), data.size(), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
    return sent == static_cast<ssize_t>(data.size());
}

std::optional<Datagram> UdpSocket::recv_from() {
    if (_fd < 0) return std::nullopt;
    uint8_t buffer[MAX_DATAGRAM];
    while (true) {
        sockaddr_in from{};
        socklen_t from_len = sizeof(from);
        // MSG_TRUNC makes the result the datagram's real length, not the stored one: a 3000-byte
        // datagram returns 3000 with 2048 bytes in the buffer, so the size check below can skip
        // it.
        const ssize_t got =
            ::recvfrom(_fd, buffer, sizeof(buffer), MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &from_len);
        if (got < 0) {
            // A refused earlier send may leave an error in the queue ahead of the next datagram.
            if (errno == EINTR || errno == ECONNREFUSED) continue;
            return std::nullopt;
        }
        if (static_cast<size_t>(got) > sizeof(buffer) || from.sin_family != AF_INET) continue;
        char text[INET_ADDRSTRLEN] = {};
        if (::inet_ntop(AF_INET, &from.sin_addr, text, sizeof(text)) == nullptr) continue;
        return Datagram{Bytes(buffer, buffer + got), text, ntohs(from.sin_port)};
    }
}

void UdpSocket::close() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
    _bound = false;
}

uint16_t UdpSocket::local_port() const {
    if (_fd < 0 || !_bound) return 0;
    sockaddr_in addr{};
    socklen_t len = sizeof(addr);
    // The kernel is asked because after binding port 0 only it knows the port it chose.
    if (::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
    return ntohs(addr.sin_port);
}

} // namespace plat
