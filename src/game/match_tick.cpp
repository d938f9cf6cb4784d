/*
 * Runs the match one tick at a time and holds the rules that follow from it: countdown, clock,
 * respawns, automatic pickups and deliveries, and outposts changing hands. A tick first sends the
 * host's snapshot and prunes structures, then leaves early on a client, in the intro or after the
 * end; otherwise the clock, the fighters and the team directors follow in that order. Rules change
 * the state first and then report it through events and announcements. Respawning and reviving
 * share the soul pickups, whose cls holds the index of the fallen unit.
 */
#include "ai/team_director.h"
#include "game/announcer.h"
#include "game/game_services.h"
#include "game/match.h"
#include "game/net_sync.h"
#include "game/team_state.h"
#include "platform/core/format.h"
#include "platform/core/scene_tree.h"
#include "units/unit.h"
#include "world/altar.h"
#include "world/barricade.h"
#include "world/ladder.h"
#include "world/level.h"
#include "world/mine.h"
#include "world/nest.h"
#include "world/outpost.h"
#include "world/pickup.h"
#include "world/stockpile.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Vec3;

namespace {
const char* const YELLOW = "ffe27a";
}

void Match::on_tick(double delta) {
    double d = delta;
    // The host's snapshot shows the state at the end of the last tick, before any rule of this one runs.
    if (net_host && sync && tree() && tree()->tick_count() % NetSync::SNAP_EVERY == 0)
        GameServices::get().net_send_snapshot(sync->build());
    // This stands before the client's return, so clients drop vanished structures too.
    _prune_structures();
    if (net_client) {
        // A client only sends its input; everything else arrives from the host.
        if (sync) sync->client_tick();
        return;
    }
    if (state == State::INTRO) {
        _tick_intro(d);
        return;
    }
    // After the end the clock, respawns and deliveries stand still, but the host goes on sending
    // snapshots, because that step comes earlier.
    if (state == State::ENDED) return;
    elapsed += d;

    // Twice a second the music follows the eggs.
    _music_check -= float(d);
    if (_music_check <= 0.0f && !demo && !eggs.empty()) {
        _music_check = 0.5f;
        _music_follow_eggs();
    }
    for (float& t : _gate_alert_t) t = std::max(0.0f, t - float(d));
    _tick_clock(d);

    // Fighters never leave the list, so walking it by index is safe.
    for (size_t i = 0; i < units.size(); ++i) {
        Unit* u = units[i];
        if (!u->alive) {
            // The respawn happens in the very tick the wait runs out. Automatic actions start one
            // tick later, since a fighter takes only one of the two branches.
            u->respawn_t.run(d);
            if (!u->respawn_t.running()) _respawn(u);
        } else {
            _auto_actions(u);
        }
    }

    _director_t.run(d);
    if (!_director_t.running()) {
        _director_t = 1.0f;
        for (const auto& ts : teams)
            if (ts->director) ts->director->tick();
    }
}

void Match::_tick_intro(double d) {
    if (!_intro_announced) {
        _intro_announced = true;
        announce(
            plat::format(Defs::t("%s gegen %s – holt euch das Ei!"), Defs::team_name(0), Defs::team_name(1)),
            Color::hex(YELLOW), true);
    }
    intro_t.run(d);
    // The whole seconds left, as the countdown shows them: 3, 2, 1.
    const int n = (intro_t.ticks() + Ticks::RATE - 1) / Ticks::RATE;
    // Rounding up holds a number until its second has fully passed: if RATE is 60, 61 ticks give
    // 2, and 60 down to 1 give 1. The beep comes only when the number changes, and zero is left to
    // the GO call.
    if (n != _last_count && n > 0) {
        _last_count = n;
        _countdown_beep();
    }
    if (!intro_t.running()) {
        // The state changes before the event, so listeners to GO already find the match in play.
        // The clock starts with the next tick.
        state = State::PLAYING;
        events.emit(MatchEvents::ClockCall{MatchEvents::ClockCall::Call::GO});
        announce(Defs::t("Los geht's!"), Color::hex(YELLOW), true);
    }
}

void Match::_countdown_beep() {
    events.emit(MatchEvents::ClockCall{MatchEvents::ClockCall::Call::COUNT, _last_count});
}

void Match::_tick_clock(double d) {
    // A limit of zero or less means a match without a clock.
    if (!(config->time_limit > 0.0f)) return;
    time_left.run(d);
    // Only matches longer than 150 seconds get the call: at 180 it comes with 60 left, at 120
    // never. The flag keeps it to one call.
    if (time_left.ticks() <= Ticks::of(60.0) && !_minute_called && config->time_limit > 150.0f && !overtime) {
        _minute_called = true;
        announce(Announcer::line(Announcer::Key::MINUTE), Color::hex(YELLOW), true);
        events.emit(MatchEvents::ClockCall{MatchEvents::ClockCall::Call::LAST_MINUTE});
    }
    // This is reached on every tick of play while the clock stands still, so _on_time_up has to
    // end the match, restart the clock or bear repeated calls.
    if (!time_left.running()) _on_time_up();
}

void Match::_respawn(Unit* u) {
    // Left behind, the soul could still be picked up or spent on a fighter who is already back.
    _remove_soul_of(u);
    // At an outpost the fighter keeps its class; at home it starts again as a squire.
    if (Outpost* op = respawn_outpost(u))
        u->respawn(op->spawn_spot(&rng), true);
    else
        u->respawn(_spawn_spot(u->team, nullptr), false);
}

void Match::_remove_soul_of(Unit* u) {
    int index = unit_index(u);
    // Souls are collected first so that remove_pickup never runs while the pickup list is being
    // walked.
    std::vector<Pickup*> souls;
    for (Pickup* p : pickups)
        if (p->kind == Pickup::Kind::SOUL && p->cls == index) souls.push_back(p);
    for (Pickup* p : souls) remove_pickup(p);
}

void Match::revive(Pickup* soul, Unit* priest) {
    if (!soul || !priest) return;
    int index = soul->cls;
    if (index < 0 || index >= int(units.size())) return;
    Unit* fallen = units[size_t(index)];
    // The place is read before the soul is removed. If the fighter is already back, the soul is
    // used up all the same, but the priest pays no cooldown and earns no healing.
    Vec3 at = soul->global_position();
    remove_pickup(soul);
    if (fallen->alive) return;
    fallen->respawn(map->on_ground(at), true);
    // Set after the respawn so that this value stands: with 200 max_hp the fighter returns with
    // 120, and the priest is credited with 120.
    fallen->hp = 0.6f * fallen->max_hp;
    priest->revive_cd = 8.0f;
    priest->healing_done += 0.6f * fallen->max_hp;
    events.emit(MatchEvents::Revived{fallen, at});
    announce(
        plat::format(Announcer::line(Announcer::Key::REVIVE), Announcer::who(priest), Announcer::who(fallen)),
        Defs::team_light(priest->team), false, priest->team);
    if (priest == player) _achieve("revive");
}

// Null means respawning at home. The choice is tested only now, so an outpost that cannot be used
// sends the fighter home this time without clearing its preference.
Outpost* Match::respawn_outpost(Unit* u) const {
    if (!u || u->team < 0 || u->team >= int(teams.size())) return nullptr;
    // Humans choose their outpost; it takes them while their team holds it and no enemy is near.
    if (u->is_player || u->human) {
        if (!level || u->spawn_pref < 0 || u->spawn_pref >= int(level->outposts.size())) return nullptr;
        Outpost* op = level->outposts[size_t(u->spawn_pref)];
        return op && op->can_spawn(u->team) ? op : nullptr;
    }
    // A bot asks its director.
    const auto& d = teams[size_t(u->team)]->director;
    return d ? d->spawn_outpost(u) : nullptr;
}

// Lists by ownership alone. A player may therefore choose an outpost with enemies near it;
// can_spawn decides when the respawn is due.
std::vector<Outpost*> Match::spawnable_outposts(int team) const {
    std::vector<Outpost*> out;
    if (!level) return out;
    for (Outpost* op : level->outposts)
        if (op && op->owner_team == team) out.push_back(op);
    return out;
}

void Match::cycle_player_spawn() {
    if (!player) return;
    // The castle, then each outpost the team holds, in level order.
    std::vector<int> options{-1};
    // The outpost's own index is stored, and respawn_outpost uses it as a position in
    // level->outposts, so the two must agree.
    for (const Outpost* op : spawnable_outposts(player_team)) options.push_back(op->index);
    auto it = std::find(options.begin(), options.end(), player->spawn_pref);
    // With options -1, 0 and 2, a choice of 0 moves to 2, and 2 wraps to -1, the castle. A choice
    // no longer on the list also goes back to the castle.
    player->spawn_pref = it == options.end() || it + 1 == options.end() ? options.front() : *(it + 1);
    // Respawns run on the host, so a client has to tell it the choice.
    if (net_client) GameServices::get().net_send_action("spawn", plat::Value(int64_t(player->spawn_pref)));
    events.emit(MatchEvents::SpawnCycled{});
}

void Match::_auto_actions(Unit* u) {
    if (!map || u->team < 0 || u->team >= int(teams.size())) return;
    size_t t = size_t(u->team);
    Vec3 p = u->global_position();
    if (is_reaper() && u->carry == Defs::Carry::NONE) {
        for (Pickup* soul : pickups) {
            if (soul->kind != Pickup::Kind::SOUL || plat::flat_dist(soul->global_position(), p) >= 1.5f)
                continue;
            remove_pickup(soul);
            // A soul is carried as a SHARD, which is why that case below asks for the mode again.
            // One taken beside the altar is delivered in the same tick.
            u->set_carry(Defs::Carry::SHARD);
            events.emit(MatchEvents::PickupTaken{MatchEvents::PickupTaken::What::SOUL, u, p});
            // One soul fills the hands, and the walk must not go on over a list that has just been
            // changed.
            break;
        }
    }
    switch (u->carry) {
    case Defs::Carry::LOG:
    case Defs::Carry::ORE: {
        Vec3 pile = _stockpile_at(u->team);
        if (plat::flat_dist(p, pile) >= 2.4f) break;
        bool log = u->carry == Defs::Carry::LOG;
        teams[t]->add(log ? 1 : 0, log ? 0 : 1);
        u->gathered += 1;
        u->set_carry(Defs::Carry::NONE);
        using What = MatchEvents::Delivered::What;
        events.emit(MatchEvents::Delivered{log ? What::WOOD : What::ORE, u->team, pile});
        break;
    }
    case Defs::Carry::SHARD:
        if (is_reaper()) {
            if (plat::flat_dist(p, _altar_at(u->team)) < 2.8f) {
                // Hands are emptied before the delivery, so the load counts once and listeners see
                // the fighter without it.
                u->set_carry(Defs::Carry::NONE);
                deliver_soul(u->team, u);
            }
        } else if (plat::flat_dist(p, _nest_at(u->team)) < 2.6f) {
            u->set_carry(Defs::Carry::NONE);
            // Shards are counted here, but souls inside deliver_soul, so the reaper branch must
            // not add one as well.
            u->shards += 1;
            deliver_shard(u->team, u);
        }
        break;
    default:
        break;
    }
}

void Match::deliver_soul(int team, Unit* u) {
    if (team < 0 || team >= int(teams.size())) return;
    const int score = ++teams[size_t(team)]->score;
    u->shards += 1;
    events.emit(MatchEvents::Delivered{MatchEvents::Delivered::What::SOUL, team, _altar_at(team)});
    announce(plat::format(Announcer::line(Announcer::Key::SOUL), Announcer::who(u)), Defs::team_light(team),
             false, team);
    events.emit(MatchEvents::Scored{team, MatchEvents::Scored::How::SOUL, score, u});
    // The win check comes last, so the delivery and the new score are reported before the match
    // can end.
    _check_win();
}

void Match::_on_team_changed(int t) {
    if (t < 0 || t >= int(teams.size()) || !level || t >= int(level->stockpiles.size())) return;
    level->stockpiles[size_t(t)]->refresh(teams[size_t(t)]->wood, teams[size_t(t)]->ore);
}

// Without a level, or with too few stockpiles in it, the cell from the map is used; the nest and
// altar lookups work the same way. The team must not be negative, which callers check first.
Vec3 Match::_stockpile_at(int team) const {
    if (level && team < int(level->stockpiles.size()))
        return level->stockpiles[size_t(team)]->global_position();
    return map->to_world(map->stockpile[size_t(team)]);
}

Vec3 Match::_nest_at(int team) const {
    if (level && team < int(level->nests.size())) return level->nests[size_t(team)]->global_position();
    return map->to_world(map->nest[size_t(team)]);
}

Vec3 Match::_altar_at(int team) const {
    if (level && team < int(level->altars.size())) return level->altars[size_t(team)]->global_position();
    return map->to_world(map->altar[size_t(team)]);
}

void Match::on_outpost_captured(Outpost* op, int team) {
    if (!op || team < 0 || team >= Defs::MAX_TEAMS) return;
    events.emit(MatchEvents::OutpostChanged{op, team, true});
    if (demo) return;
    Color light = Defs::team_light(team);
    announce(plat::format(Defs::t("%s erobert!"), op->title), light, true, team);
    announce(plat::format(Defs::t("Die %s erobern %s!"), Defs::team_name(team), op->title), light, false,
             other(team));
    // Being on the capturing team is not enough: the player must be holding the outpost.
    if (player && player->team == team && op->holds(player)) _achieve("outpost");
}

// The team is the one that lost the outpost. Its fighters' choices are reset to the castle, so
// retaking the outpost later does not bring an old choice back.
void Match::on_outpost_lost(Outpost* op, int team) {
    if (!op) return;
    events.emit(MatchEvents::OutpostChanged{op, team, false});
    if (!demo) announce(plat::format(Defs::t("%s verloren!"), op->title), Color::hex("ff9a8a"), true, team);
    for (Unit* u : units)
        if (u->team == team && u->spawn_pref == op->index) u->spawn_pref = -1;
}

// Removes entries that test as empty. The host's snapshot is built before this runs, so it can
// still meet such entries.
void Match::_prune_structures() {
    auto gone = [](const auto& w) { return !w; };
    std::erase_if(barricades, gone);
    std::erase_if(mines, gone);
    std::erase_if(ladders, gone);
}
