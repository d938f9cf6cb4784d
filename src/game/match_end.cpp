/*
 * Ends a match and books its result. The expired clock (_on_time_up) and the score check
 * (_check_win) both lead to _end, while client_end takes a winner handed to it; the ENDED state
 * lets just the first of these calls take effect. Sieges go through _siege_result, which stores
 * round 1's time in siege_time and, in round 2, compares with config->siege_first_time. The
 * player's figures then go to the profile, including the gate and upgrade counts gathered by the
 * handlers of _count_player_feats, which must be connected before those things happen.
 */
#include "core/campaign.h"
#include "game/game_services.h"
#include "game/match.h"
#include "game/team_state.h"
#include "platform/core/format.h"
#include "platform/core/scene_tree.h"
#include "units/unit.h"
#include "world/gate.h"
#include "world/level.h"
#include "world/weapon_rack.h"

#include <algorithm>

using plat::Color;

namespace {
const char* const YELLOW = "ffe27a";
constexpr float SIEGE_DEFAULT_TIME = 300.0f;
constexpr float SIEGE_MAX_TIME = 600.0f;
constexpr int SIEGE_DEFENDER_RESOURCES = 6;
} // namespace

void Match::_on_time_up() {
    if (state == State::ENDED) return;
    time_left = 0.0;
    if (is_siege()) {
        int def = siege_defender();
        announce(plat::format(Defs::t("Die Burg hält! %s verteidigt erfolgreich."), Defs::team_name(def)),
                 Defs::team_color(def), true);
        _end(_siege_result(false));
        return;
    }
    // The number of teams sharing the top score decides what follows. At 0:0 both are leaders, so
    // a scoreless match counts as a tie.
    int best = 0;
    for (const auto& ts : teams) best = std::max(best, ts->score);
    std::vector<int> leaders;
    for (const auto& ts : teams)
        if (ts->score == best) leaders.push_back(ts->team);
    Defs::Mode mode = config->mode;
    // Overtime is granted once and restarts the clock without ending the match. A tie that
    // outlasts it, or a tie in another mode, falls through to _end(-1), the draw.
    if (leaders.size() > 1 && (mode == Defs::Mode::RAID || mode == Defs::Mode::BALL) && !overtime) {
        overtime = true;
        time_left = OVERTIME;
        announce(Defs::t(mode == Defs::Mode::RAID ? "Verlängerung! Der nächste Raub entscheidet!"
                                                  : "Verlängerung! Das nächste Tor entscheidet!"),
                 Color::hex(YELLOW), true);
        events.emit(MatchEvents::ClockCall{MatchEvents::ClockCall::Call::OVERTIME});
        return;
    }
    _end(leaders.size() == 1 ? leaders.front() : -1);
}

void Match::_check_win() {
    if (state == State::ENDED) return;
    if (is_siege()) {
        int a = config->siege_attacker;
        if (a >= 0 && a < int(teams.size()) && teams[size_t(a)]->score >= 1) {
            announce(plat::format(Defs::t("Durchbruch nach %s!"), Defs::format_time(siege_elapsed())),
                     Defs::team_color(a), true);
            _end(_siege_result(true));
        }
        return;
    }
    int target = target_score();
    for (const auto& ts : teams) {
        // A target of 0 or less switches the score limit off. In overtime a lead of one is enough:
        // 2:2 turning into 3:2 ends the match.
        if ((target > 0 && ts->score >= target) || (overtime && ts->score > _best_other_score(ts->team))) {
            _end(ts->team);
            return;
        }
    }
}

int Match::_best_other_score(int team) const {
    int best = 0;
    for (const auto& ts : teams)
        if (ts->team != team) best = std::max(best, ts->score);
    return best;
}

float Match::siege_elapsed() const {
    // With a limit of 300 s and 180 s left this gives 120 s, so it depends on time_left still
    // holding the moment of the breach.
    return config ? float(double(config->time_limit) - time_left) : 0.0f;
}

void Match::_setup_siege_config() {
    // The session's role decides the default attacker: the match's own LAN flags are set later in the
    // build.
    if (config->siege_attacker < 0)
        config->siege_attacker =
            GameServices::get().net_in_match() ? int(Defs::Team::AZURE) : config->player_team;
    // The value indexes the two-sided starting arrays below through other(), so it has to be 0 or
    // 1.
    config->siege_attacker = std::clamp(config->siege_attacker, 0, 1);
    // The defender's bonuses go into this match's own starting values, never into the configuration.
    size_t def = size_t(other(config->siege_attacker));
    start_runes[def] = Defs::Rune::STONE;
    start_resources[def] += SIEGE_DEFENDER_RESOURCES;
    // A limit beyond the maximum is replaced, not clamped: 600 s stays, 601 s becomes 300 s.
    if (config->time_limit <= 0.0f || config->time_limit > SIEGE_MAX_TIME)
        config->time_limit = SIEGE_DEFAULT_TIME;
}

// Returns the winning team, or -1 for a draw; a time of -1 stands for a castle that held.
int Match::_siege_result(bool raided) {
    int a = config->siege_attacker;
    float t = raided ? siege_elapsed() : -1.0f;
    if (config->siege_round <= 1) {
        siege_time = t;
        return raided ? a : siege_defender();
    }
    // Round 2: the sides have switched, so round 1's attacker defends now.
    int first = other(a);
    float f = config->siege_first_time;
    // Two held castles draw. Otherwise a breach beats none, and the quicker breach wins: 95 s now
    // against 120 s in round 1 gives the match to a, while equal times draw.
    if (t < 0.0f && f < 0.0f) return -1;
    if (t < 0.0f) return first;
    if (f < 0.0f) return a;
    if (t < f) return a;
    if (f < t) return first;
    return -1;
}

void Match::_end(int winner_team) {
    if (state == State::ENDED) return;
    // The state changes before anything is announced or emitted, so a listener that calls back
    // into an ending path is turned away by the check above.
    state = State::ENDED;
    winner = winner_team;
    // A demo keeps its winner and state but gets no banner, profile record or Ended event.
    if (demo) return;
    if (winner_team < 0)
        announce(Defs::t("Unentschieden!"), Color{1.0f, 1.0f, 1.0f, 1.0f}, true);
    else
        announce(plat::format(Defs::t("%s gewinnt!"), Defs::team_name(winner_team)),
                 Defs::team_color(winner_team), true);
    _record_profile(winner_team);
    events.emit(MatchEvents::Ended{winner_team});
}

// Takes the winner as given, without judging scores again, and makes no announcement itself.
void Match::client_end(int win_team) {
    if (state == State::ENDED) return;
    state = State::ENDED;
    winner = win_team;
    // The host noted round 1's breach time when the attacker scored; the snapshot's score and clock
    // give the same time here.
    if (is_siege() && config->siege_round <= 1) {
        int a = config->siege_attacker;
        bool raided = a >= 0 && a < int(teams.size()) && teams[size_t(a)]->score >= 1;
        siege_time = raided ? siege_elapsed() : -1.0f;
    }
    _record_profile(win_team);
    events.emit(MatchEvents::Ended{win_team});
}

void Match::_record_profile(int win_team) {
    if (!player) return;
    GameServices& sv = GameServices::get();
    int outcome = win_team < 0 ? 0 : win_team == player_team ? 1 : -1;
    int runes = player_team < int(teams.size()) ? teams[size_t(player_team)]->runes_carved : 0;
    // A whelp slain counts into the profile at the kill, so the record leaves it out.
    sv.record_match(plat::Dict{
        {"outcome", outcome},
        {"difficulty", int(config->difficulty)},
        {"mode", int(config->mode)},
        {"kills", player->kills},
        {"deaths", player->deaths},
        {"captures", player->captures},
        {"shards", player->shards},
        {"runes", runes},
        {"resources", player->gathered},
        {"upgrades", _player_upgrades},
        {"gates", _player_gates},
        {"playtime", elapsed},
    });
    // Chapter progress needs a win; a draw or a loss is recorded above and stops here.
    if (config->chapter < 0 || outcome != 1) return;
    // Share of the clock left, for example 90 s of 300 s gives 0.3. A match without a time limit
    // counts as a full 1.0.
    float ratio = config->time_limit > 0.0f ? float(time_left / double(config->time_limit)) : 1.0f;
    sv.complete_chapter(config->chapter, Campaign::rate(true, ratio, _player_star()));
}

// The player captured an egg, or no fighter of its team has more kills.
bool Match::_player_star() const {
    if (player->captures >= 1) return true;
    // A teammate needs strictly more kills to take the star away: 5 against 5 keeps it.
    return std::none_of(units.begin(), units.end(), [this](const Unit* u) {
        return u->team == player->team && u->kills > player->kills;
    });
}

int Match::chapter_stars() const {
    if (!config || config->chapter < 0) return 0;
    return GameServices::get().chapter_stars(config->chapter);
}

void Match::_count_player_feats() {
    for (Gate* g : level->gates)
        g->broken.connect(
            [this](Gate* gate, Combatant* src) {
                // The player is looked up when the signal fires, not when it is connected, and
                // breaking a gate of the own team does not count.
                if (player && src == player && gate->team != player->team) _player_gates += 1;
            },
            this);
    for (const auto& team_racks : level->racks)
        for (const auto& entry : team_racks)
            entry.second->upgraded.connect(
                [this](WeaponRack*, Unit* u) {
                    if (player && u == player) _player_upgrades += 1;
                },
                this);
}
