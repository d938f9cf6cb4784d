/*
 * Passes session calls straight to the match and drops those that do not fit its role: snapshots
 * need a client with a sync object, while remote input, actions and departures need the host.
 * Events and tells go through without a role check.
 */
#include "game/match_net_link.h"

#include "game/match.h"
#include "game/net_sync.h"

bool MatchNetLink::is_lan_client() const {
    return _match.net_client;
}

void MatchNetLink::apply_snapshot(const plat::Array& snapshot) {
    if (_match.net_client && _match.sync) _match.sync->apply(snapshot);
}

void MatchNetLink::apply_events(const plat::Array& events) {
    _match.replay_events(events);
}

void MatchNetLink::on_tell(const std::string& kind, const plat::Value& arg) {
    _match.on_tell(kind, arg);
}

void MatchNetLink::remote_input(int peer, const plat::Array& input) {
    if (_match.net_host) _match.remote_input(peer, input);
}

void MatchNetLink::remote_action(int peer, const std::string& kind, const plat::Value& arg) {
    if (_match.net_host) _match.remote_action(peer, kind, arg);
}

void MatchNetLink::on_peer_left(int peer) {
    if (_match.net_host) _match.on_peer_left(peer);
}
