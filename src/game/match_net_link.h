#pragma once

#include "services/net_match_link.h"

class Match;

// What the LAN session hands to a running match, passed on to it: snapshots and events on a client,
// input, actions and departures on the host. The match owns one while it runs as a LAN host or client
// and registers it with the session through the game services.
class MatchNetLink : public NetMatchLink {
public:
    explicit MatchNetLink(Match& match) : _match(match) {}

    bool is_lan_client() const override;
    void apply_snapshot(const plat::Array& snapshot) override;
    void apply_events(const plat::Array& events) override;
    void on_tell(const std::string& kind, const plat::Value& arg) override;
    void remote_input(int peer, const plat::Array& input) override;
    void remote_action(int peer, const std::string& kind, const plat::Value& arg) override;
    void on_peer_left(int peer) override;

private:
    Match& _match;
};
