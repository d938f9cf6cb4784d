#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/core/value.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;

namespace plat {

// How a packet travels. Reliable packets are resent until they arrive and keep their order within their
// channel; unreliable ones may be lost and arrive in any order; unreliable-ordered ones may be lost but a
// late one is never delivered after a newer one of its channel. Unreliable packets larger than one
// datagram travel as unreliable fragments: a lost fragment loses the packet, it never turns reliable.
enum class Delivery { RELIABLE, UNRELIABLE, UNRELIABLE_ORDERED };

// What polling the peer layer reports.
struct NetEvent {
    enum class Type {
        PEER_CONNECTED,    // a client joined the host; on a client, the host accepted us (peer 1)
        PEER_DISCONNECTED, // a connected peer left or timed out
        CONNECTION_FAILED, // a client's connection could not be made in time
        PACKET,
    };
    Type type = Type::PACKET;
    int peer = 0; // the other side's peer id
    int channel = 0;
    Bytes data;
    bool reliable = false; // the packet came with reliable delivery
};

// The reliable-UDP peer layer over ENet: one host with client slots, or one client of a host. Peer ids are
// given by the host (itself 1, clients 2, 3, ... never reused while it runs) and told to each client in
// the first message of its connection, so no client can choose or claim an id. Polled once a frame; no
// threads.
class NetPeer {
public:
    enum class State { OFFLINE, HOSTING, CONNECTING, CONNECTED };

    static constexpr int HOST_ID = 1;
    // Packets larger than this are neither sent nor accepted.
    static constexpr size_t MAX_PACKET_SIZE = 1u << 20;

    NetPeer() = default;
    ~NetPeer();
    NetPeer(const NetPeer&) = delete;
    NetPeer& operator=(const NetPeer&) = delete;

    // Opens a host on every local address (port 0 lets the system choose) for max_clients clients and the
    // given number of channels. False, staying offline, when the port can't be opened.
    bool create_host(uint16_t port, int max_clients, int channels);
    // Starts connecting to a host at a numeric IPv4 address. False, staying offline, when the address is
    // not one or the client can't be made; otherwise CONNECTION_FAILED follows when no connection is up
    // within timeout_ms.
    bool create_client(const std::string& address, uint16_t port, int channels, uint32_t timeout_ms);
    // Tells every connected peer goodbye and goes offline at once; no events follow on this side.
    void close();

    // Services the connection: sends what is queued and returns what arrived.
    std::vector<NetEvent> poll();

    // Queues a packet for one peer; false when the peer, the channel or the size is not valid.
    bool send(int peer_id, int channel, Delivery mode, std::span<const uint8_t> data);
    // Queues a packet for every connected peer (on a client, the host); false when any of them refused it.
    bool send_to_all(int channel, Delivery mode, std::span<const uint8_t> data);
    // Host: ends one client's connection gracefully; both sides then see PEER_DISCONNECTED.
    bool disconnect_peer(int peer_id);

    State state() const { return _state; }
    // 1 as host and offline, the id the host gave once connected as a client, 0 while connecting.
    int my_id() const { return _my_id; }
    // The host's bound port, or 0.
    uint16_t local_port() const;
    // The connected peers' ids in rising order (a peer being disconnected stays until its event).
    std::vector<int> peers() const;

    // Packets from a peer that broke the protocol; the remote-call layer counts its rejections here too.
    void count_rejected(int peer_id);
    uint32_t rejected_count(int peer_id) const;

private:
    void _destroy();
    void _fail_connection(std::vector<NetEvent>& events);
    void _on_connect(_ENetPeer* peer, std::vector<NetEvent>& events);
    void _on_disconnect(_ENetPeer* peer, std::vector<NetEvent>& events);
    void _on_receive(_ENetPeer* peer, int channel, const _ENetPacket* packet, std::vector<NetEvent>& events);
    bool _send_packet(_ENetPeer* peer, int channel, Delivery mode, _ENetPacket* packet);

    _ENetHost* _host = nullptr;
    _ENetPeer* _server = nullptr; // a client's connection to its host
    State _state = State::OFFLINE;
    int _channels = 0;
    int _my_id = HOST_ID;
    int _next_id = HOST_ID + 1;
    bool _ended = false; // a client's connection ended during this poll
    std::chrono::steady_clock::time_point _deadline;
    std::map<int, _ENetPeer*> _peers;
    std::map<int, uint32_t> _rejected;
    std::vector<NetEvent> _early; // host packets that overtook the id message
};

} // namespace plat
