#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "peer_options.h"
#include "snapshot_watch.h"

class Match;
class Net;
class MatchConfig;

namespace plat {
class SceneTree;
}

// One headless peer's run: it hosts or joins, readies in the lobby, plays each match that starts with its
// own fighter under a scripted pilot (the host's match fills the empty slots with bots), and as the host
// starts, rematches and returns to the lobby until its matches are played. It keeps the counts that the
// final line reports and judges them.
class LanPeerRun {
public:
    using Clock = std::chrono::steady_clock;

    LanPeerRun(PeerOptions options, plat::SceneTree& tree, Net& net);
    ~LanPeerRun();

    // After every frame.
    void step();
    bool finished() const { return _finished; }
    // The one line of counts, ending in "result=ok" or "result=fail:<reason>".
    std::string report() const;
    bool ok() const { return _failure.empty(); }

private:
    enum class Phase { JOINING, LOBBY, PLAYING, CLOSING };

    double _seconds() const;
    void _begin();
    void _fail(const std::string& reason);
    void _finish();
    void _build_match(const MatchConfig& config);
    void _remove_match();
    void _note_match_end();
    void _step_host();
    void _step_client();
    void _configure_next_match();
    void _after_match();
    bool _host_done() const;

    PeerOptions _options;
    plat::SceneTree& _tree;
    Net& _net;
    Clock::time_point _start = Clock::now();

    Phase _phase = Phase::JOINING;
    bool _finished = false;
    std::string _failure;
    Match* _match = nullptr;
    std::unique_ptr<SnapshotWatch> _watch;
    NetCounts _counts;
    std::vector<std::string>
        _results; // of every match that ended here: "winner/scores/knockouts" (-1 a draw)
    int _matches_started = 0;
    int _lobby_visits = 0;
    bool _ended_noted = false;
    double _ended_at = 0.0;
    double _match_started_at = 0.0;
    double _ready_since = -1.0;
    double _closing_since = 0.0;
    double _retry_at = 0.0;
    bool _asked_ready = false;
    bool _full_lobby_seen = false;
};
