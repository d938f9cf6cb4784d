/*
 * Runs one peer as a small state machine. Session callbacks and step() move it through joining,
 * lobby, playing and closing, and _build_match() is the one place that enters playing. Each step()
 * notes a match that has ended, checks the deadline, then lets the host or the client half act on
 * the phase. Outside the destructor, matches are built and removed in deferred calls, never inside
 * the session's poll. _fail() records why a run is bad and _finish() ends it; neither implies the
 * other.
 */
#include "lan_peer_run.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "core/match_config.h"
#include "game/match.h"
#include "game/team_state.h"
#include "platform/core/scene_tree.h"
#include "scripted_pilot.h"
#include "services/net.h"
#include "units/unit.h"

namespace {

// Seconds the host stays on a finished match before it goes on, so the clients see its end.
constexpr double LINGER = 2.5;
// Seconds every player must have been ready before the host starts.
constexpr double READY_SETTLE = 0.5;
// Seconds the host keeps the game open after its last match, so that every client hears of the way back
// to the lobby, resent if need be, before the game closes.
constexpr double CLOSE_WAIT = 3.0;
// Seconds between tries to join a host that is not up yet.
constexpr double JOIN_RETRY = 1.0;
// Beyond its time limit a match may run into overtime; longer than this it counts as hung.
constexpr double MATCH_SLACK = Match::OVERTIME + 60.0;

// NAMES is indexed with the integer value of Phase, so its order must follow that enum.
const char* phase_name(int phase) {
    static const char* const NAMES[] = {"joining", "lobby", "playing", "closing"};
    return NAMES[phase];
}

} // namespace

LanPeerRun::LanPeerRun(PeerOptions options, plat::SceneTree& tree, Net& net)
    : _options(std::move(options)), _tree(tree), _net(net) {
    _net.player_name = _options.name;
    // The session calls these from inside its poll; the match changes at the end of the frame.
    _net.screens.goto_match = [this](const MatchConfig& config) {
        // The deferred call runs after this callback has returned, so it holds its own
        // configuration instead of the reference.
        const MatchConfig copy = config.copy();
        _tree.call_deferred([this, copy] { _build_match(copy); });
    };
    // Clearing _asked_ready lets a client ready up again in the new lobby. Only PLAYING falls back
    // to LOBBY: a host that _after_match() has already put into CLOSING must stay there.
    _net.screens.goto_menu = [this](const std::string&) {
        _tree.call_deferred([this] {
            _remove_match();
            _asked_ready = false;
            if (_phase == Phase::PLAYING) _phase = Phase::LOBBY;
        });
    };
    _net.join_failed.connect([this](const std::string& reason) {
        std::fprintf(stderr, "%s: join failed: %s\n", _options.name.c_str(), reason.c_str());
        _phase = Phase::JOINING;
        _retry_at = _seconds() + JOIN_RETRY;
    });
    _net.session_ended.connect([this](const std::string& reason) {
        // The host ends its own session with leave(), which is no failure for it.
        if (_net.is_host() || _finished) return;
        // The host closes the game after its last match; anywhere else the end is a failure.
        if (_phase != Phase::LOBBY)
            _fail("session ended while " + std::string(phase_name(int(_phase))) + ": " + reason);
        // _fail() keeps the first reason, so this one shows only when the session ended in the
        // lobby.
        if (_matches_started == 0) _fail("session ended before any match began: " + reason);
        _finish();
    });
    // This comes last, so that the callbacks are in place before hosting or joining can trigger
    // them.
    _begin();
}

// The session must not keep pointing at the watch, which dies with this object.
LanPeerRun::~LanPeerRun() {
    _remove_match();
}

// Time zero is the construction of this object, so the deadline and the minutes to play include
// the time spent waiting for players.
double LanPeerRun::_seconds() const {
    return std::chrono::duration<double>(Clock::now() - _start).count();
}

// A host goes straight to the lobby with its first match configured. A client stays in JOINING
// until _step_client() sees a player list.
void LanPeerRun::_begin() {
    if (_options.role == PeerOptions::Role::HOST) {
        const std::string error = _net.host();
        if (!error.empty()) {
            _fail("cannot host: " + error);
            _finish();
            return;
        }
        _phase = Phase::LOBBY;
        _configure_next_match();
    } else if (_options.join.empty()) {
        _net.browse();
    } else {
        _net.join(_options.join);
    }
}

// Keeps and prints the first reason only, so a check that fails again every frame leaves one line.
// It does not stop the run; callers that want that also call _finish().
void LanPeerRun::_fail(const std::string& reason) {
    if (!_failure.empty()) return;
    std::fprintf(stderr, "%s: FAIL %s\n", _options.name.c_str(), reason.c_str());
    _failure = reason;
}

// Judges the counts on a client only. A value equal to its limit passes: with a limit of 250 ms a
// worst gap of 0.25 s is accepted and one of 0.3 s fails.
void LanPeerRun::_finish() {
    _finished = true;
    if (_options.role != PeerOptions::Role::CLIENT) return;
    const NetCounts& c = _counts;
    if (_options.expect_snapshots && c.applied == 0) _fail("no snapshot arrived");
    if (_options.max_gap_ms >= 0.0 && c.worst_gap * 1000.0 > _options.max_gap_ms)
        _fail("snapshot gap too long");
    if (_options.max_error_m >= 0.0 && c.worst_error > _options.max_error_m) _fail("own fighter too far off");
}

void LanPeerRun::_build_match(const MatchConfig& config) {
    // _after_match() asks for a rematch without removing the old match, so it may still be here.
    _remove_match();
    auto match = std::make_unique<Match>();
    // Set before add_child(), so that the match has its configuration when it enters the tree.
    match->config = config.copy();
    _match = _tree.root()->add_child(std::move(match));
    ++_matches_started;
    _ended_noted = false;
    _match_started_at = _seconds();
    _phase = Phase::PLAYING;
    if (_match->player) {
        // Every match gets its own repeatable seed: seed 1 gives 7920, 7921 and so on, seed 2
        // starts at 15839. Runs with neighbouring seeds share none of them up to 7919 matches.
        _match->player->controller =
            std::make_unique<ScriptedPilot>(_options.seed * 7919u + uint64_t(_matches_started));
    }
    // The match registered its own link with the session as it entered the tree; the watch takes its place
    // and hands everything on.
    _watch = std::make_unique<SnapshotWatch>(_net.match_link(), *_match, _counts);
    _net.set_match(_watch.get());
    std::fprintf(stderr, "%s: match %d begins (%zu fighters)\n", _options.name.c_str(), _matches_started,
                 _match->units.size());
}

// Takes things down from the outside in: the session lets go of the watch, then the watch goes,
// then the match it refers to. Does nothing without a match, so callers need not check.
void LanPeerRun::_remove_match() {
    if (!_match) return;
    _net.set_match(nullptr);
    _watch.reset();
    _tree.root()->remove_child(_match);
    _match = nullptr;
}

void LanPeerRun::_note_match_end() {
    if (!_match || _ended_noted || _match->state != Match::State::ENDED) return;
    _ended_noted = true;
    _ended_at = _seconds();
    // The winner, every team's score and knockouts: what the host and each client must agree on.
    std::string result = std::to_string(_match->winner);
    // The first team is set off by a slash, the others by a dash. Winner 0 with scores 3 and 1 and
    // knockouts 5 and 2 gives "0/3-1/5-2".
    for (size_t t = 0; t < _match->teams.size(); ++t)
        result += (t ? "-" : "/") + std::to_string(_match->teams[t]->score);
    for (size_t t = 0; t < _match->teams.size(); ++t)
        result += (t ? "-" : "/") + std::to_string(_match->teams[t]->kills);
    _results.push_back(result);
    std::fprintf(stderr, "%s: match %d ended, winner %d\n", _options.name.c_str(), _matches_started,
                 _match->winner);
}

void LanPeerRun::step() {
    if (_finished) return;
    // Comes before the deadline check, so a match that ended in this very frame still gets into
    // the results.
    _note_match_end();
    if (_seconds() > _options.deadline) {
        _fail(std::string("stuck while ") + phase_name(int(_phase)));
        _finish();
        return;
    }
    if (_options.role == PeerOptions::Role::HOST) {
        _step_host();
    } else {
        _step_client();
    }
}

// Asked only after a match has ended, so a run by time never cuts a match short. With one minute
// to play, a match left at 57 s is followed by another full one.
bool LanPeerRun::_host_done() const {
    if (_options.matches > 0) return int(_results.size()) >= _options.matches;
    return _seconds() >= _options.minutes * 60.0;
}

void LanPeerRun::_configure_next_match() {
    MatchConfig config;
    config.apply_dict(_net.settings);
    // Rematches do not advance _lobby_visits, so they keep the mode. With raid and ball, the
    // visits give raid, ball, raid. The list is never empty, as parse() rejects an empty one.
    config.mode = _options.modes[size_t(_lobby_visits) % _options.modes.size()];
    config.map_id = _options.map;
    config.team_size = _options.team_size;
    config.time_limit = float(_options.time_limit);
    // Needs the mode and map set above, and must come before to_dict() so that the settings carry
    // its result.
    config.fix_map();
    _net.set_settings(config.to_dict());
    ++_lobby_visits;
}

void LanPeerRun::_step_host() {
    const double now = _seconds();
    const int players = int(_net.players.size());
    // Too few players is a loss only once the lobby has been full; before that the host is just
    // waiting. While closing, clients are free to go.
    if (_full_lobby_seen && players < _options.peers && _phase != Phase::CLOSING) {
        _fail("a client left the game");
    }
    switch (_phase) {
    case Phase::JOINING:
        break;
    case Phase::LOBBY:
        // Any lapse restarts the wait. If all are ready at 10.0 s, one drops out at 10.3 and is
        // back at 10.4, the match starts at about 10.9.
        if (players < _options.peers || !_net.all_ready()) {
            _ready_since = -1.0;
            break;
        }
        _full_lobby_seen = true;
        if (_ready_since < 0.0) _ready_since = now;
        if (now - _ready_since < READY_SETTLE) break;
        // The phase stays LOBBY until the deferred _build_match() runs. Restarting the timer keeps
        // the next frames from starting the match again meanwhile.
        _ready_since = -1.0;
        _net.start_match();
        break;
    case Phase::PLAYING:
        if (_match && !_ended_noted && now - _match_started_at > _options.time_limit + MATCH_SLACK) {
            _fail("the match never ended");
            _finish();
            return;
        }
        if (_ended_noted && now - _ended_at >= LINGER) _after_match();
        break;
    case Phase::CLOSING:
        if (now - _closing_since > CLOSE_WAIT) {
            // Leaving ends the session for the clients, which accept that only in their lobby
            // phase; hence the wait before it.
            _net.leave();
            _finish();
        }
        break;
    }
}

// Chooses between closing, lobby and rematch by the number of results. With five matches and
// lobby_every at 2, matches 1 and 3 lead to a rematch, 2 and 4 to the lobby, and 5 closes the
// game. parse() keeps lobby_every at 1 or more, so the remainder is defined.
void LanPeerRun::_after_match() {
    _ended_noted = false; // the next decision waits for the next end
    if (_host_done()) {
        _net.back_to_lobby();
        _phase = Phase::CLOSING;
        _closing_since = _seconds();
    } else if (int(_results.size()) % _options.lobby_every == 0) {
        _net.back_to_lobby();
        _configure_next_match();
        _phase = Phase::LOBBY;
    } else {
        _net.rematch();
    }
}

void LanPeerRun::_step_client() {
    switch (_phase) {
    case Phase::JOINING:
        // Already a client of some host: wait for the player list instead of joining again.
        if (_net.role() == Net::Role::CLIENT) {
            if (!_net.players.empty()) _phase = Phase::LOBBY;
            break;
        }
        if (_options.join.empty()) {
            if (!_net.discovery_open()) _net.browse();
            if (!_net.hosts.empty()) {
                const std::string address = (*_net.hosts.begin()).first.as_string();
                std::fprintf(stderr, "%s: found a game at %s\n", _options.name.c_str(), address.c_str());
                _net.join(address);
            }
        } else if (_seconds() >= _retry_at) {
            // Moved on before the call, so there is one try a second and not one a frame.
            _retry_at = _seconds() + JOIN_RETRY;
            _net.join(_options.join);
        }
        break;
    case Phase::LOBBY:
        // The flag limits this to one request per lobby visit, even while is_ready() does not show
        // it yet.
        if (!_asked_ready && !_net.in_match() && !_net.players.empty() && !_net.is_ready(_net.my_id())) {
            _net.set_ready(true);
            _asked_ready = true;
        }
        break;
    case Phase::PLAYING:
    case Phase::CLOSING:
        break;
    }
}

// The failure reason may contain spaces, so it comes last; the dash for no results keeps that
// field from being blank.
std::string LanPeerRun::report() const {
    std::ostringstream line;
    std::string results;
    for (size_t i = 0; i < _results.size(); ++i) results += (i ? "," : "") + _results[i];
    const NetCounts& c = _counts;
    const bool client = _options.role == PeerOptions::Role::CLIENT;
    line << "lan_peer name=" << _options.name << " role=" << (client ? "client" : "host")
         << " matches=" << _results.size() << " results=" << (results.empty() ? "-" : results)
         << " snapshots=" << c.snapshots << " applied=" << c.applied << " stale=" << c.stale
         << " missing=" << c.missing << " event_lists=" << c.event_lists << " events=" << c.events
         << " inputs=" << c.inputs << " actions=" << c.actions
         << " worst_gap_ms=" << std::lround(c.worst_gap * 1000.0) << " worst_error_m=" << c.worst_error
         << " error_checks=" << c.error_checks << " ping_ms=" << _net.ping_ms
         << " seconds=" << std::lround(_seconds())
         << " result=" << (_failure.empty() ? "ok" : "fail:" + _failure);
    return line.str();
}
