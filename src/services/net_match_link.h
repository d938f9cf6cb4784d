#pragma once

#include <string>

#include "platform/core/value.h"

// What the session hands to the running LAN match. The match registers one with `set_match` of Net while
// it runs and removes it when it ends. Net has checked the sender, the types and the ranges of every
// argument before it calls any of these.
class NetMatchLink {
public:
    virtual ~NetMatchLink() = default;

    // This device runs the match as a LAN client (snapshots and events apply only then).
    virtual bool is_lan_client() const = 0;
    // Client: one decoded snapshot, a list.
    virtual void apply_snapshot(const plat::Array& snapshot) = 0;
    // Client: one list of presentation events.
    virtual void apply_events(const plat::Array& events) = 0;
    // Client: a tell of the host ("runes").
    virtual void on_tell(const std::string& kind, const plat::Value& arg) = 0;
    // Host: a client's input array: [move (2D), aim direction (3D), aim point (3D), primary, special].
    virtual void remote_input(int peer, const plat::Array& input) = 0;
    // Host: a client's one-shot action.
    virtual void remote_action(int peer, const std::string& kind, const plat::Value& arg) = 0;
    // Host: a client left during the match; a bot takes over its fighter.
    virtual void on_peer_left(int peer) = 0;
};
