#pragma once

#include <chrono>
#include <cstdint>

#include "services/net_match_link.h"

class Match;

// What a peer saw of the network over its whole run.
struct NetCounts {
    int64_t snapshots = 0; // snapshots that reached the match
    int64_t applied = 0;   // of them, newer than every one before
    int64_t stale = 0;     // older than or equal to one already seen: the match drops them
    int64_t missing = 0;   // serials that never arrived
    int64_t event_lists = 0;
    int64_t events = 0;
    int64_t inputs = 0;       // host: input arrays from clients
    int64_t actions = 0;      // host: one-shot actions from clients
    double worst_gap = 0.0;   // seconds between two snapshots of one match
    float worst_error = 0.0f; // metres between the own fighter and the host's row for it
    int64_t error_checks = 0;
};

// Stands between the session and one running match and keeps count of what passes: snapshots with their
// serials, the longest wait between two, event lists, input and actions, and how far this client's own
// fighter stood from where the host's snapshot puts it when the snapshot arrives. Everything goes on to
// the match's own link unchanged.
class SnapshotWatch : public NetMatchLink {
public:
    using Clock = std::chrono::steady_clock;

    SnapshotWatch(NetMatchLink* inner, const Match& match, NetCounts& counts)
        : _inner(inner), _match(match), _counts(counts) {}

    bool is_lan_client() const override { return _inner && _inner->is_lan_client(); }
    void apply_snapshot(const plat::Array& snapshot) override;
    void apply_events(const plat::Array& events) override;
    void on_tell(const std::string& kind, const plat::Value& arg) override;
    void remote_input(int peer, const plat::Array& input) override;
    void remote_action(int peer, const std::string& kind, const plat::Value& arg) override;
    void on_peer_left(int peer) override;

private:
    void _note_serial(int64_t serial);
    void _note_own_fighter(const plat::Array& snapshot);

    NetMatchLink* _inner;
    const Match& _match;
    NetCounts& _counts;
    int64_t _last_serial = 0;
    bool _seen_any = false;
    Clock::time_point _last_arrival;
};
