/*
 * Works out what a fighter can do where it stands, and carries it out. find_interaction picks a
 * single offer by a fixed priority, offers tests for a particular one, and interact computes the
 * offer afresh and acts on its kind. Loads leave the hands through drop_action and
 * place_structure. Barricades, mines and ladders are handed to add_actor, while the match keeps
 * weak handles to them in lists that grow at the back. remote_action brings in the wishes of a LAN
 * peer; it, interact and drop_action do nothing on a net client, so the host's rules decide.
 */
#include "ai/team_director.h"
#include "game/announcer.h"
#include "game/game_services.h"
#include "game/match.h"
#include "game/player_controller.h"
#include "game/team_state.h"
#include "objective/decoy.h"
#include "objective/egg.h"
#include "platform/core/format.h"
#include "units/unit.h"
#include "world/barricade.h"
#include "world/catapult.h"
#include "world/ladder.h"
#include "world/level.h"
#include "world/mine.h"
#include "world/pickup.h"
#include "world/rune_forge.h"
#include "world/shrine.h"
#include "world/weapon_rack.h"

#include <algorithm>
#include <cmath>
#include <limits>

using plat::Color;
using plat::Vec2i;
using plat::Vec3;
using Carry = Defs::Carry;
using Cls = Defs::Cls;

namespace {

// Reaches of the interactions, flat metres; a thing counts when strictly closer.
constexpr float EGG_REACH = 2.0f;
constexpr float SOUL_REACH = 2.6f;
constexpr float SHRINE_REACH = 2.2f;
constexpr float PICKUP_REACH = 1.8f;
constexpr float STOCKPILE_CLEAR = 4.0f; // a tinker places nothing this close to its own stockpile
constexpr float PLACE_AHEAD = 1.7f;
constexpr float LADDER_SPOT_REACH = 2.4f;
constexpr float LADDER_APART = 1.5f;
constexpr float BARRICADE_AHEAD = 2.5f;
constexpr int MAX_WALL = 4;

// A pass without a receiver flies this far along the aim; a receiver stands within these bounds.
constexpr float PASS_DEFAULT = 8.0f;
constexpr float PASS_MIN = 1.5f;
constexpr float PASS_MAX_ANGLE = 50.0f; // degrees off the aim
constexpr float PASS_LEAD = 0.4f;       // seconds of the receiver's run

constexpr float SWING_TIME = 0.3f;

using Kind = Interaction::Kind;

Interaction offer(Interaction::Kind kind, std::string label, plat::Node3D* target = nullptr) {
    Interaction it;
    it.kind = kind;
    it.label = std::move(label);
    it.target = target;
    return it;
}

bool near(Vec3 a, Vec3 b, float reach) {
    return plat::flat_dist(a, b) < reach;
}

// A node queued for deletion still has a valid pointer for a while, so a null check alone would
// let the rules act on something already on its way out.
bool exists(const plat::Node* n) {
    return n && !n->is_queued_for_deletion();
}

// Placed structures of one team that still stand, and the oldest of them.
template <class T> int count_of_team(const std::vector<plat::Weak<T>>& list, int team) {
    // A handle whose object is gone tests false and is not counted, so a destroyed structure frees
    // its place under the limit without the list being tidied first.
    return int(std::count_if(list.begin(), list.end(),
                             [team](const plat::Weak<T>& w) { return w && w->team == team; }));
}
template <class T> T* oldest_of_team(const std::vector<plat::Weak<T>>& list, int team) {
    // New structures are appended at the back, so the first live match is the oldest. Sorting or
    // inserting elsewhere would change which one gets replaced at the limit.
    for (const plat::Weak<T>& w : list)
        if (w && w->team == team) return w.get();
    return nullptr;
}

Color team_light(int team) {
    return Defs::team_light(team);
}

} // namespace

// The order of the checks is the priority: the first match returns, even when it is a mere hint,
// and hides whatever else is in reach. An empty Interaction means there is nothing to do. The team
// check comes first because the team indexes several per-team lists below.
Interaction Match::find_interaction(Unit* u) const {
    if (!u || !u->alive || !level || u->team < 0 || u->team >= Defs::MAX_TEAMS) return {};
    const int team = u->team;
    const Vec3 pos = u->global_position();
    const bool free_hands = u->carry == Carry::NONE;

    // An egg carrier gets the throw and nothing else, so it cannot change kit or use a rack while
    // holding the egg.
    if (u->carry == Carry::EGG) return offer(Kind::PASS, Defs::t("Ei werfen"));

    if (mode_has_raids()) {
        size_t enemy = size_t(other(team));
        Egg* egg = enemy < eggs.size() ? eggs[enemy] : nullptr;
        if (exists(egg)) {
            if (egg->state == Egg::State::HOME && near(egg->global_position(), pos, EGG_REACH)) {
                // The shell hint does not ask for free hands. Once the shell is gone, a fighter
                // with full hands falls through to the later offers instead.
                if (egg->shell_hp > 0.0f) return offer(Kind::HINT, Defs::t("Steinschale zerschlagen!"));
                if (free_hands) return offer(Kind::EGG, Defs::t("Ei stehlen!"), egg);
            }
            if (free_hands)
                for (Decoy* d : egg->decoys)
                    if (exists(d) && near(d->global_position(), pos, EGG_REACH))
                        return offer(Kind::DECOY, Defs::t("Ei stehlen!"), d);
        }
    }

    if (u->cls == Cls::PRIEST && free_hands)
        for (Pickup* p : pickups) {
            if (p->kind != Pickup::Kind::SOUL || p->team != team ||
                !near(p->global_position(), pos, SOUL_REACH))
                continue;
            if (u->revive_cd > 0.0f) return offer(Kind::HINT, Defs::t("Wiederbeleben lädt …"));
            // For a soul, cls holds the index of the fallen fighter in units, not a class. An
            // index outside the list leaves the name blank but still makes the offer.
            const Unit* fallen = p->cls >= 0 && p->cls < int(units.size()) ? units[size_t(p->cls)] : nullptr;
            return offer(Kind::REVIVE,
                         plat::format(Defs::t("Wiederbeleben: %s"), fallen ? fallen->display_name : ""), p);
        }

    if (free_hands) {
        for (Shrine* s : level->shrines)
            if (s->charged && near(s->global_position(), pos, SHRINE_REACH))
                return offer(Kind::SHRINE, Defs::t("Splitter aufnehmen"), s);
        for (Pickup* p : pickups)
            if (p->kind == Pickup::Kind::SHARD && near(p->global_position(), pos, PICKUP_REACH))
                return offer(Kind::PICKUP, Defs::t("Splitter aufnehmen"), p);
    }

    // Changing kit does not need free hands, unlike the shards above. A kit of the fighter's
    // present class is skipped, so it does not block a different one lying beside it.
    for (Pickup* p : pickups) {
        if (p->kind != Pickup::Kind::KIT || p->cls == int(u->cls) ||
            !near(p->global_position(), pos, PICKUP_REACH))
            continue;
        // The clamp keeps the number within the known classes before it is used for a title and a
        // rack lookup; interact clamps the same way, so the label matches what is equipped.
        Cls kit = Cls(std::clamp(p->cls, 0, Defs::CLASS_COUNT - 1));
        return offer(
            Kind::PICKUP,
            plat::format(Defs::t("Ausrüstung: %s"), Defs::class_title(kit, rack_upgraded(team, kit))), p);
    }

    for (const auto& [rack_cls, rack] : level->racks[size_t(team)]) {
        if (!near(rack->global_position(), pos, RACK_REACH)) continue;
        // The rack of the fighter's own class has nothing to hand out. It gives a tinker the
        // hammering hint while not yet upgraded, and otherwise the search goes on to the next
        // rack.
        if (rack_cls == u->cls) {
            if (u->cls == Cls::TINKER && !rack->is_upgraded())
                return offer(Kind::HINT, Defs::t("Hämmern zum Verbessern"));
            continue;
        }
        if (rack->stock <= 0) return offer(Kind::HINT, Defs::t("Leer – lädt nach"));
        return offer(
            Kind::RACK, plat::format(Defs::t("Ausrüstung: %s"), Defs::class_title(rack_cls, rack->is_upgraded())),
            rack);
    }

    // The forge is offered without looking at the egg. Whether it is at home and the team can pay
    // is settled later, in inscribe_rune.
    if (size_t(team) < level->forges.size()) {
        RuneForge* forge = level->forges[size_t(team)];
        if (forge && near(forge->global_position(), pos, Egg::FORGE_REACH))
            return offer(Kind::FORGE, Defs::t("Rune gravieren"), forge);
    }

    if (u->cls == Cls::TINKER && (u->carry == Carry::LOG || u->carry == Carry::ORE) &&
        plat::flat_dist(pos, _stockpile_at(team)) > STOCKPILE_CLEAR)
        return offer(Kind::PLACE, u->carry == Carry::LOG ? Defs::t("Barrikade bauen") : Defs::t("Mine legen"));

    // From here on the offers need empty hands, so a fighter with a load can neither fire the
    // catapult nor climb or build a ladder.
    if (!free_hands) return {};
    if (size_t(team) < level->catapults.size()) {
        Catapult* cat = level->catapults[size_t(team)];
        if (cat && near(cat->global_position(), pos, Catapult::USE_RADIUS)) {
            if (cat->ready_to_fire()) return offer(Kind::CATAPULT, Defs::t("Katapult"), cat);
            return offer(Kind::HINT, Defs::t("Katapult lädt …"));
        }
    }
    for (const plat::Weak<Ladder>& lad : ladders)
        if (lad && lad->uses(u)) return offer(Kind::LADDER, Defs::t("Leiter erklimmen"), lad.get());
    if (u->cls == Cls::TINKER) {
        LadderSpot spot = ladder_spot(u);
        if (spot.found) {
            // The price is checked here just to show the reason as a hint; build_ladder checks it
            // again before it spends anything.
            if (size_t(team) >= teams.size() || teams[size_t(team)]->wood < Ladder::COST_WOOD)
                return offer(Kind::HINT, Defs::t("Für eine Leiter fehlt Holz"));
            Interaction it =
                offer(Kind::BUILD_LADDER, plat::format(Defs::t("Leiter bauen (%d Holz)"), Ladder::COST_WOOD));
            it.spot = spot;
            return it;
        }
    }
    return {};
}

bool Match::offers(Unit* u, InteractionKind kind, const plat::Node3D* target) const {
    // A rack, shrine or pickup is offered only within its reach: a fighter farther off (a bot on its way
    // there) needs no look at everything else.
    if (u && target) {
        // These must be the same reaches find_interaction uses. If one there grew and this one did
        // not, valid offers in between would be turned down. A reach of 0 means no shortcut for
        // that kind.
        const float reach = kind == Kind::RACK     ? RACK_REACH
                            : kind == Kind::SHRINE ? SHRINE_REACH
                            : kind == Kind::PICKUP ? PICKUP_REACH
                                                   : 0.0f;
        if (reach > 0.0f && !near(target->global_position(), u->global_position(), reach)) return false;
    }
    // True just when this is the offer that wins the priority order: a rack in reach gives false
    // while, say, a kit on the ground comes first. Without a target, the kind alone has to match.
    Interaction it = find_interaction(u);
    return it.kind == kind && (!target || it.target == target);
}

void Match::interact(Unit* u) {
    if (!u || net_client) return;
    // The offer is worked out again at the press, because what was last shown may have been taken
    // or moved away since. The kind also tells the target's type, which the casts below rely on.
    Interaction it = find_interaction(u);
    switch (it.kind) {
    case Kind::REVIVE:
        revive(static_cast<Pickup*>(it.target), u);
        break;
    case Kind::PLACE:
        place_structure(u);
        break;
    case Kind::CATAPULT: {
        auto* cat = static_cast<Catapult*>(it.target);
        if (cat->ready_to_fire()) cat->launch(u, u->aim_dir);
        break;
    }
    case Kind::LADDER:
        static_cast<Ladder*>(it.target)->climb(u);
        break;
    case Kind::BUILD_LADDER:
        build_ladder(u, it.spot);
        break;
    case Kind::PASS:
        drop_action(u);
        break;
    case Kind::EGG: {
        auto* egg = static_cast<Egg*>(it.target);
        if (egg->can_take(u)) egg->take(u);
        break;
    }
    case Kind::DECOY:
        static_cast<Decoy*>(it.target)->pop(u);
        break;
    case Kind::SHRINE:
        // The shard goes into the hands only if the shrine really gave one up.
        if (static_cast<Shrine*>(it.target)->take()) u->set_carry(Carry::SHARD);
        break;
    case Kind::PICKUP: {
        auto* p = static_cast<Pickup*>(it.target);
        if (p->kind == Pickup::Kind::SHARD) {
            u->set_carry(Carry::SHARD);
            events.emit(
                MatchEvents::PickupTaken{MatchEvents::PickupTaken::What::SHARD, u, p->global_position()});
        } else {
            _equip(u, Cls(std::clamp(p->cls, 0, Defs::CLASS_COUNT - 1)));
            events.emit(
                MatchEvents::PickupTaken{MatchEvents::PickupTaken::What::KIT, u, p->global_position()});
        }
        // Removal comes last, since the events above still read the pickup's position and its
        // class is needed for equipping.
        remove_pickup(p);
        break;
    }
    case Kind::RACK: {
        auto* rack = static_cast<WeaponRack*>(it.target);
        // The new rack must give up a piece before the old one gets its piece back, so a failed
        // take leaves both stocks and the fighter's kit as they were. The old rack is found
        // through u->cls, which _equip then overwrites.
        if (!rack->take()) return;
        if (WeaponRack* old = team_rack(u->team, u->cls)) old->give_back();
        _equip(u, rack->cls);
        break;
    }
    case Kind::FORGE:
        // Carving needs a choice first: the local player gets the menu, a remote one is told to
        // open its own, and the chosen rune comes back through remote_action.
        if (u == player)
            rune_menu_requested.emit();
        else if (u->remote_peer > 0)
            GameServices::get().net_tell(u->remote_peer, "runes", plat::Value());
        // A bot carves through inscribe_rune directly.
        break;
    case Kind::HINT:
    case Kind::NONE:
        break;
    }
}

void Match::_equip(Unit* u, Cls cls) {
    u->set_class(cls, rack_upgraded(u->team, cls), false);
    // Logs and ore are for tinkers, so changing to another class empties the hands. The load
    // vanishes without a LoadDropped event; a shard stays.
    if ((u->carry == Carry::LOG || u->carry == Carry::ORE) && cls != Cls::TINKER) u->set_carry(Carry::NONE);
}

void Match::drop_action(Unit* u) {
    if (!u || net_client) return;
    const Vec3 pos = u->global_position();
    switch (u->carry) {
    case Carry::EGG: {
        if (!u->egg) return;
        Vec3 aim = plat::safe_normalized(plat::flat(u->aim_dir));
        // A length below 0.5 means the aim had no usable flat direction, since a normalized one
        // has length 1; the facing then takes its place.
        if (glm::length(aim) < 0.5f) aim = plat::safe_normalized(plat::flat(u->facing));
        Vec3 target = pos + aim * PASS_DEFAULT;
        // The throw leads a running receiver: at 5 m/s it lands 2 m ahead of where the receiver is
        // now. Without a receiver it goes 8 m along the aim.
        if (Unit* r = _pass_receiver(u, aim)) target = r->global_position() + r->velocity() * PASS_LEAD;
        u->egg->throw_to(target);
        break;
    }
    case Carry::SHARD:
        u->set_carry(Carry::NONE);
        _spawn_pickup_shard(map->on_ground(pos + plat::safe_normalized(plat::flat(u->facing))));
        break;
    case Carry::LOG:
    case Carry::ORE:
        // A tinker tries to build with the load first. If the spot is refused, the load falls and
        // is lost like anyone else's.
        if (u->cls == Cls::TINKER && place_structure(u)) return;
        u->set_carry(Carry::NONE);
        events.emit(MatchEvents::LoadDropped{pos});
        break;
    case Carry::NONE:
        break;
    }
}

Unit* Match::_pass_receiver(const Unit* u, Vec3 aim) const {
    const Vec3 pos = u->global_position();
    Unit* best = nullptr;
    float best_score = std::numeric_limits<float>::infinity();
    for (Unit* f : units) {
        if (f == u || !f->alive || f->team != u->team || f->carry != Carry::NONE) continue;
        Vec3 off = plat::flat(f->global_position() - pos);
        float d = glm::length(off);
        if (d < PASS_MIN || d > Egg::THROW_RANGE) continue;
        float angle = glm::degrees(plat::angle_between(aim, off));
        if (angle > PASS_MAX_ANGLE) continue;
        // Degrees and metres are simply added and the lowest sum wins, so direction usually
        // outweighs distance: a teammate 5° off at 7 m scores 12 and beats one 20° off at 3 m with
        // 23.
        float score = angle + d;
        if (score < best_score) {
            best_score = score;
            best = f;
        }
    }
    return best;
}

// Turns the carried load into a structure 1.7 m ahead: a log becomes a barricade, ore a mine.
// Returns true once it stands; on false the load is still in the hands, which drop_action relies
// on.
bool Match::place_structure(Unit* u) {
    if (!u || !map || (u->carry != Carry::LOG && u->carry != Carry::ORE)) return false;
    if (u->team < 0 || u->team >= Defs::MAX_TEAMS) return false;
    const int team = u->team;
    const Vec3 fwd = plat::safe_normalized(plat::flat(u->facing));
    const Vec3 at = map->on_ground(u->global_position() + fwd * PLACE_AHEAD);
    if (map->is_walk_blocked(MapData::to_cell(at)) || map->is_inside_castle(0, at) ||
        map->is_inside_castle(1, at)) {
        events.emit(MatchEvents::Refused{MatchEvents::Refused::Why::NO_ROOM, u});
        return false;
    }
    using Placed = MatchEvents::StructurePlaced::What;
    // Noted before the hands are emptied, because the event at the end can no longer tell from
    // u->carry what was built.
    const Placed what = u->carry == Carry::LOG ? Placed::BARRICADE : Placed::MINE;
    if (u->carry == Carry::LOG) {
        // At the limit the team's oldest barricade makes way, so building is not refused for
        // having too many.
        if (count_of_team(barricades, team) >= MAX_BARRICADES)
            remove_barricade(oldest_of_team(barricades, team));
        auto b = std::make_unique<Barricade>();
        b->net_id = _new_net_id();
        // The yaw is measured from the z axis: facing along +z gives 0, along +x a quarter turn.
        b->setup(team, at, std::atan2(fwd.x, fwd.z));
        barricades.emplace_back(add_actor(std::move(b)));
        announce(plat::format(Announcer::line(Announcer::Key::BARRICADE), Announcer::who(u)), team_light(team), false,
                 team);
    } else {
        if (count_of_team(mines, team) >= MAX_MINES) remove_mine(oldest_of_team(mines, team));
        auto mn = std::make_unique<Mine>();
        mn->net_id = _new_net_id();
        mn->setup(team, at);
        mn->owner_unit = u;
        mines.emplace_back(add_actor(std::move(mn)));
    }
    u->set_carry(Carry::NONE);
    u->set_pose(Unit::Pose::SWING, SWING_TIME);
    events.emit(MatchEvents::StructurePlaced{what, u, at});
    return true;
}

void Match::remove_barricade(Barricade* b) {
    // The entry leaves the list before the object is removed, so a count taken right afterwards is
    // correct. Expired handles are swept out on the way.
    std::erase_if(barricades, [b](const plat::Weak<Barricade>& w) { return !w || w.get() == b; });
    if (exists(b)) b->remove();
}

void Match::remove_mine(Mine* mn) {
    std::erase_if(mines, [mn](const plat::Weak<Mine>& w) { return !w || w.get() == mn; });
    if (exists(mn)) mn->remove();
}

// Looks at distance alone, not at direction: an enemy barricade behind the fighter counts too.
// With several in reach, the first in the list is returned, not the nearest.
Barricade* Match::barricade_ahead(const Unit* u) const {
    if (!u) return nullptr;
    for (const plat::Weak<Barricade>& b : barricades)
        if (b && b->team != u->team && near(b->global_position(), u->global_position(), BARRICADE_AHEAD))
            return b.get();
    return nullptr;
}

// Searches the 5 by 5 cells around the fighter for a walkable cell outside the enemy castle with a
// wall next to it and a free castle cell straight behind that wall. The result's found stays false
// when there is none, or when the fighter already stands inside.
LadderSpot Match::ladder_spot(const Unit* u) const {
    LadderSpot spot;
    if (!u || !map) return spot;
    const int enemy = other(u->team);
    if (enemy < 0 || enemy >= Defs::MAX_TEAMS) return spot;
    const CellRect& castle = map->castle_rect[size_t(enemy)];
    const Vec3 pos = u->global_position();
    const Vec2i here = MapData::to_cell(pos);
    if (castle.has_cell(here)) return spot;
    static constexpr std::array<Vec2i, 4> DIRS = {Vec2i(0, 1), Vec2i(0, -1), Vec2i(1, 0), Vec2i(-1, 0)};
    // Starting at the reach makes it the upper bound, and each hit tightens it, so the nearest
    // foot wins. On a tie the one found first stays.
    float best = LADDER_SPOT_REACH;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            Vec2i c = here + Vec2i(dx, dy);
            if (map->is_walk_blocked(c) || castle.has_cell(c)) continue;
            for (Vec2i dir : DIRS) {
                if (map->get_tile(c + dir) != Defs::Tile::WALL) continue;
                // k is the wall's thickness in cells, counted up to MAX_WALL. With walls at steps
                // 1 and 2 and open ground at 3, k becomes 2 and the ladder lands on step 3.
                int k = 1;
                while (k < MAX_WALL && map->get_tile(c + dir * (k + 1)) == Defs::Tile::WALL) k += 1;
                Vec2i land = c + dir * (k + 1);
                if (!castle.has_cell(land) || map->is_walk_blocked(land)) continue;
                Vec3 foot = map->to_world(c);
                float d = plat::flat_dist(pos, foot);
                if (d >= best) continue;
                best = d;
                spot = {true, foot, map->to_world(land)};
            }
        }
    return spot;
}

void Match::build_ladder(Unit* u, const LadderSpot& spot) {
    if (!u || !spot.found || u->team < 0 || u->team >= int(teams.size())) return;
    const int team = u->team;
    TeamState& ts = *teams[size_t(team)];
    // Wood is spent only after the price and spacing checks have passed, so a refused ladder costs
    // nothing. The spacing of 1.5 m concerns the team's own ladders and is measured between their
    // outer feet.
    if (!ts.can_afford(Ladder::COST_WOOD, 0)) return;
    for (const plat::Weak<Ladder>& l : ladders)
        if (l && l->team == team && plat::flat_dist(l->out_pos, spot.out) < LADDER_APART) return;
    ts.spend(Ladder::COST_WOOD, 0);
    auto lad = std::make_unique<Ladder>();
    lad->net_id = _new_net_id();
    lad->setup(team, spot.out, spot.in);
    ladders.emplace_back(add_actor(std::move(lad)));
    events.emit(MatchEvents::StructurePlaced{MatchEvents::StructurePlaced::What::LADDER, u, spot.out});
    u->set_pose(Unit::Pose::SWING, SWING_TIME);
    announce(Defs::t("Eine Leiter lehnt an der Burgmauer!"), team_light(team), false, team);
}

// Distance is measured to the outer foot, where the climb starts. A ladder exactly at max_dist is
// not found, and null means there is none closer.
Ladder* Match::nearest_ladder(int team, Vec3 pos, float max_dist) const {
    Ladder* best = nullptr;
    float best_d = max_dist;
    for (const plat::Weak<Ladder>& l : ladders) {
        if (!l || l->team != team) continue;
        float d = plat::flat_dist(pos, l->out_pos);
        if (d < best_d) {
            best_d = d;
            best = l.get();
        }
    }
    return best;
}

bool Match::inscribe_rune(int team, Defs::Rune rune, Unit* u) {
    // The rune is checked first because it later picks the price and indexes the colour table. A
    // rune that cannot be carved, or a bad team, is turned down without an event.
    if (!Egg::is_carvable(int64_t(rune)) || team < 0 || team >= int(teams.size()) || team >= int(eggs.size()))
        return false;
    Egg* egg = eggs[size_t(team)];
    if (!exists(egg)) return false;
    if (egg->state != Egg::State::HOME) {
        events.emit(MatchEvents::Refused{MatchEvents::Refused::Why::EGG_AWAY, u});
        return false;
    }
    // Carving the rune the egg already bears would cost resources for no change, so it ends here
    // quietly, before the price is worked out.
    if (egg->rune == rune) return false;
    TeamState& ts = *teams[size_t(team)];
    // The price takes the number of runes used so far, so it must be read before runes_used is
    // raised below.
    std::array<int, 2> cost = ts.rune_cost(rune, egg->runes_used);
    if (!ts.can_afford(cost[0], cost[1])) {
        events.emit(MatchEvents::Refused{MatchEvents::Refused::Why::TOO_POOR, u});
        return false;
    }
    ts.spend(cost[0], cost[1]);
    // Counted per team and read by _record_profile at the end of the match, so the player's
    // profile gets the carvings of the whole team.
    ts.runes_carved += 1;
    egg->runes_used += 1;
    egg->set_rune(int(rune));
    events.emit(MatchEvents::RuneCarved{team, rune, _nest_at(team)});
    announce(plat::format(Defs::t("%s graviert eine %s!"), Defs::team_name(team), Defs::rune_name(rune)),
             Color::hex(Defs::RUNE_COLOR[size_t(rune)]));
    return true;
}

// Runs a request from a LAN peer for the fighter assigned to it; a peer without one is ignored, as
// is an unknown kind. Arguments come from the other machine, so their type and range are checked
// before use.
void Match::remote_action(int peer, const std::string& kind, const plat::Value& arg) {
    if (net_client) return;
    auto found = _remote.find(peer);
    if (found == _remote.end() || !found->second) return;
    Unit* u = found->second;
    if (kind == "interact") {
        // Just marks the button as pressed, as if the fighter had done it; the interaction itself
        // is not run in this call.
        if (u->alive) u->interact_pressed = true;
    } else if (kind == "drop") {
        if (u->alive) u->drop_pressed = true;
    } else if (kind == "shout") {
        bool ok = false;
        const std::string& text = arg.as_string(&ok);
        const auto& shouts = PlayerController::SHOUTS;
        // Only the fixed shout lines pass, so a peer cannot put free text on the other players'
        // screens.
        if (!ok || std::find(shouts.begin(), shouts.end(), text) == shouts.end()) return;
        if (u->team >= 0 && u->team < int(teams.size()) && teams[size_t(u->team)]->director)
            teams[size_t(u->team)]->director->give_command(TeamDirector::command_of_shout(text), u);
        team_shout(u, text);
    } else if (kind == "spawn") {
        bool ok = false;
        int64_t choice = arg.as_int(0, &ok);
        if (!ok) return;
        int64_t last = level ? int64_t(level->outposts.size()) - 1 : -1;
        // -1 means no outpost is chosen. With three outposts the last index is 2, so a choice of 7
        // becomes 2; without a level or outposts the result is -1.
        u->spawn_pref = int(std::clamp<int64_t>(choice, -1, std::max<int64_t>(-1, last)));
    } else if (kind == "rune") {
        bool ok = false;
        int64_t value = arg.as_int(0, &ok);
        // The range and the sender (alive, at its own forge) are checked before the value picks a rune,
        // a colour or a price.
        Egg* egg = u->team >= 0 && u->team < int(eggs.size()) ? eggs[size_t(u->team)] : nullptr;
        if (ok && exists(egg) && egg->may_carve(u, value)) inscribe_rune(u->team, Defs::Rune(value), u);
    } else if (kind == "emote") {
        bool ok = false;
        int64_t index = arg.as_int(0, &ok);
        // The index is compared at full 64-bit width before it is narrowed to int, so a huge
        // number cannot wrap into the valid range.
        if (ok && index >= 0 && index < int64_t(Defs::EMOTES.size())) u->emote(int(index));
    }
}
