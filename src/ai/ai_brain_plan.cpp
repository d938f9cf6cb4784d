/*
 * Decides what a bot does next and stores it as one goal (a flat point, a kind and perhaps an
 * object) plus a combat target, which the acting step follows until the next plan. _think tries
 * things in order of urgency: deliver what is carried, take a class, win back the own egg, then
 * play the role given by the team director. The first step that settles on something ends the
 * plan. Roles without work of their own fall back to _plan_attack or _plan_defend. Choices that
 * split a team, such as lanes, stand points and keeper duty, come from the unit's seed, so they
 * hold steady from plan to plan.
 */
#include "ai/ai_brain.h"

#include "ai/bot_world.h"
#include "core/arena.h"
#include "game/team_state.h"
#include "objective/ball.h"
#include "objective/egg.h"
#include "units/kits/class_kit.h"
#include "units/unit.h"
#include "world/altar.h"
#include "world/catapult.h"
#include "world/gate.h"
#include "world/ladder.h"
#include "world/level.h"
#include "world/nest.h"
#include "world/outpost.h"
#include "world/pickup.h"
#include "world/resource_field.h"
#include "world/rune_forge.h"
#include "world/shrine.h"
#include "world/stockpile.h"
#include "world/weapon_rack.h"

#include <algorithm>
#include <cmath>
#include <limits>

using plat::Vec3;
using Cls = Defs::Cls;
using Carry = Defs::Carry;
using EggState = BotWorld::EggState;

namespace {


float fdist(Vec3 a, Vec3 b) {
    return plat::flat_dist(a, b);
}

} // namespace

// The generator is seeded from the unit, so equal seeds give equal draws. A difficulty out of
// range takes the nearest end of SKILL.
AIBrain::AIBrain(Unit* unit, Defs::Difficulty difficulty)
    : u(unit), skill(SKILL[size_t(std::clamp(int(difficulty), 0, Defs::DIFFICULTY_COUNT - 1))]),
      _rng(0xb07u * 0x9E3779B97F4A7C15ull + (unit ? unit->seed_value : 0u)) {
    // A random first delay of up to 0.3 spreads the first plans of a team over several ticks.
    think_t = _rng.randf() * 0.3f;
    _decoys.reserve(8);
    path.reserve(64);
}

Arena* AIBrain::m() const {
    return u ? u->arena : nullptr;
}

// Null without an arena, a team state or a director. Callers must cope: _think, for one, then
// plays every bot as an attacker.
TeamDirector* AIBrain::_director() const {
    Arena* mm = m();
    TeamState* ts = mm ? mm->team_state(u->team) : nullptr;
    return ts ? ts->director.get() : nullptr;
}

// Null for a team out of range, and callers also test the entry itself, so a level may lack a
// gate.
Gate* AIBrain::_gate(int team) const {
    Arena* mm = m();
    if (!mm || !mm->level || team < 0 || team >= int(mm->level->gates.size())) return nullptr;
    return mm->level->gates[size_t(team)];
}

// Points along x from the gate into its castle: a gate_dir of 1 gives (-1, 0, 0). Adding it to the
// gate's centre leads inside, subtracting it outside. Without a map it is zero, and such offsets
// vanish.
Vec3 AIBrain::_gate_inward(int team) const {
    Arena* mm = m();
    if (!mm || !mm->map || team < 0 || team >= Defs::MAX_TEAMS) return Vec3(0.0f);
    return Vec3(-float(mm->map->gate_dir[size_t(team)]), 0.0f, 0.0f);
}

// A hit gives a bot without a target its attacker, at half the usual reaction delay. A bot already
// in a fight keeps its target, and gatherers go on working.
void AIBrain::on_damaged(Combatant* src) {
    if (!src || !src->alive || target || role == Role::GATHER) return;
    target = src;
    reaction_t = skill.react * 0.5f;
}

// Height is dropped because goals are compared by flat distance. The object is replaced on every
// call, so one from an earlier goal cannot be paired with a new kind.
void AIBrain::_set_goal(Vec3 point, Goal kind, plat::Node3D* obj) {
    goal = Vec3(point.x, 0.0f, point.z);
    goal_kind = kind;
    goal_obj = obj;
}

// Each unit has its own fixed offset of length 1.2, so bots sent to one point stand apart without
// shifting at every plan.
Vec3 AIBrain::_jitter_offset() const {
    float a = float(u->seed_value % 360u); // taken as radians on purpose: spreads the bots unevenly
    return Vec3(std::cos(a), 0.0f, std::sin(a)) * 1.2f;
}

bool AIBrain::_near_own_castle() const {
    Arena* mm = m();
    return mm && mm->level && fdist(u->global_position(), mm->level->spawn_point(u->team)) < 14.0f;
}

// A free cell returns p unchanged; otherwise the nearest walkable cell stands in. Goals computed
// by offsets pass through here, as they can land inside a wall.
Vec3 AIBrain::_walkable(Vec3 p) const {
    Arena* mm = m();
    if (!mm || !mm->map) return p;
    plat::Vec2i c = MapData::to_cell(p);
    if (!mm->map->is_walk_blocked(c)) return p;
    return mm->map->to_world(mm->map->nearest_walkable(c));
}

void AIBrain::_think() {
    Arena* mm = m();
    TeamDirector* dir = _director();
    if (!mm || !mm->level) return;
    role = dir ? dir->role_of(u) : Role::ATTACK;
    // The wanted class is not asked for again while a squire is on its way to a rack or pickup, so
    // a change in the team's needs does not turn it round halfway.
    if (u->cls == Cls::SQUIRE && goal_kind != Goal::RACK && goal_kind != Goal::PICKUP && dir)
        desired_class = dir->desired_class(u);
    // Kept because the steps below overwrite goal_kind, and the aggression radius depends on what
    // the bot was doing until now.
    const Goal prev = goal_kind;
    goal_obj.reset();
    if (_plan_delivery()) return;

    // Taking a class.
    bool gather_needs_tinker = role == Role::GATHER && u->cls != Cls::TINKER && _near_own_castle();
    if (u->cls == Cls::SQUIRE || gather_needs_tinker) {
        _pick_target(3.0f);
        if (_goto_rack(role == Role::GATHER ? Cls::TINKER : desired_class)) return;
    }

    // Must come before the planning below: _plan_attack reads the target, while _plan_own_egg and
    // _plan_defend may replace it.
    _pick_target(_aggression_radius(prev));
    if (_plan_own_egg()) return;
    _plan_role();
}

// Returns true when the bot carries something, and the rest of the plan is then skipped.
bool AIBrain::_plan_delivery() {
    Arena* mm = m();
    Level& lv = *mm->level;
    int team = u->team;
    // A level without this team's altar, stockpile or nest sends the carrier to the team's spawn
    // point instead.
    auto at = [&](const auto& list) -> Vec3 {
        if (team < int(list.size()) && list[size_t(team)]) return list[size_t(team)]->global_position();
        return lv.spawn_point(team);
    };
    switch (u->carry) {
    case Carry::EGG:
        // An egg carrier gives up its target, so the acting step walks home or passes instead of
        // fighting.
        target.reset();
        _set_goal(at(lv.altars), Goal::CAPTURE);
        _consider_pass();
        return true;
    case Carry::LOG:
    case Carry::ORE:
        _pick_target(4.0f);
        _set_goal(at(lv.stockpiles), Goal::PILE);
        return true;
    case Carry::SHARD:
        _pick_target(3.0f);
        if (mm->is_reaper())
            _set_goal(at(lv.altars), Goal::SOUL_HOME);
        else
            _set_goal(at(lv.nests), Goal::NEST);
        return true;
    case Carry::NONE:
        break;
    }
    return false;
}

bool AIBrain::_inside_enemy_castle() const {
    Arena* mm = m();
    return mm->map && mm->map->is_inside_castle(mm->other(u->team), u->global_position());
}

// How far a bot looks for enemies. A small radius keeps it on its errand: a thief outside the
// enemy castle reacts only within 2.5, a defender within 15.
float AIBrain::_aggression_radius(Goal prev) const {
    float radius = 12.0f;
    switch (role) {
    case Role::GATHER:
        radius = 5.0f;
        break;
    case Role::THIEF:
        radius = _inside_enemy_castle() ? RAID_FOCUS : 2.5f;
        break;
    case Role::DEFEND:
        radius = 15.0f;
        break;
    case Role::SHARD:
        radius = 7.0f;
        break;
    case Role::CAPTURE:
        radius = 9.0f;
        break;
    case Role::FOLLOW:
        radius = 12.0f;
        break;
    case Role::ATTACK:
        // On the way to a raid or rally the attacker looks only 7 far, so enemies in passing draw
        // it off less. Inside the enemy castle it is back to 12.
        radius = (prev == Goal::EGG || prev == Goal::RALLY) && !_inside_enemy_castle() ? 7.0f : 12.0f;
        break;
    }
    // Near the ball a bot keeps to the ball rather than chase fighters.
    if (prev == Goal::BALL || prev == Goal::BALL_BEHIND || prev == Goal::BALL_KICK || prev == Goal::BALL_SUPPORT)
        radius = std::min(radius, 2.0f);
    return radius;
}

bool AIBrain::_plan_own_egg() {
    Arena* mm = m();
    if (!mm->mode_has_raids() || role == Role::GATHER) return false;
    int team = u->team;
    Vec3 pos = u->global_position();
    BotWorld::EggView own = BotWorld::egg(*mm, team);
    // A stolen egg overrides the role: a defender goes after it at any distance, others only
    // within 26. The carrier becomes the target directly, past the radius and sight tests of
    // _pick_target.
    if (own.exists && own.state == EggState::CARRIED && own.carrier && own.carrier->team != team) {
        Vec3 cp = own.carrier->global_position();
        if (role == Role::DEFEND || fdist(cp, pos) < 26.0f) {
            target = static_cast<Combatant*>(own.carrier);
            _set_goal(cp, Goal::INTERCEPT);
            return true;
        }
    }
    if (own.exists && own.state == EggState::DROPPED && (role == Role::DEFEND || fdist(own.pos, pos) < 22.0f)) {
        _set_goal(own.pos, Goal::RECOVER);
        return true;
    }
    return false;
}

void AIBrain::_plan_role() {
    switch (role) {
    case Role::GATHER:
        _plan_gather();
        break;
    case Role::DEFEND:
        _plan_defend();
        break;
    case Role::SHARD:
        if (!_plan_shard()) _plan_attack();
        break;
    case Role::THIEF:
        _plan_thief();
        break;
    case Role::CAPTURE:
        _plan_capture();
        break;
    case Role::FOLLOW: {
        TeamDirector* dir = _director();
        Unit* leader = dir ? dir->command_unit.get() : nullptr;
        // Followers keep 2 behind the leader, each with its own offset, so they neither block its
        // way nor crowd one spot.
        if (leader && leader->alive)
            _set_goal(leader->global_position() - plat::safe_normalized(plat::flat(leader->facing)) * 2.0f +
                          _jitter_offset(),
                      Goal::FOLLOW);
        else
            _plan_attack();
        break;
    }
    case Role::ATTACK:
        _plan_attack();
        break;
    }
}

// Sets a goal for getting the class and returns true, or returns false when neither a loose kit
// within 8 nor a stocked rack is found.
bool AIBrain::_goto_rack(Cls cls) {
    Arena* mm = m();
    int team = u->team;
    Vec3 pos = u->global_position();
    for (Pickup* p : mm->pickups)
        if (p->kind == Pickup::Kind::KIT && p->cls == int(cls) && fdist(p->global_position(), pos) < 8.0f) {
            _set_goal(p->global_position(), Goal::PICKUP, p);
            return true;
        }
    WeaponRack* rack = mm->team_rack(team, cls);
    if (!rack || rack->stock <= 0) {
        rack = nullptr;
        // Only a squire falls back to another class: a fighter with a class that cannot get the one it
        // wants keeps its own, so it never cycles between racks taking and leaving stock.
        if (u->cls == Cls::SQUIRE && mm->level)
            for (const auto& [c, r] : mm->level->racks[size_t(team)]) {
                // A squire whose class is out of stock does not become a tinker by default; that
                // class has to be asked for.
                if (c == Cls::TINKER) continue;
                if (r && r->stock > 0) {
                    rack = r;
                    break;
                }
            }
    }
    if (!rack) return false;
    Vec3 rp = rack->global_position();
    // The stand point lies 1.4 from the rack on the spawn's side: a rack at z = 10 with the spawn
    // at z = 16 gives z = 11.4.
    float side = rp.z < mm->level->spawn_point(team).z ? 1.4f : -1.4f;
    _set_goal(rp + Vec3(0.0f, 0.0f, side), Goal::RACK, rack);
    return true;
}

// Runs through the cases from most to least urgent, and the first that applies sets the goal.
// Other roles use it as their fallback, so it must end with a goal whatever the state of the game.
void AIBrain::_plan_attack() {
    Arena* mm = m();
    Level& lv = *mm->level;
    int team = u->team;
    int enemy = mm->other(team);
    Vec3 pos = u->global_position();
    if (mm->is_ball()) {
        _plan_ball();
        return;
    }
    if (mm->is_reaper()) {
        Pickup* best = nullptr;
        // Doubles as the search limit: souls 46 or more away are ignored.
        float best_d = 46.0f;
        for (Pickup* p : mm->pickups) {
            if (p->kind != Pickup::Kind::SOUL) continue;
            float d = fdist(p->global_position(), pos);
            if (d < best_d) {
                best_d = d;
                best = p;
            }
        }
        if (best) {
            _set_goal(best->global_position(), Goal::SOUL, best);
            return;
        }
    }
    if (!mm->mode_has_raids()) {
        Combatant* t = target.get();
        // Without a target of its own the bot heads for the nearest enemy within 80, and failing
        // that for the enemy spawn.
        if (!t) t = mm->nearest_enemy_of(team, pos, 80.0f);
        _set_goal(t ? t->global_position() : lv.spawn_point(enemy), Goal::PUSH);
        return;
    }
    BotWorld::EggView egg = BotWorld::egg(*mm, enemy);
    if (egg.exists && egg.state == EggState::CARRIED && egg.carrier && egg.carrier->team == team) {
        Unit* c = egg.carrier;
        // The escort walks 1.1 behind the carrier, shifted by its own offset.
        _set_goal(c->global_position() + _jitter_offset() * 0.9f -
                      plat::safe_normalized(plat::flat(c->facing)) * 1.1f,
                  Goal::ESCORT);
        return;
    }
    if (egg.exists && (egg.state == EggState::DROPPED || egg.state == EggState::FLYING)) {
        _set_goal(egg.pos, Goal::EGG_GROUND, egg.node);
        return;
    }
    Gate* eg = _gate(enemy);
    bool outside = !(mm->map && mm->map->is_inside_castle(enemy, pos));
    // With the gate closed, a ladder within 60 is preferred to breaking through. A bot already
    // inside skips this.
    if (eg && eg->is_blocking() && outside) {
        if (Ladder* l = mm->nearest_ladder(team, pos, 60.0f)) {
            _set_goal(l->out_pos, Goal::LADDER, l);
            return;
        }
    }
    // Only seeds divisible by 3 go for the catapult (9 does, 10 does not), so the team does not
    // leave its attack for it as one.
    if (u->seed_value % 3u == 0u && role != Role::THIEF) {
        Catapult* cat = BotWorld::catapult(*mm, team);
        if (cat && cat->ready_to_fire() && fdist(cat->global_position(), pos) < 16.0f) {
            _set_goal(cat->global_position(), Goal::CATAPULT, cat);
            return;
        }
    }
    TeamDirector* dir = _director();
    // Until the director calls the assault, bots outside the enemy castle gather at the rally
    // point. Those already inside carry on with the raid.
    if (dir && !dir->assault && outside) {
        _set_goal(dir->rally_point + _jitter_offset() * 2.0f, Goal::RALLY);
        return;
    }
    if (!egg.exists) {
        // Without an egg in play the bots storm the enemy castle.
        _set_goal(mm->level->spawn_point(enemy), Goal::PUSH);
        return;
    }
    _decoys.clear();
    BotWorld::decoys(*mm, enemy, _decoys);
    if (_decoys.empty()) {
        decoy_pick.reset();
    } else if (!decoy_pick) {
        // The guess is made once and kept while decoys remain, so a bot does not waver between
        // eggs at every plan. A wisdom of 0.7 would pick the real egg outright in about 70% of
        // draws.
        if (_rng.randf() < skill.wisdom)
            decoy_pick = egg.node;
        else
            decoy_pick = _decoys[size_t(_rng.randi_range(0, int(_decoys.size()) - 1))];
    }
    plat::Node3D* pick = decoy_pick ? decoy_pick.get() : egg.node;
    _set_goal(pick ? pick->global_position() : egg.pos, Goal::EGG, pick);
}

void AIBrain::_plan_ball() {
    Arena* mm = m();
    int team = u->team;
    Vec3 ball;
    Gate* eg = _gate(mm->other(team));
    Gate* og = _gate(team);
    if (!BotWorld::ball(*mm, ball) || !eg || !og) {
        _set_goal(mm->level->spawn_point(mm->other(team)), Goal::PUSH);
        return;
    }
    Vec3 pos = u->global_position();
    Vec3 enemy_goal = eg->center, own_goal = og->center;
    // g: the way the ball is to go, toward the enemy goal round whatever stands between, turned where
    // the ball lies against a wall so that a push can move it. A ball in a corner has no behind.
    Vec3 g;
    bool has_behind = _ball_push_dir(*mm->ball, _ball_route(*mm->ball, enemy_goal), g);
    // Positive when the bot stands on the goal side of the ball, where touching it would push it
    // back. With g = (1, 0, 0) and the bot 2 further along x, lead is 2.
    float lead = glm::dot(plat::flat(pos - ball), g);
    float dist = fdist(pos, ball);
    if (u->seed_value % 3u == 0u && dist > 24.0f) {
        Catapult* cat = BotWorld::catapult(*mm, team);
        if (cat && cat->ready_to_fire() && fdist(cat->global_position(), pos) < 14.0f) {
            _set_goal(cat->global_position(), Goal::CATAPULT, cat);
            return;
        }
    }
    // While the ball is more than 20 from the own goal, the keeper waits 8 out on the line toward
    // it. Once it comes closer, the keeper plays like the others.
    if (_is_keeper(u) && fdist(ball, own_goal) > 20.0f) {
        Vec3 toward = plat::safe_normalized(plat::flat(ball - own_goal));
        _set_goal(_walkable(own_goal + toward * 8.0f), Goal::GUARD);
        return;
    }
    // One fighter of the team plays the ball; the others wait ahead of it, spread across the way to
    // the goal, to take it on when it comes. Several at the ball only push it against each other.
    if (dist > 4.0f && _team_mate_nearer(ball, dist)) {
        // The seed picks one of three lanes: left, middle or right of the ball's way.
        const float lane = float(int(u->seed_value % 3u) - 1) * SUPPORT_SPREAD;
        _set_goal(_walkable(ball + g * SUPPORT_AHEAD + Vec3(-g.z, 0.0f, g.x) * lane), Goal::BALL_SUPPORT);
        return;
    }
    // Within 16 of the enemy goal the bot may be up to 1.6 ahead of the ball before it walks
    // round; elsewhere 0.5 is enough to send it back behind.
    float need = fdist(ball, enemy_goal) < 16.0f ? 1.6f : 0.5f;
    if (has_behind && lead > need && dist > 3.0f)
        _set_goal(_round_ball(*mm->ball, _ball_behind(*mm->ball, g) + _jitter_offset() * 0.6f),
                  Goal::BALL_BEHIND);
    else if (dist > 2.4f)
        _set_goal(_walkable(ball), Goal::BALL);
    else
        _set_goal(ball + g * 3.0f, Goal::BALL_KICK, BotWorld::ball_node(*mm));
}

bool AIBrain::_is_keeper(const Unit* who) const {
    // One bot in four would keep, but a team keeps one goal: only its first such bot stays back, and only
    // where the team can spare it; a small team needs every fighter on the ball.
    if (who->human || who->is_player || who->seed_value % 4u != 1u) return false;
    int team_size = 0;
    for (const Unit* o : m()->units) {
        if (o->team != who->team) continue;
        ++team_size;
        // The lowest seed wins: of 5 and 9, which both leave 1, unit 5 keeps. Being alive is not
        // asked, so the post does not change hands when the keeper falls.
        if (o != who && !o->human && !o->is_player && o->seed_value % 4u == 1u && o->seed_value < who->seed_value)
            return false;
    }
    return team_size >= KEEPER_TEAM;
}

bool AIBrain::_team_mate_nearer(Vec3 point, float dist) const {
    // Only a team-mate out for the ball counts: a human, or an attacking bot that does not keep the goal.
    TeamDirector* dir = _director();
    for (const Unit* o : m()->units) {
        // Only a strictly nearer team-mate counts, so the nearest bot finds none and goes for the
        // ball.
        if (o == u || !o->alive || o->team != u->team || fdist(o->global_position(), point) >= dist) continue;
        if (o->is_player || o->human) return true;
        if (dir && dir->role_of(o) == Role::ATTACK && !_is_keeper(o)) return true;
    }
    return false;
}

// The thief waits near the rally point, 6 to one side by seed, until the closed gate has worn down
// below THIEF_JOINS. In other cases it attacks like the rest.
void AIBrain::_plan_thief() {
    Arena* mm = m();
    int enemy = mm->other(u->team);
    BotWorld::EggView egg = BotWorld::egg(*mm, enemy);
    Gate* eg = _gate(enemy);
    bool outside = !(mm->map && mm->map->is_inside_castle(enemy, u->global_position()));
    TeamDirector* dir = _director();
    // A battered gate is worth the thief's blows: waiting beside it while the others fall lets the
    // defenders mend it back up.
    if (egg.exists && egg.state == EggState::HOME && eg && eg->is_blocking() && eg->hp_ratio() >= THIEF_JOINS &&
        outside && dir) {
        float side = u->seed_value % 2u == 0u ? 6.0f : -6.0f;
        _set_goal(dir->rally_point + _jitter_offset() * 2.0f + Vec3(0.0f, 0.0f, side), Goal::RALLY);
        return;
    }
    _plan_attack();
}

void AIBrain::_plan_capture() {
    TeamDirector* dir = _director();
    Outpost* o = dir ? dir->capture_of(u) : nullptr;
    if (!o || o->stand_points.empty()) {
        _plan_attack();
        return;
    }
    // Spreads the bots over the stand points by seed: seed 7 with 4 points takes index 3. The
    // empty test above also guards this modulo against zero.
    size_t i = size_t(u->seed_value % uint32_t(o->stand_points.size()));
    _set_goal(o->stand_points[i], Goal::HOLD, o);
}

void AIBrain::_plan_defend() {
    Arena* mm = m();
    Level& lv = *mm->level;
    int team = u->team;
    Vec3 nest = team < int(lv.nests.size()) && lv.nests[size_t(team)]
                    ? lv.nests[size_t(team)]->global_position()
                    : lv.spawn_point(team);
    // An enemy within 16 of the nest, or of the spawn point where there is none, ends the patrol
    // and becomes the target outright.
    Combatant* near = mm->nearest_enemy_of(team, nest, 16.0f);
    if (near) {
        target = near;
        _set_goal(near->global_position(), Goal::GUARD);
        return;
    }
    // This runs once per plan rather than per tick, so it takes off the time between plans. A
    // patrol point then lasts roughly 4 to 8 seconds.
    patrol_t -= skill.think;
    if (patrol_t <= 0.0f) {
        patrol_t = _rng.randf_range(4.0f, 8.0f);
        Vec3 anchor = nest;
        // About 45% of the new points lie just inside the own gate, the others around the nest.
        if (_rng.randf() >= 0.55f) {
            Gate* g = _gate(team);
            if (g) anchor = g->center + _gate_inward(team) * 3.0f;
        }
        Vec3 base = mm->map ? mm->map->to_world(mm->map->nearest_walkable(MapData::to_cell(anchor))) : anchor;
        patrol_point = base + Vec3(_rng.randf_range(-3.0f, 3.0f), 0.0f, _rng.randf_range(-3.0f, 3.0f));
    }
    _set_goal(patrol_point, Goal::PATROL);
}

bool AIBrain::_plan_shard() {
    Arena* mm = m();
    Vec3 pos = u->global_position();
    plat::Node3D* best = nullptr;
    bool shrine = false;
    float best_d = std::numeric_limits<float>::infinity();
    for (Shrine* s : mm->level->shrines) {
        if (!s->charged) continue;
        float d = fdist(s->global_position(), pos);
        if (d < best_d) {
            best_d = d;
            best = s;
            shrine = true;
        }
    }
    // Goes on with the distance left by the shrine loop, so the nearer of both kinds wins. At
    // equal distance the shrine stays.
    for (Pickup* p : mm->pickups) {
        if (p->kind != Pickup::Kind::SHARD) continue;
        float d = fdist(p->global_position(), pos);
        if (d < best_d) {
            best_d = d;
            best = p;
            shrine = false;
        }
    }
    if (!best) return false;
    _set_goal(best->global_position(), shrine ? Goal::SHRINE : Goal::PICKUP, best);
    return true;
}

void AIBrain::_plan_gather() {
    Arena* mm = m();
    Level& lv = *mm->level;
    int team = u->team;
    // Gathering is tinker's work. Any other class with this role guards the castle until it can
    // change.
    if (u->cls != Cls::TINKER) {
        _plan_defend();
        return;
    }
    TeamDirector* dir = _director();
    TeamState& ts = *mm->team_state(team);
    bool saving = dir && dir->saving_for_rune();
    BotWorld::EggView own = BotWorld::egg(*mm, team);
    // The forge comes first, but only while the own egg is at home and the team is no longer
    // saving up for the rune.
    if (dir && dir->wanted_rune != Defs::Rune::NONE && own.exists && own.state == EggState::HOME && !saving &&
        team < int(lv.forges.size()) && lv.forges[size_t(team)]) {
        _set_goal(lv.forges[size_t(team)]->global_position(), Goal::FORGE);
        return;
    }
    Gate* g = _gate(team);
    // A gate opened for good (ball mode, open maps) is never repaired: the tinker would strike it forever.
    if (g && !g->permanent_open && g->hp < 0.7f * Gate::MAX_HP && ts.wood > 0 && g->can_rebuild() &&
        !g->under_siege()) {
        _set_goal(g->center + _gate_inward(team) * 1.6f, Goal::REPAIR, g);
        return;
    }
    if (dir && dir->upgrade_target >= 0 && !saving) {
        WeaponRack* r = mm->team_rack(team, Cls(dir->upgrade_target));
        if (r) {
            auto cost = r->cost();
            int wood = cost[0] - r->invested[0], ore = cost[1] - r->invested[1];
            // Waits for a useful amount before walking to the rack: with 5 wood missing, 3 must be
            // in stock, but with 2 missing, 2 are enough.
            if ((wood > 0 && ts.wood >= std::min(wood, 3)) || (ore > 0 && ts.ore >= std::min(ore, 3))) {
                _set_goal(r->global_position(), Goal::INVEST, r);
                return;
            }
        }
    }
    // Goes for whatever the team has less of, wood when equal, and takes the other kind if none of
    // the first can be found.
    bool trees = ts.wood <= ts.ore;
    Vec3 at;
    Vec2i cell;
    if (_nearest_resource(trees, at, cell) || _nearest_resource(!trees, at, cell)) {
        _set_goal(at, Goal::GATHER);
        has_node = true;
        node_cell = cell;
        return;
    }
    has_node = false;
    _plan_defend();
}

bool AIBrain::_nearest_resource(bool trees, Vec3& at, Vec2i& cell) const {
    Arena* mm = m();
    if (!mm->level->resources) return false;
    Vec3 pos = u->global_position();
    float best = std::numeric_limits<float>::infinity();
    for (const auto& n : mm->level->resources->nodes) {
        if (n.is_tree != trees || n.stock <= 0) continue;
        if (std::find(bad_cells.begin(), bad_cells.end(), n.cell) != bad_cells.end()) continue;
        // A node on another level counts as 14 farther, for the way up or down. One at 10 on a
        // plateau scores 24 and loses to one at 20 on the bot's own level.
        float d = fdist(n.pos, pos) + (std::abs(n.pos.y - pos.y) > 1.0f ? 14.0f : 0.0f);
        if (d < best) {
            best = d;
            at = n.pos;
            cell = n.cell;
        }
    }
    // Still infinite when no node qualified; at and cell are then left as they were.
    return std::isfinite(best);
}

// Limits a defender to enemies that matter to the castle: flyers, egg carriers, and those inside
// it or within 6 of its gate. Others cannot lure it away from its post.
bool AIBrain::_in_defense_zone(const Combatant* c) const {
    Arena* mm = m();
    if (c->is_flying()) return true;
    if (auto* un = dynamic_cast<const Unit*>(c); un && un->carry == Carry::EGG) return true;
    Vec3 p = c->global_position();
    if (mm->map && mm->map->is_inside_castle(u->team, p)) return true;
    Gate* g = _gate(u->team);
    return g && fdist(p, g->center) < 6.0f;
}

bool AIBrain::_unreachable(const Combatant* c) const {
    Arena* mm = m();
    if (c->is_flying() || !mm || !mm->map) return false;
    Vec3 a = c->global_position(), b = u->global_position();
    // A shooter fights what it can hit: a defender on the far side of a closed gate that it has in range
    // and in sight shoots at it, and is shot back.
    ClassKit* kit = u->kit.get();
    if (kit && kit->attack_range() > 3.0f && fdist(a, b) <= kit->attack_range() + c->hit_radius &&
        mm->map->shot_clear(u->center(), c->center()))
        return false;
    for (int t = 0; t < mm->team_count; ++t) {
        if (t == u->team) continue;
        Gate* g = _gate(t);
        if (!g || !g->is_blocking()) continue;
        // One of the two inside and the other outside the same closed castle means the gate lies
        // between them. Both inside or both outside is no obstacle.
        if (mm->map->is_inside_castle(t, a) != mm->map->is_inside_castle(t, b)) return true;
    }
    return false;
}

void AIBrain::_pick_target(float radius) {
    Arena* mm = m();
    Vec3 pos = u->global_position();
    Combatant* cur = target.get();
    // Dropping a target takes more distance than finding one: with radius 10, an enemy is picked
    // up within 10 but held to 16 if no other turns up, so a fight at the edge does not flicker on
    // and off.
    if (cur && (!cur->alive || fdist(cur->global_position(), pos) > radius * 1.6f)) {
        target.reset();
        cur = nullptr;
    }
    Combatant* best = nullptr;
    float best_score = std::numeric_limits<float>::infinity();
    Vec3 me = u->center();
    for (Combatant* c : mm->combatants()) {
        if (!c->alive || c->team == u->team) continue;
        float d = fdist(c->global_position(), pos);
        float r = c->revealed > 0.0f ? radius * 1.5f : radius;
        if (d >= r) continue;
        // A cloaked fighter is seen only up close.
        auto* un = dynamic_cast<Unit*>(c);
        if (un && un->cloak_t > 0.0f && d >= std::min(r, 2.0f)) continue;
        if (d > 3.0f && mm->map && !mm->map->shot_clear(me, c->center())) continue;
        if (role == Role::DEFEND && !_in_defense_zone(c)) continue;
        // The lowest score wins. An egg carrier at 9 scores -1 and beats a healthy fighter at 2;
        // missing health takes off up to 3 more.
        float score = d - (un && un->carry == Carry::EGG ? 10.0f : 0.0f) - 3.0f * (1.0f - c->hp_ratio());
        if (score < best_score) {
            best_score = score;
            best = c;
        }
    }
    if (best && best != cur) {
        // The reaction delay applies when a bot first notices an enemy, not when it switches
        // between targets.
        if (!cur) reaction_t = skill.react;
        target = best;
    }
    aim_error = plat::deg_to_rad(_rng.randf_range(-skill.aim, skill.aim));
}

void AIBrain::_consider_pass() {
    pass = false;
    Arena* mm = m();
    Vec3 pos = u->global_position();
    // Passing is a last resort: health at 40% or less and an enemy within 6.
    if (u->hp_ratio() > 0.4f || !mm->nearest_enemy_of(u->team, pos, 6.0f)) return;
    Level& lv = *mm->level;
    if (u->team >= int(lv.altars.size()) || !lv.altars[size_t(u->team)]) return;
    Vec3 altar = lv.altars[size_t(u->team)]->global_position();
    float mine = fdist(pos, altar);
    for (Unit* o : mm->units) {
        if (o == u || o->team != u->team || !o->alive || o->carry != Carry::NONE) continue;
        Vec3 op = o->global_position();
        float d = fdist(op, pos);
        // The receiver must be more than 2 away but within throwing range, nearer the altar than
        // the carrier and above half health. The first such unit in the list is taken, not the
        // best.
        if (d <= 2.0f || d >= Egg::THROW_RANGE || fdist(op, altar) >= mine || o->hp_ratio() <= 0.5f) continue;
        // The throw follows in this same tick, as _act handles pass before any other step can turn
        // the aim.
        u->aim_dir = plat::safe_normalized(plat::flat(op - pos));
        pass = true;
        return;
    }
}
