#pragma once

#include "ai/ai_brain.h"
#include "core/match_config.h"
#include "game/game_services.h"
#include "game/match.h"
#include "game/team_state.h"
#include "platform/core/scene_tree.h"
#include "platform/core/translation.h"
#include "services/net.h"
#include "services/net_world.h"
#include "units/unit.h"
#include "world/map_data.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// One device of an in-process LAN game: its session, its scene tree with the match the session started
// there, and what that match told its display and its profile.
struct LanPeer {
    std::unique_ptr<Net> net;
    plat::SceneTree tree;
    Match* match = nullptr;
    std::vector<int> endings;
    std::vector<std::string> said;
    std::vector<std::pair<std::string, std::string>> knockouts; // killer and victim as named
    std::vector<plat::Dict> records;
    int matches_built = 0;
};

// The game services of whichever device is being stepped: every call goes to that device's session.
class LanServices : public GameServices {
public:
    LanPeer* peer = nullptr;

    // The game keeps the session's name and the player-name option the same.
    std::string player_name() const override { return peer ? peer->net->player_name : std::string(); }
    bool net_in_match() const override { return peer && peer->net->in_match(); }
    bool net_is_host() const override { return peer && peer->net->is_host(); }
    bool net_is_client() const override { return peer && peer->net->is_client(); }
    int net_my_id() const override { return peer ? peer->net->my_id() : 1; }
    void net_capture(const plat::Array& event) override {
        if (peer) peer->net->capture(event);
    }
    bool net_set_local_fx(bool on) override {
        if (!peer) return false;
        return std::exchange(peer->net->local_fx, on);
    }
    void net_send_action(const std::string& kind, const plat::Value& arg) override {
        if (peer) peer->net->send_action(kind, arg);
    }
    void net_tell(int to, const std::string& kind, const plat::Value& arg) override {
        if (peer) peer->net->tell(to, kind, arg);
    }
    plat::Array net_roster() const override { return peer ? peer->net->roster : plat::Array{}; }
    void net_send_snapshot(const plat::Array& snapshot) override {
        if (peer) peer->net->send_snapshot(snapshot);
    }
    void net_send_input(const plat::Array& input) override {
        if (peer) peer->net->send_input(input);
    }
    void net_clear_events() override {
        if (peer) peer->net->take_events();
    }
    void net_set_match(NetMatchLink* link) override {
        if (peer) peer->net->set_match(link);
    }
    void net_unset_match(NetMatchLink* link) override {
        if (peer && peer->net->match_link() == link) peer->net->set_match(nullptr);
    }
    void record_match(const plat::Dict& record) override {
        if (peer) peer->records.push_back(record);
    }
};

// Walks the client's own fighter in a slow circle and swings now and then, as a player would.
struct CirclingPlayer : Controller {
    float t = 0.0f;
    void drive(Unit& u, float delta) override {
        t += delta;
        u.move_input = plat::Vec2(std::cos(t * 0.7f), std::sin(t * 0.7f));
        u.aim_dir = plat::Vec3(u.move_input.x, 0.0f, u.move_input.y);
        u.primary_held = std::fmod(t, 2.0f) < 0.1f;
        u.special_held = false;
    }
};

// A host and its clients on 127.0.0.1, each with a real match built from the session's roster. A step
// runs one fixed tick of every device's match and then polls every session; before each device runs, the
// services and the match instance are pointed at it, as they would be on a device of its own.
struct LanMatchWorld {
    LanServices services;
    uint16_t beacon_port = free_udp_port();
    uint16_t query_port = free_udp_port();
    std::vector<std::unique_ptr<LanPeer>> peers;

    LanMatchWorld() { plat::set_locale("en"); }
    ~LanMatchWorld() {
        for (auto& p : peers) drop_match(*p);
        while (!peers.empty()) {
            on(*peers.back());
            peers.pop_back();
        }
        services.peer = nullptr;
        Match::instance = nullptr;
    }

    LanPeer& host() { return *peers.front(); }
    LanPeer& client(size_t i) { return *peers[i + 1]; }

    void on(LanPeer& p) {
        services.peer = &p;
        Match::instance = p.match;
    }

    LanPeer& add(const std::string& name) {
        peers.push_back(std::make_unique<LanPeer>());
        LanPeer& p = *peers.back();
        Net::Wiring w;
        w.port = 0;
        w.beacon_port = beacon_port;
        w.query_port = query_port;
        w.connect_timeout_ms = 3000;
        w.addresses = [] { return std::vector<std::string>{"127.0.0.1"}; };
        w.broadcast_override = {"127.0.0.1"};
        p.net = std::make_unique<Net>(w);
        p.net->player_name = name;
        p.net->screens.goto_match = [this, &p](const MatchConfig& c) { build_match(p, c); };
        p.net->screens.goto_menu = [this, &p](const std::string&) { drop_match(p); };
        return p;
    }

    void build_match(LanPeer& p, const MatchConfig& c) {
        drop_match(p);
        on(p);
        auto m = std::make_unique<Match>();
        m->config = c;
        m->events.connect([&p](const MatchEvent& e) {
            if (const auto* a = std::get_if<MatchEvents::Announced>(&e)) p.said.push_back(a->text);
            if (const auto* d = std::get_if<MatchEvents::Died>(&e)) p.knockouts.emplace_back(d->killer_name, d->victim_name);
            if (const auto* end = std::get_if<MatchEvents::Ended>(&e)) p.endings.push_back(end->winner);
        });
        p.endings.clear();
        p.said.clear();
        p.knockouts.clear();
        p.match = p.tree.root()->add_child(std::move(m));
        Match::instance = p.match;
        ++p.matches_built;
    }

    void drop_match(LanPeer& p) {
        if (!p.match) return;
        on(p);
        p.tree.root()->remove_child(p.match);
        p.match = nullptr;
        Match::instance = nullptr;
    }

    // One fixed tick of every match, then one poll of every session.
    void step() {
        for (auto& p : peers) {
            on(*p);
            if (p->match) p->tree.step_tick();
        }
        poll();
    }
    void poll() {
        for (auto& p : peers) {
            on(*p);
            p->net->poll(1.0 / 60.0);
        }
    }
    // Steps until done holds; false after max_steps.
    bool run(const std::function<bool()>& done, int max_steps) {
        for (int i = 0; i < max_steps; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    // Polls the sessions alone (a little real time each round) until done holds.
    bool settle(const std::function<bool()>& done) {
        for (int round = 0; round < 3000; ++round) {
            poll();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // A host and `clients` joined devices in its lobby, with the host's settings from the configuration.
    bool lobby(int clients, const MatchConfig& config) {
        LanPeer& h = add("Hostia");
        on(h);
        if (!h.net->host().empty()) return false;
        h.net->set_settings(config.to_dict());
        for (int i = 0; i < clients; ++i) {
            LanPeer& c = add("Gast" + std::to_string(i + 1));
            c.net->wiring.port = h.net->peer().local_port();
            on(c);
            c.net->join("127.0.0.1");
            if (!settle([&] { return !c.net->players.empty(); })) return false;
        }
        return settle([&] {
            for (auto& p : peers)
                if (p->net->players.size() != size_t(clients + 1) || p->net->settings != h.net->settings) return false;
            return true;
        });
    }
    // Starts the host's match and waits until every device runs it.
    bool start() {
        on(host());
        host().net->start_match();
        return settle([&] {
            for (auto& p : peers)
                if (!p->match || !p->net->in_match()) return false;
            return true;
        });
    }
    // The host's own fighter plays as a bot and every client's own fighter walks in circles.
    void script_players() {
        for (auto& p : peers) {
            if (!p->match || !p->match->player) continue;
            Unit* u = p->match->player;
            if (p->net->is_host())
                u->controller = std::make_unique<AIBrain>(u, Defs::Difficulty::NORMAL);
            else
                u->controller = std::make_unique<CirclingPlayer>();
        }
    }
};
