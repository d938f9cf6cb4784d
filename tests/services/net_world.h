#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/match_config.h"
#include "platform/net/udp_socket.h"
#include "services/net.h"
#include "services/net_match_link.h"

// A running LAN match as the session sees it: it records what the session hands it.
struct FakeMatch : NetMatchLink {
    bool client = false;
    std::vector<plat::Array> snapshots, event_lists, inputs;
    std::vector<std::pair<int, std::string>> actions; // sender, kind
    std::vector<plat::Value> action_args;
    std::vector<std::string> tells;
    std::vector<int> left;

    bool is_lan_client() const override { return client; }
    void apply_snapshot(const plat::Array& s) override { snapshots.push_back(s); }
    void apply_events(const plat::Array& e) override { event_lists.push_back(e); }
    void on_tell(const std::string& kind, const plat::Value&) override { tells.push_back(kind); }
    void remote_input(int, const plat::Array& input) override { inputs.push_back(input); }
    void remote_action(int peer, const std::string& kind, const plat::Value& arg) override {
        actions.emplace_back(peer, kind);
        action_args.push_back(arg);
    }
    void on_peer_left(int peer) override { left.push_back(peer); }
};

// A UDP port that was free a moment ago.
inline uint16_t free_udp_port() {
    plat::UdpSocket probe;
    probe.open();
    probe.bind(0);
    return probe.local_port();
}

// One device of the test network: its session, the match it would run and what its screens were told.
// Everything stays on 127.0.0.1: discovery "broadcasts" go to loopback only.
struct LanDevice {
    std::unique_ptr<Net> net;
    FakeMatch match;
    std::vector<MatchConfig> matches;
    std::vector<std::string> menus, failures, endings;
    int lobby_changes = 0, host_changes = 0;

    LanDevice(const std::string& name, uint16_t beacon_port, uint16_t query_port) {
        Net::Wiring w;
        w.port = 0; // the host's system picks; clients are pointed at it
        w.beacon_port = beacon_port;
        w.query_port = query_port;
        w.connect_timeout_ms = 3000;
        w.addresses = [] { return std::vector<std::string>{"127.0.0.1"}; };
        w.broadcast_override = {"127.0.0.1"};
        net = std::make_unique<Net>(w);
        net->player_name = name;
        net->screens.goto_match = [this](const MatchConfig& c) {
            matches.push_back(c);
            match.client = net->is_client();
            net->set_match(&match);
        };
        net->screens.goto_menu = [this](const std::string& page) {
            menus.push_back(page);
            net->set_match(nullptr);
        };
        net->join_failed.connect([this](const std::string& r) { failures.push_back(r); });
        net->session_ended.connect([this](const std::string& r) { endings.push_back(r); });
        net->lobby_changed.connect([this] { ++lobby_changes; });
        net->hosts_changed.connect([this] { ++host_changes; });
    }
};

// A host and its clients on loopback, created and destroyed in order (the Net service stacks).
struct LanWorld {
    uint16_t beacon_port = free_udp_port();
    uint16_t query_port = free_udp_port();
    std::vector<std::unique_ptr<LanDevice>> devices;
    std::vector<std::function<void()>> extra_polls; // raw peers of a test
    double dt = 0.002;                                // session seconds per pump round (about 1 ms)

    ~LanWorld() {
        while (!devices.empty()) devices.pop_back();
    }

    LanDevice& add(const std::string& name) {
        devices.push_back(std::make_unique<LanDevice>(name, beacon_port, query_port));
        return *devices.back();
    }
    LanDevice& host_device() { return *devices.front(); }
    uint16_t game_port() { return host_device().net->peer().local_port(); }

    // Polls every device until done holds; false after about four seconds.
    bool pump(const std::function<bool()>& done) {
        for (int round = 0; round < 4000; ++round) {
            for (auto& d : devices) d->net->poll(dt);
            for (auto& poll : extra_polls) poll();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Polls for about that many rounds, for checking that something does not happen.
    void settle(int rounds = 60) {
        int n = 0;
        pump([&] { return ++n >= rounds; });
    }

    // A hosting device and `clients` joined devices, every one in the lobby.
    bool host_with(int clients) {
        LanDevice& h = add("Hostia");
        if (!h.net->host().empty()) return false;
        for (int i = 0; i < clients; ++i) {
            LanDevice& c = add("Gast" + std::to_string(i + 1));
            c.net->wiring.port = game_port();
            c.net->join("127.0.0.1");
            if (!pump([&] { return !c.net->players.empty(); })) return false;
        }
        return pump([&] { return in_lobby_everywhere(); });
    }
    // As host_with, with the host's match running on every device.
    bool match_with(int clients) {
        if (!host_with(clients)) return false;
        host_device().net->start_match();
        return pump([&] {
            for (auto& d : devices) {
                if (!d->net->in_match()) return false;
            }
            return true;
        });
    }
    bool in_lobby_everywhere() {
        for (auto& d : devices) {
            if (d->net->players != host_device().net->players || d->net->settings != host_device().net->settings)
                return false;
        }
        return true;
    }
};
