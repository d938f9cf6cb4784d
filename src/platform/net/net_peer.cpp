/*
 * Carries framed packets between a host and its clients over ENet. A client counts as connected
 * only once the host's welcome has brought its id, not at ENet's own connect event. poll services
 * ENet and turns what happened into events through the handlers, while send and send_to_all frame
 * and queue outgoing data. Both directions rely on _peers, which maps ids to ENet peers: data is
 * sent to and accepted from its entries, apart from what a client receives before its welcome.
 * Both create calls close any earlier session first.
 */
#include "platform/net/net_peer.h"

#include <arpa/inet.h>
#include <enet/enet.h>

#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

// Every packet starts with one byte that says what it is.
enum Frame : uint8_t {
    WELCOME = 0, // host to client, first on channel 0: the client's peer id, 4 bytes little-endian
    DATA = 1,    // the caller's bytes follow
    NOOP = 2,    // restarts a channel's unreliable sequence; carries nothing
};

// Bounds the work of one poll, so a busy link cannot keep it from returning; what is left waits
// for the next call.
constexpr int MAX_EVENTS_PER_POLL = 4096;
// Channels are ordered separately, so data on another channel can overtake the welcome; this many
// packets are held until it comes.
constexpr size_t MAX_EARLY_PACKETS = 64;
constexpr size_t MAX_WAITING_DATA = 4u << 20;

// The static runs the set-up once, at the first call, and a failure is remembered rather than
// tried again.
bool enet_ready() {
    static const bool ready = [] {
        if (enet_initialize() != 0) return false;
        std::atexit(enet_deinitialize);
        return true;
    }();
    return ready;
}

int id_of(const ENetPeer* peer) {
    // The id is stored in the pointer value itself, so nothing is allocated; a peer without an id
    // reads as 0.
    return static_cast<int>(reinterpret_cast<intptr_t>(peer->data));
}

enet_uint32 flags_of(Delivery mode) {
    switch (mode) {
    case Delivery::RELIABLE:
        return ENET_PACKET_FLAG_RELIABLE;
    case Delivery::UNRELIABLE:
        // Without the fragment flag, ENet would send a packet too big for one datagram as reliable
        // fragments.
        return ENET_PACKET_FLAG_UNSEQUENCED | ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
    case Delivery::UNRELIABLE_ORDERED:
        return ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
    }
    return ENET_PACKET_FLAG_RELIABLE;
}

ENetPacket* data_packet(Delivery mode, std::span<const uint8_t> data) {
    // Created without source data, so that the kind byte can be written ahead of the payload
    // without a second buffer.
    ENetPacket* packet = enet_packet_create(nullptr, data.size() + 1, flags_of(mode));
    if (packet == nullptr) return nullptr;
    packet->data[0] = DATA;
    if (!data.empty()) std::memcpy(packet->data + 1, data.data(), data.size());
    return packet;
}

NetEvent peer_event(NetEvent::Type type, int peer) {
    NetEvent event;
    event.type = type;
    event.peer = peer;
    return event;
}

void tune_host(ENetHost* host) {
    // The extra byte is the kind byte in front of the largest payload.
    host->maximumPacketSize = NetPeer::MAX_PACKET_SIZE + 1;
    host->maximumWaitingData = MAX_WAITING_DATA;
}

} // namespace

NetPeer::~NetPeer() {
    close();
}

bool NetPeer::create_host(uint16_t port, int max_clients, int channels) {
    close();
    if (!enet_ready() || max_clients < 1 || channels < 1 || channels > ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT) {
        return false;
    }
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    _host = enet_host_create(&address, static_cast<size_t>(max_clients), static_cast<size_t>(channels), 0, 0);
    if (_host == nullptr) return false;
    tune_host(_host);
    _channels = channels;
    _state = State::HOSTING;
    _my_id = HOST_ID;
    _next_id = HOST_ID + 1;
    return true;
}

bool NetPeer::create_client(const std::string& address, uint16_t port, int channels, uint32_t timeout_ms) {
    close();
    if (!enet_ready() || channels < 1 || channels > ENET_PROTOCOL_MAXIMUM_CHANNEL_COUNT) return false;
    // Numeric addresses only: a typed text is never looked up by name.
    in_addr numeric{};
    if (::inet_pton(AF_INET, address.c_str(), &numeric) != 1) return false;
    ENetAddress target{};
    // Both fields hold the address in network byte order, so it is copied unswapped; ENet takes
    // the port in host order.
    target.host = numeric.s_addr;
    target.port = port;
    _host = enet_host_create(nullptr, 1, static_cast<size_t>(channels), 0, 0);
    if (_host == nullptr) return false;
    tune_host(_host);
    _server = enet_host_connect(_host, &target, static_cast<size_t>(channels), 0);
    if (_server == nullptr) {
        _destroy();
        return false;
    }
    // The caller's time replaces ENet's timeouts for the attempt; _on_connect puts the defaults
    // back by passing zeros.
    enet_peer_timeout(_server, 0, timeout_ms, timeout_ms);
    _channels = channels;
    _state = State::CONNECTING;
    _my_id = 0;
    // This also covers a host that accepts the connection but never sends its welcome.
    _deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    return true;
}

void NetPeer::close() {
    if (_host == nullptr) return;
    for (auto& [id, peer] : _peers) enet_peer_disconnect(peer, 0);
    // Once connected, the server is in _peers and was told above; this is for a client still
    // waiting for its welcome.
    if (_server != nullptr && _peers.empty()) enet_peer_disconnect(_server, 0);
    // The disconnects are only queued so far, and destroying the host would discard them unsent.
    enet_host_flush(_host);
    _destroy();
}

// Destroying the host frees its peers as well, so _server and the pointers in _peers must be
// dropped with it. Nobody is notified here; close does that first.
void NetPeer::_destroy() {
    if (_host != nullptr) enet_host_destroy(_host);
    _host = nullptr;
    _server = nullptr;
    _state = State::OFFLINE;
    _channels = 0;
    _my_id = HOST_ID;
    _peers.clear();
    _rejected.clear();
    _early.clear();
}

std::vector<NetEvent> NetPeer::poll() {
    std::vector<NetEvent> events;
    if (_host == nullptr) return events;
    // Handlers set this instead of destroying the host, which the loop and ENet's event still use;
    // the teardown follows after the loop.
    _ended = false;
    ENetEvent event;
    for (int i = 0; i < MAX_EVENTS_PER_POLL && !_ended; ++i) {
        if (enet_host_service(_host, &event, 0) <= 0) break;
        switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            _on_connect(event.peer, events);
            break;
        case ENET_EVENT_TYPE_DISCONNECT:
            _on_disconnect(event.peer, events);
            break;
        case ENET_EVENT_TYPE_RECEIVE:
            _on_receive(event.peer, event.channelID, event.packet, events);
            // _on_receive copies what it keeps, so the packet can be freed here whichever way the
            // handler returned.
            enet_packet_destroy(event.packet);
            break;
        case ENET_EVENT_TYPE_NONE:
            break;
        }
    }
    if (_ended) {
        _destroy();
    } else if (_state == State::CONNECTING && std::chrono::steady_clock::now() >= _deadline) {
        _fail_connection(events);
    }
    return events;
}

void NetPeer::_fail_connection(std::vector<NetEvent>& events) {
    // This form tells the other side at once and raises no disconnect event, so the failure event
    // is added by hand below.
    if (_server != nullptr) enet_peer_disconnect_now(_server, 0);
    _destroy();
    events.push_back(peer_event(NetEvent::Type::CONNECTION_FAILED, HOST_ID));
}

void NetPeer::_on_connect(ENetPeer* peer, std::vector<NetEvent>& events) {
    if (_state == State::CONNECTING) {
        // Connected; the host's id message completes the connection.
        if (peer == _server) enet_peer_timeout(peer, 0, 0, 0);
        return;
    }
    if (_state != State::HOSTING) return;
    // A client may ask for fewer channels than the host offers; it is turned away before it gets
    // an id, so no event is reported.
    if (peer->channelCount < static_cast<size_t>(_channels)) {
        enet_peer_disconnect_now(peer, 0);
        return;
    }
    // Ids only count up during a session, so a late reference to a departed client cannot hit a
    // newer one.
    const int id = _next_id++;
    peer->data = reinterpret_cast<void*>(static_cast<intptr_t>(id));
    _peers[id] = peer;
    // Id 300 is sent as 44, 1, 0, 0.
    const uint8_t welcome[5] = {WELCOME, uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24)};
    ENetPacket* packet = enet_packet_create(welcome, sizeof(welcome), ENET_PACKET_FLAG_RELIABLE);
    if (packet == nullptr || enet_peer_send(peer, 0, packet) < 0) {
        // ENet takes over a packet only when the send succeeds; after a failure it must be freed
        // here.
        if (packet != nullptr) enet_packet_destroy(packet);
        _peers.erase(id);
        enet_peer_disconnect_now(peer, 0);
        return;
    }
    events.push_back(peer_event(NetEvent::Type::PEER_CONNECTED, id));
}

void NetPeer::_on_disconnect(ENetPeer* peer, std::vector<NetEvent>& events) {
    if (_state == State::HOSTING) {
        const int id = id_of(peer);
        // ENet uses its peer slots again, so the old id must not stay behind for the next
        // connection.
        peer->data = nullptr;
        // A peer that was never announced, or was already removed, gives no event.
        if (_peers.erase(id) == 0) return;
        _rejected.erase(id);
        events.push_back(peer_event(NetEvent::Type::PEER_DISCONNECTED, id));
        return;
    }
    if (peer != _server) return;
    // Losing the host before the welcome is a failed attempt; after it, a disconnect.
    events.push_back(peer_event(_state == State::CONNECTING ? NetEvent::Type::CONNECTION_FAILED
                                                            : NetEvent::Type::PEER_DISCONNECTED,
                                HOST_ID));
    _ended = true;
}

void NetPeer::_on_receive(ENetPeer* peer, int channel, const ENetPacket* packet,
                          std::vector<NetEvent>& events) {
    const int sender = _state == State::HOSTING ? id_of(peer) : HOST_ID;
    if (_state == State::HOSTING && _peers.count(sender) == 0) return;
    if (_state != State::HOSTING && peer != _server) return;
    // The length is tested before the kind byte is read, as an empty packet has none.
    if (packet->dataLength == 0 || packet->dataLength > MAX_PACKET_SIZE + 1) {
        count_rejected(sender);
        return;
    }
    const uint8_t kind = packet->data[0];
    if (kind == NOOP && packet->dataLength == 1) return;
    // The welcome is accepted only while connecting, so a second one falls through and is counted
    // as rejected.
    if (kind == WELCOME && _state == State::CONNECTING && channel == 0 && packet->dataLength == 5) {
        const uint8_t* d = packet->data + 1;
        // Built in 64 bits so that a high top byte stays positive: 0, 0, 0, 128 gives 2^31, which
        // the range test then refuses.
        const int64_t id = int64_t(d[0]) | int64_t(d[1]) << 8 | int64_t(d[2]) << 16 | int64_t(d[3]) << 24;
        if (id <= HOST_ID || id > INT32_MAX) {
            count_rejected(sender);
            return;
        }
        _my_id = static_cast<int>(id);
        _state = State::CONNECTED;
        _peers[HOST_ID] = _server;
        // The connect event goes ahead of the held packets, so the caller learns of the peer
        // before it sees its data.
        events.push_back(peer_event(NetEvent::Type::PEER_CONNECTED, HOST_ID));
        for (NetEvent& early : _early) events.push_back(std::move(early));
        _early.clear();
        return;
    }
    if (kind != DATA) {
        count_rejected(sender);
        return;
    }
    NetEvent event{NetEvent::Type::PACKET, sender, channel,
                   Bytes(packet->data + 1, packet->data + packet->dataLength),
                   (packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0};
    if (_state == State::CONNECTING) {
        if (_early.size() < MAX_EARLY_PACKETS) {
            _early.push_back(std::move(event));
        } else {
            count_rejected(sender);
        }
        return;
    }
    events.push_back(std::move(event));
}

// On false the packet still belongs to the caller, which must free it; on true ENet owns it.
bool NetPeer::_send_packet(ENetPeer* peer, int channel, Delivery mode, ENetPacket* packet) {
    if (peer->state != ENET_PEER_STATE_CONNECTED || static_cast<size_t>(channel) >= peer->channelCount) {
        return false;
    }
    // ENet sends a channel's packet reliably once 65535 unreliable ones went without a reliable one, to
    // restart the sequence; a tiny reliable packet of our own restarts it instead.
    if (mode != Delivery::RELIABLE && peer->channels[channel].outgoingUnreliableSequenceNumber >= 0xFFFF) {
        const uint8_t noop = NOOP;
        ENetPacket* restart = enet_packet_create(&noop, 1, ENET_PACKET_FLAG_RELIABLE);
        if (restart == nullptr) return false;
        if (enet_peer_send(peer, static_cast<enet_uint8>(channel), restart) < 0) {
            enet_packet_destroy(restart);
            return false;
        }
    }
    return enet_peer_send(peer, static_cast<enet_uint8>(channel), packet) == 0;
}

bool NetPeer::send(int peer_id, int channel, Delivery mode, std::span<const uint8_t> data) {
    if (_state != State::HOSTING && _state != State::CONNECTED) return false;
    if (channel < 0 || channel >= _channels || data.size() > MAX_PACKET_SIZE) return false;
    const auto it = _peers.find(peer_id);
    if (it == _peers.end()) return false;
    ENetPacket* packet = data_packet(mode, data);
    if (packet == nullptr) return false;
    // _send_packet also refuses a peer that is already disconnecting, although it is still in
    // _peers.
    if (!_send_packet(it->second, channel, mode, packet)) {
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

bool NetPeer::send_to_all(int channel, Delivery mode, std::span<const uint8_t> data) {
    if (_state != State::HOSTING && _state != State::CONNECTED) return false;
    if (channel < 0 || channel >= _channels || data.size() > MAX_PACKET_SIZE) return false;
    // With nobody to send to, there is nothing that can fail.
    if (_peers.empty()) return true;
    ENetPacket* packet = data_packet(mode, data);
    if (packet == nullptr) return false;
    bool all = true;
    // The send stands before `&& all`, so one failure does not skip the remaining peers.
    for (auto& [id, peer] : _peers) all = _send_packet(peer, channel, mode, packet) && all;
    // The peers share one packet and ENet counts its users. At 0 no peer took it, so it is freed
    // here; otherwise ENet frees it after the last use.
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
    return all;
}

bool NetPeer::disconnect_peer(int peer_id) {
    if (_state != State::HOSTING) return false;
    const auto it = _peers.find(peer_id);
    if (it == _peers.end()) return false;
    // The entry stays in _peers until ENet reports the disconnect through poll, which then removes
    // it and raises the event.
    enet_peer_disconnect(it->second, 0);
    return true;
}

uint16_t NetPeer::local_port() const {
    return _state == State::HOSTING ? _host->address.port : 0;
}

std::vector<int> NetPeer::peers() const {
    std::vector<int> ids;
    for (const auto& [id, peer] : _peers) ids.push_back(id);
    return ids;
}

void NetPeer::count_rejected(int peer_id) {
    // The first rejection for an id creates its count at 0 before adding one.
    ++_rejected[peer_id];
}

uint32_t NetPeer::rejected_count(int peer_id) const {
    // Looked up with find so that asking about an unknown id adds no entry.
    const auto it = _rejected.find(peer_id);
    return it == _rejected.end() ? 0 : it->second;
}

} // namespace plat
