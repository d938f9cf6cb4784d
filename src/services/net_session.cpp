// The session's connection: hosting, joining and leaving, the remote calls with who may make them, the
// peer layer's events, the limits that keep a hostile client from harming the host, and the round trip.

#include <algorithm>

#include "core/defs.h"
#include "core/match_config.h"
#include "platform/core/clock.h"
#include "platform/core/format.h"
#include "services/net.h"
#include "services/net_match_link.h"
#include "services/settings.h"

using plat::Array;
using plat::Delivery;
using plat::Value;
using Caller = plat::RpcDispatcher::Caller;

namespace {

// The largest packet accepted on each channel: from a client at the host, and from the host at a client.
// A client sends only small calls; the host's events and snapshots may be large.
constexpr std::array<size_t, Net::CHANNELS> FROM_CLIENT = {2048, 0, 256, 64};
constexpr std::array<size_t, Net::CHANNELS> FROM_HOST = {512u << 10, Net::MAX_SNAPSHOT_BYTES + 4096, 0, 64};

} // namespace

void Net::_add(uint16_t id, Caller caller, Delivery mode, int channel, size_t max_args,
               plat::RpcDispatcher::Handler handler) {
    _rpc.add({id, caller, mode, channel, max_args}, std::move(handler));
}

void Net::_register_calls() {
    const Delivery R = Delivery::RELIABLE;
    _add(HELLO, Caller::ANY_PEER, R, CH_RELIABLE, 2, [this](int s, const Array& a) { _on_hello(s, a); });
    _add(REJECTED, Caller::HOST_ONLY, R, CH_RELIABLE, 1, [this](int, const Array& a) {
        if (_role != Role::CLIENT) return;
        const bool text = a.size() == 1 && a[0].type() == Value::Type::STRING;
        const std::string reason = text ? clean_name(a[0].as_string(), MAX_REASON_CHARS) : "";
        leave();
        join_failed.emit(reason);
    });
    _add(LOBBY, Caller::HOST_ONLY, R, CH_RELIABLE, 2, [this](int, const Array& a) { _on_lobby(a); });
    _add(SET_TEAM, Caller::ANY_PEER, R, CH_RELIABLE, 1, [this](int s, const Array& a) { _on_set_team(s, a); });
    _add(SET_READY, Caller::ANY_PEER, R, CH_RELIABLE, 1,
         [this](int s, const Array& a) { _on_set_ready(s, a); });
    _add(START, Caller::HOST_ONLY, R, CH_RELIABLE, 3, [this](int, const Array& a) { _on_start(a); });
    _add(TO_LOBBY, Caller::HOST_ONLY, R, CH_RELIABLE, 0, [this](int, const Array&) {
        if (_role == Role::CLIENT) _to_lobby();
    });
    _add(SNAP, Caller::HOST_ONLY, Delivery::UNRELIABLE_ORDERED, CH_SNAPSHOT, 5,
         [this](int, const Array& a) { _on_snap(a); });
    _add(EV, Caller::HOST_ONLY, R, CH_RELIABLE, 2, [this](int, const Array& a) { _on_ev(a); });
    _add(RECV_INPUT, Caller::ANY_PEER, Delivery::UNRELIABLE_ORDERED, CH_INPUT, 1,
         [this](int s, const Array& a) { _on_recv_input(s, a); });
    _add(ACTION, Caller::ANY_PEER, R, CH_RELIABLE, 2, [this](int s, const Array& a) { _on_action(s, a); });
    _add(TELL, Caller::HOST_ONLY, R, CH_RELIABLE, 2, [this](int, const Array& a) { _on_tell(a); });
    _add(PING, Caller::ANY_PEER, Delivery::UNRELIABLE, CH_PING, 1,
         [this](int s, const Array& a) { _on_ping(s, a); });
    _add(PONG, Caller::HOST_ONLY, Delivery::UNRELIABLE, CH_PING, 1, [this](int, const Array& a) { _on_pong(a); });
    _add(SNAP_ACK, Caller::ANY_PEER, Delivery::UNRELIABLE, CH_PING, 1,
         [this](int s, const Array& a) { _on_snap_ack(s, a); });
}

std::string Net::host() {
    leave();
    // One slot more than the clients a game takes, so that a device arriving at a full game hears so
    // instead of finding no host.
    if (!_peer.create_host(wiring.port, MAX_PLAYERS, CHANNELS)) {
        return plat::format(Defs::t("Konnte kein Spiel öffnen (Port %d belegt?)"), int64_t(wiring.port));
    }
    ++_session;
    set_role(Role::HOST, HOST_ID);
    players.clear();
    players[Value(HOST_ID)] = plat::Dict{{"name", clean_name(player_name)}, {"team", 0}, {"ready", true}};
    if (settings.empty()) {
        MatchConfig config;
        if (const Settings* s = Settings::instance()) config.apply_dict(s->last_skirmish);
        settings = config.to_dict();
    } else {
        for (const char* key : MatchConfig::ROUND_KEYS) settings.erase(key);
    }
    _open_discovery();
    lobby_changed.emit();
    return "";
}

void Net::join(const std::string& text) {
    leave();
    const std::string address = resolve_address(text);
    if (address.empty() || !_peer.create_client(address, wiring.port, CHANNELS, wiring.connect_timeout_ms)) {
        join_failed.emit(Defs::t("Verbindung fehlgeschlagen"));
        return;
    }
    ++_session;
    set_role(Role::CLIENT, 0);
}

void Net::leave() {
    _peer.close();
    ++_session;
    set_role(Role::NONE);
    players.clear();
    roster.clear();
    _clients.clear();
    _dropping.clear();
    _ping_in = 0.0;
    _close_discovery();
}

bool Net::is_ready(int64_t peer) const {
    const Value* record = players.find(Value(peer));
    if (!record) return peer == HOST_ID;
    return record->as_dict().get("ready", false).as_bool();
}

bool Net::all_ready() const {
    for (const auto& [id, record] : players) {
        if (!record.as_dict().get("ready", false).as_bool()) return false;
    }
    return true;
}

int Net::team_count() const {
    MatchConfig config;
    config.apply_dict(settings);
    return config.team_count();
}

bool Net::_sender_is_player(int sender) const {
    return players.has(Value(sender));
}

void Net::_send_to_players(uint16_t id, const Array& args) {
    // Only players hear the game: a peer that has not (or not yet) been let in gets nothing.
    for (const auto& [key, record] : players) {
        const int64_t peer = key.as_int();
        if (peer != HOST_ID) _rpc.send(int(peer), id, args);
    }
}

void Net::poll(double delta) {
    _clock += delta;
    const uint64_t session = _session;
    for (const plat::NetEvent& event : _peer.poll()) {
        if (_session != session) break; // the session ended or changed: the rest was for the old one
        _on_event(event);
    }
    if (_role == Role::HOST) {
        for (auto& [id, client] : _clients) {
            client.tokens = std::min(CALL_BURST, client.tokens + delta * CALL_RATE);
            const bool late = _clock > client.deadline && !_sender_is_player(id);
            if (late || _peer.rejected_count(id) > MAX_REJECTED) _drop(id);
        }
    }
    _step_round_trip(delta);
    _step_discovery(delta);
}

void Net::_on_event(const plat::NetEvent& event) {
    using Type = plat::NetEvent::Type;
    switch (event.type) {
    case Type::PEER_CONNECTED:
        _peer_connected(event.peer);
        break;
    case Type::PEER_DISCONNECTED:
        if (_role == Role::HOST) {
            _peer_left(event.peer);
        } else if (_role == Role::CLIENT) {
            _host_lost();
        }
        break;
    case Type::CONNECTION_FAILED:
        if (_role == Role::CLIENT) {
            leave();
            join_failed.emit(Defs::t("Host nicht erreichbar"));
        }
        break;
    case Type::PACKET:
        _on_packet(event);
        break;
    }
}

void Net::_peer_connected(int peer) {
    if (_role == Role::HOST) {
        // A peer becomes a player only through the handshake, and must make it in time.
        _clients[peer] = Client{_clock + HANDSHAKE_TIMEOUT};
    } else if (_role == Role::CLIENT && peer == HOST_ID) {
        _my_id = _peer.my_id();
        _rpc.send(HOST_ID, HELLO, {clean_name(player_name), MAGIC});
    }
}

void Net::_peer_left(int peer) {
    _clients.erase(peer);
    _dropping.erase(peer);
    if (!players.erase(Value(peer))) return;
    if (_in_match && _match) _match->on_peer_left(peer);
    _send_lobby();
}

void Net::_host_lost() {
    const bool was_in_match = _in_match;
    leave();
    last_error = Defs::t("Verbindung zum Host verloren");
    const std::string reason = last_error;
    session_ended.emit(reason);
    if (was_in_match && screens.goto_menu) screens.goto_menu("lan");
}

void Net::_on_packet(const plat::NetEvent& event) {
    if (_role == Role::HOST && (_dropping.count(event.peer) || !_clients.count(event.peer))) return;
    if (!_packet_allowed(event)) {
        _reject_packet(event.peer);
        return;
    }
    _rpc.receive(event);
}

bool Net::_packet_allowed(const plat::NetEvent& event) {
    if (event.channel < 0 || event.channel >= CHANNELS) return false;
    const auto& caps = _role == Role::HOST ? FROM_CLIENT : FROM_HOST;
    if (event.data.size() > caps[size_t(event.channel)]) return false;
    if (_role != Role::HOST || event.channel != CH_RELIABLE) return true;
    // Every reliable call may answer all players (a lobby change), so a client makes only so many.
    Client& client = _clients[event.peer];
    if (client.tokens < 1.0) return false;
    client.tokens -= 1.0;
    return true;
}

void Net::_reject_packet(int peer) {
    _peer.count_rejected(peer);
}

void Net::_drop(int peer) {
    // Its packets are ignored from now on; it leaves the lobby when the peer layer reports it gone.
    if (_dropping.insert(peer).second) _peer.disconnect_peer(peer);
}

void Net::_step_round_trip(double delta) {
    if (_role != Role::CLIENT || !_in_match) {
        _ping_in = 0.0; // the first ping of a match leaves at once
        return;
    }
    _ping_in -= delta;
    if (_ping_in > 0.0) return;
    _ping_in = PING_EVERY;
    _rpc.send(HOST_ID, PING, {int64_t(plat::ticks_msec())});
}
