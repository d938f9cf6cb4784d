#include "snapshot_watch.h"

#include <algorithm>

#include "game/match.h"
#include "units/unit.h"

namespace {

// The unit row's flag bits that make a position comparison meaningless: a fighter that is dead, just
// respawned or flying by catapult or ladder is moved by the host alone.
constexpr int64_t ALIVE = 1;
constexpr int64_t BLINKING = 64;
constexpr int64_t IN_TRANSIT = 256;

} // namespace

void SnapshotWatch::apply_snapshot(const plat::Array& snapshot) {
    ++_counts.snapshots;
    const Clock::time_point now = Clock::now();
    if (_seen_any) {
        _counts.worst_gap =
            std::max(_counts.worst_gap, std::chrono::duration<double>(now - _last_arrival).count());
    }
    _last_arrival = now;
    if (!snapshot.empty()) _note_serial(snapshot[0].as_int(0));
    _note_own_fighter(snapshot);
    if (_inner) _inner->apply_snapshot(snapshot);
}

void SnapshotWatch::_note_serial(int64_t serial) {
    if (_seen_any && serial <= _last_serial) {
        ++_counts.stale;
        return;
    }
    // The first snapshot of a match has serial 1; everything before the first one seen is lost too.
    _counts.missing += serial - (_seen_any ? _last_serial : 0) - 1;
    _last_serial = serial;
    _seen_any = true;
    ++_counts.applied;
}

void SnapshotWatch::_note_own_fighter(const plat::Array& snapshot) {
    // In the countdown nobody moves, and the client's fighters take their places from the first rows.
    const Unit* own = _match.player;
    if (_match.state != Match::State::PLAYING || !own || !own->alive || snapshot.size() < 3) return;
    const int index = _match.unit_index(own);
    const plat::Array& rows = snapshot[2].as_array();
    if (index < 0 || size_t(index) >= rows.size()) return;
    const plat::Array& row = rows[size_t(index)].as_array();
    if (row.size() < 3) return;
    const int64_t flags = row[2].as_int(0);
    if (!(flags & ALIVE) || (flags & (BLINKING | IN_TRANSIT))) return;
    const float error = plat::flat_dist(own->global_position(), row[0].as_vec3());
    _counts.worst_error = std::max(_counts.worst_error, error);
    ++_counts.error_checks;
}

void SnapshotWatch::apply_events(const plat::Array& events) {
    ++_counts.event_lists;
    _counts.events += int64_t(events.size());
    if (_inner) _inner->apply_events(events);
}

void SnapshotWatch::on_tell(const std::string& kind, const plat::Value& arg) {
    if (_inner) _inner->on_tell(kind, arg);
}

void SnapshotWatch::remote_input(int peer, const plat::Array& input) {
    ++_counts.inputs;
    if (_inner) _inner->remote_input(peer, input);
}

void SnapshotWatch::remote_action(int peer, const std::string& kind, const plat::Value& arg) {
    ++_counts.actions;
    if (_inner) _inner->remote_action(peer, kind, arg);
}

void SnapshotWatch::on_peer_left(int peer) {
    if (_inner) _inner->on_peer_left(peer);
}
