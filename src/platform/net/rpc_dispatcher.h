#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>

#include "platform/core/value.h"
#include "platform/net/net_peer.h"

namespace plat {

// Remote calls over a NetPeer. Each call is registered once on every device with the same fixed id, who
// may make it, its delivery and its channel. A call travels as its id (2 bytes, little-endian) followed by
// its argument list in the binary value codec. A received call reaches its handler only when its id is
// known, its sender may make it, it came on its own channel and its arguments decode to a list of at most
// the call's argument count; anything else is dropped and counted against the sender.
class RpcDispatcher {
public:
    enum class Caller { HOST_ONLY, ANY_PEER };

    struct Call {
        uint16_t id = 0;
        Caller caller = Caller::HOST_ONLY;
        Delivery mode = Delivery::RELIABLE;
        int channel = 0;
        size_t max_args = 0;
    };
    // The sender's peer id (1 for the host) and the decoded arguments.
    using Handler = std::function<void(int sender, const Array& args)>;

    explicit RpcDispatcher(NetPeer& peer) : _peer(peer) {}

    // False when the id is taken.
    bool add(const Call& call, Handler handler);

    // False when the call is unknown, has too many arguments, may not be made from here, or the peer
    // layer refuses it.
    bool send(int peer_id, uint16_t id, const Array& args);
    bool send_to_all(uint16_t id, const Array& args);

    // Runs the handler of a received packet; false when the packet was dropped.
    bool receive(int sender, int channel, std::span<const uint8_t> packet);
    bool receive(const NetEvent& packet) { return receive(packet.peer, packet.channel, packet.data); }

private:
    struct Entry {
        Call call;
        Handler handler;
    };

    const Entry* _sendable(uint16_t id, const Array& args) const;
    Bytes _encode(uint16_t id, const Array& args) const;
    bool _reject(int sender);

    NetPeer& _peer;
    std::map<uint16_t, Entry> _calls;
};

} // namespace plat
