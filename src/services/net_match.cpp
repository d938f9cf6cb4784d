// The traffic of a running LAN match: snapshots and events from the host, input and one-shot actions
// from the clients, tells, and the round trip's answers. Every value a client sends is checked here, at
// the boundary, before the match sees it.

#include <algorithm>
#include <cmath>
#include <map>

#include "game/player_controller.h"
#include "platform/core/binary_codec.h"
#include "platform/core/clock.h"
#include "platform/net/deflate.h"
#include "services/net.h"
#include "services/net_match_link.h"
#include "services/snapshot_delta.h"

using plat::Array;
using plat::Value;
using Type = plat::Value::Type;

namespace {

bool finite(const Value& v) {
    switch (v.type()) {
    case Type::VEC2:
        return plat::is_finite(v.as_vec2());
    case Type::VEC3:
        return plat::is_finite(v.as_vec3());
    default:
        return true;
    }
}

// [move, aim direction, aim point, primary held, special held], every number finite.
bool valid_input(const Value& input) {
    static constexpr std::array<Type, 5> SHAPE = {Type::VEC2, Type::VEC3, Type::VEC3, Type::BOOL, Type::BOOL};
    if (input.type() != Type::ARRAY || input.as_array().size() != SHAPE.size()) return false;
    const Array& items = input.as_array();
    for (size_t i = 0; i < SHAPE.size(); ++i) {
        if (items[i].type() != SHAPE[i] || !finite(items[i])) return false;
    }
    return true;
}

bool valid_action(const std::string& kind, const Value& arg) {
    if (kind == "interact" || kind == "drop") return arg.is_nil();
    if (kind == "shout") {
        const auto& shouts = PlayerController::SHOUTS;
        return arg.type() == Type::STRING &&
               std::find(shouts.begin(), shouts.end(), arg.as_string()) != shouts.end();
    }
    if (kind == "spawn" || kind == "emote") return arg.type() == Type::INT;
    if (kind == "rune") return arg.type() == Type::INT && arg.as_int() >= 1 && arg.as_int() <= 5;
    return false;
}

} // namespace

bool Net::_client_match_running() const {
    return _role == Role::CLIENT && _in_match && _match && _match->is_lan_client();
}

void Net::send_snapshot(const Array& snapshot) {
    if (_role != Role::HOST || players.size() <= 1) {
        _events.clear();
        return;
    }
    const Value whole(snapshot);
    const int64_t number = ++_snapshot_number;
    // Each client gets what changed since the newest snapshot it confirmed, or the whole one; clients
    // that confirmed the same snapshot share one message.
    std::map<int64_t, Array> by_base;
    for (const auto& [key, record] : players) {
        const int peer = int(key.as_int());
        if (peer == HOST_ID) continue;
        const auto client = _clients.find(peer);
        const int64_t confirmed = client != _clients.end() ? client->second.confirmed : 0;
        const Value* base = _snapshot(confirmed);
        const int64_t base_number = base ? confirmed : 0;
        auto message = by_base.find(base_number);
        if (message == by_base.end()) {
            const plat::Bytes raw = plat::encode_binary(base ? SnapshotDelta::diff(*base, whole) : whole);
            message = by_base
                          .emplace(base_number, Array{plat::deflate_compress(raw), int64_t(raw.size()), _generation,
                                                      number, base_number})
                          .first;
        }
        _rpc.send(peer, SNAP, message->second);
    }
    _snapshots.emplace_back(number, whole);
    if (_snapshots.size() > SENT_SNAPSHOTS) _snapshots.pop_front();
    if (!_events.empty()) _send_to_players(EV, {take_events(), _generation});
}

const Value* Net::_snapshot(int64_t number) const {
    for (const auto& [n, snapshot] : _snapshots)
        if (n == number) return &snapshot;
    return nullptr;
}

void Net::_on_snap(const Array& args) {
    if (!_client_match_running()) return;
    if (args.size() != 5 || args[0].type() != Type::BYTES || args[1].type() != Type::INT ||
        args[2].type() != Type::INT || args[2].as_int() != _generation || args[3].type() != Type::INT ||
        args[4].type() != Type::INT) {
        return;
    }
    const int64_t number = args[3].as_int();
    const int64_t base_number = args[4].as_int();
    if (number <= _snapshot_number || base_number < 0 || base_number >= number) return;
    const Value* base = base_number ? _snapshot(base_number) : nullptr;
    if (base_number && !base) return; // written against one this client no longer holds
    // The stated size is checked before anything is allocated for it, and the stream must fill it exactly.
    const int64_t size = args[1].as_int();
    if (size <= 0 || size_t(size) > MAX_SNAPSHOT_BYTES) return;
    const std::optional<plat::Bytes> raw = plat::deflate_decompress(args[0].as_bytes(), size_t(size));
    if (!raw || raw->size() != size_t(size)) return;
    plat::DecodeLimits limits;
    limits.max_bytes = MAX_SNAPSHOT_BYTES;
    const std::optional<Value> body = plat::decode_binary(*raw, limits);
    if (!body) return;
    const std::optional<Value> snapshot = base ? SnapshotDelta::patch(*base, *body) : body;
    if (!snapshot || snapshot->type() != Type::ARRAY) return;
    // Changes may only replace what they change, yet a chain of them must not grow a snapshot past the cap.
    if (base && plat::encode_binary(*snapshot).size() > MAX_SNAPSHOT_BYTES) return;
    _snapshot_number = number;
    _snapshots.emplace_back(number, *snapshot);
    if (_snapshots.size() > HELD_SNAPSHOTS) _snapshots.pop_front();
    _rpc.send(HOST_ID, SNAP_ACK, {number});
    _match->apply_snapshot(snapshot->as_array());
}

void Net::_on_snap_ack(int sender, const Array& args) {
    if (_role != Role::HOST || !_in_match || !_sender_is_player(sender)) return;
    if (args.size() != 1 || args[0].type() != Type::INT || args[0].as_int() <= 0 ||
        args[0].as_int() > _snapshot_number) {
        _reject_packet(sender);
        return;
    }
    // Confirmations travel unordered: only a newer one moves the base.
    Client& client = _clients[sender];
    client.confirmed = std::max(client.confirmed, args[0].as_int());
}

void Net::_on_ev(const Array& args) {
    if (!_client_match_running()) return;
    if (args.size() != 2 || args[0].type() != Type::ARRAY || args[1].type() != Type::INT ||
        args[1].as_int() != _generation) {
        return;
    }
    _match->apply_events(args[0].as_array());
}

void Net::send_input(const Array& input) {
    if (_role == Role::CLIENT) _rpc.send(HOST_ID, RECV_INPUT, Array{Value(input)}); // braces alone would copy the array
}

void Net::_on_recv_input(int sender, const Array& args) {
    if (_role != Role::HOST || !_in_match || !_match || !_sender_is_player(sender)) return;
    if (args.size() != 1 || !valid_input(args[0])) {
        _reject_packet(sender);
        return;
    }
    _match->remote_input(sender, args[0].as_array());
}

void Net::send_action(const std::string& kind, const Value& arg) {
    if (_role == Role::CLIENT) _rpc.send(HOST_ID, ACTION, {kind, arg});
}

void Net::_on_action(int sender, const Array& args) {
    if (_role != Role::HOST || !_in_match || !_match || !_sender_is_player(sender)) return;
    const Value arg = args.size() > 1 ? args[1] : Value();
    if (args.empty() || args[0].type() != Type::STRING || !valid_action(args[0].as_string(), arg)) {
        _reject_packet(sender);
        return;
    }
    const std::string& kind = args[0].as_string();
    if (kind == "shout") {
        // Each shout is announced to a whole team; a held key must not bury the announcements.
        Client& client = _clients[sender];
        if (_clock - client.last_shout < SHOUT_GAP) return;
        client.last_shout = _clock;
    }
    _match->remote_action(sender, kind, arg);
}

void Net::tell(int peer, const std::string& kind, const Value& arg) {
    if (_role == Role::HOST && peer != HOST_ID && _sender_is_player(peer)) _rpc.send(peer, TELL, {kind, arg});
}

void Net::_on_tell(const Array& args) {
    if (!_client_match_running() || args.empty() || args[0].type() != Type::STRING) return;
    _match->on_tell(args[0].as_string(), args.size() > 1 ? args[1] : Value());
}

void Net::_on_ping(int sender, const Array& args) {
    if (_role != Role::HOST || !_in_match || !_sender_is_player(sender)) return;
    if (args.size() != 1 || args[0].type() != Type::INT) {
        _reject_packet(sender);
        return;
    }
    Client& client = _clients[sender];
    if (_clock - client.last_pong < PONG_GAP) return;
    client.last_pong = _clock;
    _rpc.send(sender, PONG, {args[0]});
}

void Net::_on_pong(const Array& args) {
    if (_role != Role::CLIENT || args.size() != 1 || args[0].type() != Type::INT) return;
    const int64_t now = int64_t(plat::ticks_msec());
    const int64_t sent = std::clamp<int64_t>(args[0].as_int(), 0, now);
    ping_ms = int(std::min<int64_t>(now - sent, 99999));
}
