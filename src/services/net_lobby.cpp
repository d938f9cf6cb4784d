// The lobby: the handshake, players with team and ready flag, the host's match settings, the roster with
// which a match starts on every device, and the way back to the lobby.

#include <algorithm>
#include <vector>

#include "core/defs.h"
#include "core/match_config.h"
#include "game/match.h"
#include "platform/core/rng.h"
#include "services/net.h"

using plat::Array;
using plat::Dict;
using plat::Value;

namespace {

// The host owns the player table and the settings; clients send requests and hold copies. An
// accepted HELLO adds a record, and changes to teams, ready flags or settings end in _send_lobby,
// which hands the whole table out again. start_match turns that table into roster rows and sends
// them, then host and clients run the same _begin. back_to_lobby leads both sides through
// _to_lobby. _in_match keeps newcomers out while a match runs.
bool is(const Value& v, Value::Type type) {
    return v.type() == type;
}

int64_t team_of(const Value& record) {
    return record.as_dict().get("team", 0).as_int();
}

// A record is a value: a field changes by writing the record back.
void set_field(Value& record, const char* key, Value value) {
    Dict r = record.as_dict();
    r[key] = std::move(value);
    record = std::move(r);
}

} // namespace

void Net::_on_hello(int sender, const Array& args) {
    // A HELLO from somebody already in the table is ignored, so repeating it cannot reset that
    // player's team or ready flag.
    if (_role != Role::HOST || _sender_is_player(sender)) return;
    if (args.size() != 2 || !is(args[0], Value::Type::STRING) || !is(args[1], Value::Type::STRING)) {
        _reject_packet(sender);
        return;
    }
    if (args[1].as_string() != MAGIC) {
        _refuse(sender, Defs::t("Andere Spielversion – bitte beide Geräte aktualisieren"));
    } else if (_in_match) {
        _refuse(sender, Defs::t("Die Partie läuft bereits"));
    } else if (players.size() >= size_t(MAX_PLAYERS)) {
        _refuse(sender, Defs::t("Das Spiel ist voll"));
    } else {
        const int team = _fewest_players_team();
        // The record goes in before _send_lobby, which reaches players only: the newcomer's first
        // LOBBY is also the answer to its HELLO.
        players[Value(sender)] =
            Dict{{"name", clean_name(args[0].as_string())}, {"team", team}, {"ready", false}};
        _send_lobby();
    }
}

void Net::_refuse(int sender, const std::string& reason) {
    _rpc.send(sender, REJECTED, {reason});
    // Long enough for the reason to arrive; a client that heard it leaves by itself before.
    Client& client = _clients[sender];
    // The minimum can only shorten the time left, so repeated HELLOs do not postpone the drop that
    // poll makes after the deadline.
    client.deadline = std::min(client.deadline, _clock + REJECT_LINGER);
}

int Net::_fewest_players_team() const {
    const int count = team_count();
    std::vector<int> per_team(size_t(count), 0);
    for (const auto& [id, record] : players) {
        ++per_team[size_t(std::clamp<int64_t>(team_of(record), 0, count - 1))];
    }
    // The first minimum wins, so a tie goes to the lowest team: counts of 2, 1, 1 give team 1.
    return int(std::min_element(per_team.begin(), per_team.end()) - per_team.begin());
}

void Net::_send_lobby() {
    if (_role != Role::HOST) return;
    _send_to_players(LOBBY, {players, settings});
    // _send_to_players skips the host, whose own pages learn of the change through this signal.
    lobby_changed.emit();
}

void Net::_on_lobby(const Array& args) {
    if (_role != Role::CLIENT) return;
    if (args.size() != 2 || !is(args[0], Value::Type::DICT) || !is(args[1], Value::Type::DICT)) return;
    // Settings come first because team_count reads them: with two teams, a record naming team 5 is
    // clamped to 1.
    settings = args[1].as_dict();
    // The pages index tables with these, so each record is rebuilt from checked values.
    const int count = team_count();
    Dict clean;
    for (const auto& [key, record] : args[0].as_dict()) {
        if (!is(key, Value::Type::INT) || key.as_int() < HOST_ID || !is(record, Value::Type::DICT)) continue;
        const Dict& r = record.as_dict();
        const Value name = r.get("name", "");
        clean[key] = Dict{{"name", clean_name(name.as_string())},
                          {"team", std::clamp<int64_t>(r.get("team", 0).as_int(), 0, count - 1)},
                          {"ready", r.get("ready", false).as_bool()}};
    }
    players = std::move(clean);
    lobby_changed.emit();
}

void Net::set_team(int64_t team) {
    if (_role == Role::HOST) {
        if (Value* record = players.find(Value(HOST_ID))) {
            set_field(*record, "team", std::clamp<int64_t>(team, 0, team_count() - 1));
        }
        _send_lobby();
    } else if (_role == Role::CLIENT) {
        // The client's own table stays as it is until the host's next LOBBY brings the change
        // back.
        _rpc.send(HOST_ID, SET_TEAM, {team});
    }
}

void Net::set_ready(bool on) {
    if (_role == Role::CLIENT) _rpc.send(HOST_ID, SET_READY, {on});
}

void Net::_on_set_team(int sender, const Array& args) {
    if (_role != Role::HOST || !_sender_is_player(sender)) return;
    // A wrong type counts towards the rejections after which poll drops the peer; a team number
    // out of range is merely clamped.
    if (args.size() != 1 || !is(args[0], Value::Type::INT)) {
        _reject_packet(sender);
        return;
    }
    // The player check above guarantees a record here, so the result of find is not null.
    set_field(*players.find(Value(sender)), "team", std::clamp<int64_t>(args[0].as_int(), 0, team_count() - 1));
    _send_lobby();
}

void Net::_on_set_ready(int sender, const Array& args) {
    if (_role != Role::HOST || !_sender_is_player(sender)) return;
    if (args.size() != 1 || !is(args[0], Value::Type::BOOL)) {
        _reject_packet(sender);
        return;
    }
    set_field(*players.find(Value(sender)), "ready", args[0].as_bool());
    _send_lobby();
}

void Net::set_settings(const Dict& new_settings) {
    if (_role != Role::HOST) return;
    settings = new_settings;
    const int64_t last = team_count() - 1;
    // Fewer teams push players down into the last one left: going from four to two, team 3 becomes
    // 1 and team 0 stays.
    for (auto& [id, record] : players) set_field(record, "team", std::min(team_of(record), last));
    _send_lobby();
}

// Rows are grouped by team, humans in ascending id before bots, each [team, name, random integer,
// peer id], with 0 as the id of a bot.
Array Net::_build_roster(const MatchConfig& config) {
    plat::Rng rng;
    rng.randomize();
    std::vector<int64_t> ids;
    for (const auto& [key, record] : players) ids.push_back(key.as_int());
    std::sort(ids.begin(), ids.end());

    Array rows;
    for (int t = 0; t < config.team_count(); ++t) {
        std::vector<int64_t> humans;
        for (int64_t id : ids) {
            if (team_of(*players.find(Value(id))) == t) humans.push_back(id);
        }
        std::vector<const char*> names(Match::NAMES[size_t(t)].begin(), Match::NAMES[size_t(t)].end());
        rng.shuffle(names);
        // Humans are never cut: size 3 with one human adds two bots, while four humans make four
        // rows.
        const size_t fighters = std::max(size_t(config.team_size), humans.size());
        for (size_t i = 0; i < fighters; ++i) {
            if (i < humans.size()) {
                const Value name = players.find(Value(humans[i]))->as_dict().get("name", "");
                rows.push_back(Array{t, name, int64_t(rng.randi()), humans[i]});
            } else {
                // The index continues after the humans and wraps, so names repeat once a team has
                // more fighters than names.
                rows.push_back(Array{t, names[i % names.size()], int64_t(rng.randi()), 0});
            }
        }
    }
    return rows;
}

void Net::start_match() {
    if (_role != Role::HOST) return;
    MatchConfig config;
    config.apply_dict(settings);
    const Dict match_settings = settings;
    const Array match_roster = _build_roster(config);
    // _generation itself moves only in _begin; snapshots and events carry the number, and clients
    // discard those of another match.
    const int64_t generation = _generation + 1;
    _send_to_players(START, {match_settings, match_roster, generation});
    _begin(match_settings, match_roster, generation);
}

void Net::_on_start(const Array& args) {
    if (_role != Role::CLIENT) return;
    if (args.size() != 3 || !is(args[0], Value::Type::DICT) || !is(args[1], Value::Type::ARRAY) ||
        !is(args[2], Value::Type::INT)) {
        return;
    }
    const Array& rows = args[1].as_array();
    if (rows.size() > MAX_ROSTER_ROWS) return;
    // A row that does not hold up would shift every later fighter's index, so one bad row drops it all.
    Array clean;
    // Rows collect in a local list, so a bad one leaves the current lobby or match untouched.
    for (const Value& row : rows) {
        const Array& r = row.as_array();
        if (r.size() != 4 || !is(r[0], Value::Type::INT) || !is(r[1], Value::Type::STRING) ||
            !is(r[2], Value::Type::INT) || !is(r[3], Value::Type::INT)) {
            return;
        }
        if (r[0].as_int() < 0 || r[0].as_int() >= Defs::MAX_TEAMS || r[3].as_int() < 0) return;
        clean.push_back(Array{r[0], clean_name(r[1].as_string()), r[2], r[3]});
    }
    _begin(args[0].as_dict(), clean, args[2].as_int());
}

void Net::_begin(const Dict& new_settings, const Array& new_roster, int64_t generation) {
    settings = new_settings;
    roster = new_roster;
    _generation = generation;
    _in_match = true;
    _events.clear();
    // The first snapshots of a match are whole.
    _snapshots.clear();
    // The host keeps counting across matches; from 0 the client takes whichever snapshot number
    // arrives first.
    if (_role == Role::CLIENT) _snapshot_number = 0;
    // No snapshot is numbered 0, so send_snapshot finds no base until a client confirms one from
    // this match.
    for (auto& [peer, client] : _clients) client.confirmed = 0;
    MatchConfig config;
    config.apply_dict(settings);
    for (const Value& row : roster) {
        const Array& r = row.as_array();
        // The row with this device's id decides the player's side; without one, the config keeps
        // its own value.
        if (r[3].as_int() == _my_id) config.player_team = int(r[0].as_int());
    }
    if (screens.goto_match) screens.goto_match(config);
}

void Net::back_to_lobby() {
    if (_role != Role::HOST) return;
    _send_to_players(TO_LOBBY, {});
    _to_lobby();
}

void Net::_to_lobby() {
    _in_match = false;
    roster.clear();
    for (auto& [id, record] : players) set_field(record, "ready", id.as_int() == HOST_ID);
    if (screens.goto_menu) screens.goto_menu("lan");
    // Clients stop here and get the settings from the LOBBY that the host sends after TO_LOBBY.
    if (_role != Role::HOST) return;
    // A match started from the lobby again always begins with a siege's first round.
    for (const char* key : MatchConfig::ROUND_KEYS) settings.erase(key);
    _send_lobby();
}
