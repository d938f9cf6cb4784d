/*
 * Turns a call id and its arguments into a packet for the peer layer, and a received packet back
 * into a handler call. Both directions look the id up in the table that add fills, so a call must
 * be registered before it can be sent or received. Sending takes the channel and delivery from the
 * entry, while receiving checks the packet against it.
 */
#include "platform/net/rpc_dispatcher.h"

#include "platform/core/binary_codec.h"

namespace plat {

// An id that is already registered keeps its first entry, because emplace never overwrites.
bool RpcDispatcher::add(const Call& call, Handler handler) {
    return _calls.emplace(call.id, Entry{call, std::move(handler)}).second;
}

const RpcDispatcher::Entry* RpcDispatcher::_sendable(uint16_t id, const Array& args) const {
    const auto it = _calls.find(id);
    if (it == _calls.end() || args.size() > it->second.call.max_args) return nullptr;
    // A host-only call from a client would be dropped on arrival.
    if (it->second.call.caller == Caller::HOST_ONLY && _peer.state() != NetPeer::State::HOSTING)
        return nullptr;
    return &it->second;
}

Bytes RpcDispatcher::_encode(uint16_t id, const Array& args) const {
    // Low byte first: id 0x0102 becomes the bytes 02 01, which receive joins again as 0x02 | 0x01
    // << 8.
    Bytes out{static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8)};
    encode_binary(Value(args), out);
    return out;
}

bool RpcDispatcher::send(int peer_id, uint16_t id, const Array& args) {
    const Entry* entry = _sendable(id, args);
    return entry != nullptr && _peer.send(peer_id, entry->call.channel, entry->call.mode, _encode(id, args));
}

bool RpcDispatcher::send_to_all(uint16_t id, const Array& args) {
    const Entry* entry = _sendable(id, args);
    return entry != nullptr && _peer.send_to_all(entry->call.channel, entry->call.mode, _encode(id, args));
}

bool RpcDispatcher::_reject(int sender) {
    _peer.count_rejected(sender);
    return false;
}

bool RpcDispatcher::receive(int sender, int channel, std::span<const uint8_t> packet) {
    // The id needs two bytes, and subspan(2) below relies on this check; exactly two bytes leave
    // an empty span for the decoder.
    if (packet.size() < 2) return _reject(sender);
    const uint16_t id = static_cast<uint16_t>(packet[0] | packet[1] << 8);
    const auto it = _calls.find(id);
    if (it == _calls.end()) return _reject(sender);
    const Call& call = it->second.call;
    if (call.caller == Caller::HOST_ONLY && sender != NetPeer::HOST_ID) return _reject(sender);
    if (channel != call.channel) return _reject(sender);

    DecodeLimits limits;
    limits.max_bytes = NetPeer::MAX_PACKET_SIZE;
    std::optional<Value> args = decode_binary(packet.subspan(2), limits);
    if (!args || args->type() != Value::Type::ARRAY || args->as_array().size() > call.max_args) {
        return _reject(sender);
    }
    // The handler may register more calls; the entry stays where it is.
    it->second.handler(sender, args->as_array());
    return true;
}

} // namespace plat
