#pragma once

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/net/net_peer.h"

// One side of a loopback connection with everything it has received so far.
struct Endpoint {
    plat::NetPeer peer;
    std::vector<plat::NetEvent> events;

    int count(plat::NetEvent::Type type) const {
        int n = 0;
        for (const plat::NetEvent& e : events) n += e.type == type ? 1 : 0;
        return n;
    }
    std::vector<plat::NetEvent> packets() const {
        std::vector<plat::NetEvent> out;
        for (const plat::NetEvent& e : events) {
            if (e.type == plat::NetEvent::Type::PACKET) out.push_back(e);
        }
        return out;
    }
};

// Polls every endpoint, calling step after each round, until done holds; gives up after about five
// seconds so that a broken connection fails the test instead of hanging it.
inline bool pump(const std::vector<Endpoint*>& endpoints, const std::function<bool()>& done,
                 const std::function<void()>& step = {}) {
    for (int round = 0; round < 5000; ++round) {
        for (Endpoint* e : endpoints) {
            for (plat::NetEvent& event : e->peer.poll()) e->events.push_back(std::move(event));
        }
        if (done()) return true;
        if (step) step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A host on a port the system picks, with the clients connected to it over 127.0.0.1.
inline bool connect_all(Endpoint& host, const std::vector<Endpoint*>& clients, int channels = 4) {
    if (!host.peer.create_host(0, 8, channels)) return false;
    for (Endpoint* c : clients) {
        if (!c->peer.create_client("127.0.0.1", host.peer.local_port(), channels, 3000)) return false;
    }
    std::vector<Endpoint*> all{&host};
    all.insert(all.end(), clients.begin(), clients.end());
    return pump(all, [&] {
        for (Endpoint* c : clients) {
            if (c->peer.state() != plat::NetPeer::State::CONNECTED) return false;
        }
        return host.peer.peers().size() == clients.size();
    });
}
