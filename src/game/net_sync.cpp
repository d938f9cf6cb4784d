/*
 * Carries the state of a match from host to client as one array with a fixed slot for each
 * subject, and the client's input back to the host. The host's build() numbers a snapshot and
 * fills its slots; the client's apply() first checks that number and the match row, then hands
 * each list to its own helper. Objects that exist from the start are paired by their position in a
 * list, so both sides must hold them in the same order. Objects that come and go are paired by net
 * id through sync_actors(), which makes, updates and drops them. Received values pass through
 * small readers that return nothing for a wrong type or range, and the helpers then pass over that
 * row or value.
 */
#include "game/net_sync.h"

#include "game/game_services.h"
#include "game/match.h"
#include "game/team_state.h"
#include "objective/ball.h"
#include "objective/dragon.h"
#include "objective/egg.h"
#include "units/unit.h"
#include "world/barricade.h"
#include "world/catapult.h"
#include "world/gate.h"
#include "world/ladder.h"
#include "world/level.h"
#include "world/mine.h"
#include "world/outpost.h"
#include "world/pickup.h"
#include "world/resource_field.h"
#include "world/shrine.h"
#include "world/stockpile.h"
#include "world/weapon_rack.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

using plat::Array;
using plat::Value;
using plat::Vec3;

namespace {

// Counts and statistics beyond this are not a match's.
constexpr int64_t MAX_COUNT = 1000000;
// Also the default range of real(), so gate hit points, yaw and outpost progress, read without a
// range of their own, are held to it too.
constexpr double MAX_SECONDS = 1e6;
constexpr int64_t MAX_NET_ID = int64_t(1) << 31;

// Both bounds are inclusive, and the check runs on 64 bits before callers narrow the result to
// int. An empty range lets nothing through: for a list without entries, 0 to size - 1 is 0 to -1.
std::optional<int64_t> whole(const Value& v, int64_t lo, int64_t hi) {
    bool ok = false;
    const int64_t x = v.as_int(0, &ok);
    if (!ok || x < lo || x > hi) return std::nullopt;
    return x;
}

// NaN needs the isfinite test, because it compares false with both bounds and would otherwise pass
// as being in range.
std::optional<double> real(const Value& v, double lo = -MAX_SECONDS, double hi = MAX_SECONDS) {
    bool ok = false;
    const double x = v.as_float(0.0, &ok);
    if (!ok || !std::isfinite(x) || x < lo || x > hi) return std::nullopt;
    return x;
}

// The limit is on the distance from the origin, not on each axis. Finite but huge components
// overflow to an infinite length, which the same comparison refuses.
std::optional<Vec3> point(const Value& v) {
    bool ok = false;
    const Vec3 p = v.as_vec3(Vec3(0.0f), &ok);
    if (!ok || !plat::is_finite(p) || glm::length(p) > 1e5f) return std::nullopt;
    return p;
}

// The optional tells an unreadable value from a plain false. Callers test that it is there first
// and dereference it for the flag itself.
std::optional<bool> flag(const Value& v) {
    bool ok = false;
    const bool b = v.as_bool(false, &ok);
    if (!ok) return std::nullopt;
    return b;
}

// The row at i of a list of rows, when it is a list of at least `size` items.
const Array* row_at(const Array& rows, size_t i, size_t size) {
    // The index is not checked here, so callers must keep i below rows.size(). A row may be longer
    // than asked; only a shorter one is refused, which is what lets callers index up to size - 1
    // without further checks.
    bool ok = false;
    const Array& row = rows[i].as_array(&ok);
    return ok && row.size() >= size ? &row : nullptr;
}

// The team index of a row item, when it names a team of this match.
std::optional<int> team_of(const Value& v, int team_count) {
    // With two teams only 0 and 1 pass. -1 is refused, so fields that may name no team are read
    // with whole() and a lower bound of -1 instead.
    const std::optional<int64_t> t = whole(v, 0, team_count - 1);
    return t ? std::optional<int>(int(*t)) : std::nullopt;
}

// The run-time actor rule: every row's id is marked as seen and gets an actor made by `make` when it has
// none yet; every actor is then updated from its row; after the rows, every actor whose id was not seen
// is taken away by `drop`. A row whose id is missing, repeated or whose actor cannot be made is passed
// over.
template <class T, class Make, class Update, class Drop>
void sync_actors(std::map<int64_t, plat::Weak<T>>& registry, const Array& rows, size_t row_size, Make make,
                 Update update, Drop drop) {
    // Serves twice: it refuses a second row with the same id, and it tells the loop below which
    // actors to keep. With 3 and 5 registered and rows for 5 and 8, actor 5 is updated, 8 is made
    // and updated, and 3 is dropped. An empty list drops all of them.
    std::set<int64_t> seen;
    // Rows past the cap are not read, so their ids count as unseen and actors registered under
    // them are dropped below.
    for (size_t i = 0; i < rows.size() && i < NetSync::MAX_ACTOR_ROWS; ++i) {
        const Array* row = row_at(rows, i, row_size);
        const std::optional<int64_t> id = row ? whole((*row)[0], 1, MAX_NET_ID) : std::nullopt;
        if (!id || seen.count(*id)) continue;
        auto found = registry.find(*id);
        // The registry holds weak pointers, so an id may be known while its actor is already gone.
        // That gives null here, and the actor is made anew and its entry replaced.
        T* actor = found != registry.end() ? found->second.get() : nullptr;
        if (!actor) {
            // A failed make leaves the id unmarked: a later row with the same id may still
            // succeed, and a stale entry is swept out below.
            actor = make(*row, *id);
            if (!actor) continue;
            registry[*id] = actor;
        }
        // A newly made actor also runs through update, so values that make does not set arrive
        // with the same snapshot.
        seen.insert(*id);
        update(actor, *row);
    }
    // erase() returns the next entry, so the iterator moves forward by hand only for actors that
    // stay. If the actor is already gone, just its entry is removed.
    for (auto it = registry.begin(); it != registry.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        if (T* actor = it->second.get()) drop(actor);
        it = registry.erase(it);
    }
}

// A node queued for deletion can still be in the match's lists. Leaving it out of the snapshot
// makes the client drop its copy without waiting for the actual removal.
bool standing(const plat::Node* n) {
    return n && !n->is_queued_for_deletion();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Building (host)

Array NetSync::build() {
    // The serial is raised before it is written, because apply() takes only serials of 1 or more
    // that are above the last one it applied.
    Match& m = _match;
    ++_serial;
    // A slot that is not filled below keeps its empty value. For STOCKS, STATS and BALL the client
    // reads that as no news and leaves its state alone.
    Array snap(SLOT_COUNT);
    snap[SERIAL] = _serial;
    // apply() reads these six items by position, so their order must stay the same on both sides.
    snap[MATCH] = Array{int64_t(m.state), m.intro_t.exact_seconds(), m.time_left.exact_seconds(), m.elapsed,
                        m.overtime, int64_t(m.winner)};

    Array units;
    // A row carries no unit id: its place in the list is its identity, here as well as in STATS.
    units.reserve(m.units.size());
    for (const Unit* u : m.units) units.emplace_back(u->net_state());
    snap[UNITS] = std::move(units);

    Array eggs;
    for (const Egg* e : m.eggs) eggs.emplace_back(e->net_state());
    snap[EGGS] = std::move(eggs);

    Array teams;
    for (const auto& t : m.teams)
        teams.emplace_back(Array{t->wood, t->ore, t->score, t->kills, t->gathered, t->runes_carved});
    snap[TEAMS] = std::move(teams);

    // Without a level these lists go out empty, and the client's helpers for them then change
    // nothing.
    Array gates, racks, shrines, outposts, catapults;
    if (m.level) {
        for (const Gate* g : m.level->gates) gates.emplace_back(Array{g->hp, g->destroyed});
        // Rows run team by team and class by class, as _apply_racks() counts them. A missing rack
        // still gets a row of zeros, or each later rack would slip one place. Were there five
        // classes, the third class of team 1 would be row 1 * 5 + 2 = 7.
        for (int t = 0; t < m.team_count; ++t) {
            for (Defs::Cls cls : Defs::PLAYABLE_CLASSES) {
                const WeaponRack* r = m.team_rack(t, cls);
                racks.emplace_back(r ? Array{r->stock, r->level, r->invested[0], r->invested[1]}
                                     : Array{0, 0, 0, 0});
            }
        }
        for (const Shrine* s : m.level->shrines) shrines.emplace_back(s->charged);
        for (const Outpost* o : m.level->outposts)
            outposts.emplace_back(Array{o->owner_team, o->claim_team, o->progress, o->contested});
        for (const Catapult* c : m.level->catapults) catapults.emplace_back(c->cooldown);
    }
    snap[GATES] = std::move(gates);
    snap[RACKS] = std::move(racks);
    snap[SHRINES] = std::move(shrines);
    snap[OUTPOSTS] = std::move(outposts);
    snap[CATAPULTS] = std::move(catapults);

    Array dragons;
    for (const Dragon* d : m.dragons)
        if (standing(d)) dragons.emplace_back(d->net_state());
    snap[DRAGONS] = std::move(dragons);

    Array pickups;
    for (const Pickup* p : m.pickups) {
        if (!standing(p)) continue;
        // The third item depends on the kind: the client reads it as a class for a kit and as the
        // index of the owning unit for a soul. A shard has neither and sends an empty value.
        const Value cls = p->kind == Pickup::Kind::SHARD ? Value() : Value(p->cls);
        pickups.emplace_back(Array{p->net_id, int64_t(p->kind), cls, p->team, p->global_position()});
    }
    snap[PICKUPS] = std::move(pickups);

    // Stocks go out only with some snapshots. An interval of 10, for example, would pick serials
    // 1, 11 and 21. The interval must be above 1, since a remainder of 1 cannot occur when
    // dividing by 1.
    if (_serial % RES_EVERY == 1 && m.level && m.level->resources) snap[STOCKS] = m.level->resources->net_stocks();
    // Once the match has ended, each snapshot carries the statistics whatever its serial, so the
    // client's end table does not wait for the next interval.
    if (_serial % STATS_EVERY == 1 || m.state == Match::State::ENDED) {
        Array stats;
        for (const Unit* u : m.units)
            stats.emplace_back(Array{u->kills, u->deaths, u->captures, u->steals, u->shards, u->gathered,
                                     u->damage_dealt, u->healing_done});
        snap[STATS] = std::move(stats);
    }

    // The list holds weak pointers; a ladder that is gone yields null and gets no row, which makes
    // the client drop its copy.
    Array ladders;
    for (const plat::Weak<Ladder>& w : m.ladders)
        if (const Ladder* l = w.get()) ladders.emplace_back(Array{l->net_id, l->team, l->out_pos, l->in_pos, l->life.seconds()});
    snap[LADDERS] = std::move(ladders);

    if (m.ball) snap[BALL] = m.ball->net_state();

    // Barricades (kind 0) and mines (kind 1) share one list and one row form. A mine has no yaw or
    // hit points to send, but the two zeros must be there: the client asks for six items and a
    // readable yaw from both kinds.
    Array structures;
    for (const plat::Weak<Barricade>& w : m.barricades)
        if (const Barricade* b = w.get())
            structures.emplace_back(Array{b->net_id, 0, b->team, b->global_position(), b->rotation().y, b->hp});
    for (const plat::Weak<Mine>& w : m.mines)
        if (const Mine* mn = w.get())
            structures.emplace_back(Array{mn->net_id, 1, mn->team, mn->global_position(), 0.0, 0.0});
    snap[STRUCTURES] = std::move(structures);
    return snap;
}

// ---------------------------------------------------------------------------------------------------------
// Applying (client)

void NetSync::apply(const Array& snap) {
    // The frame of the snapshot is checked first: a snapshot that is not one is dropped whole, and does
    // not count as applied.
    if (snap.size() < size_t(SLOT_COUNT)) return;
    // Snapshots that arrive late or twice are dropped by their serial. If 9 has been applied, a
    // following 8 or another 9 changes nothing.
    const std::optional<int64_t> serial = whole(snap[SERIAL], 1, INT64_MAX);
    if (!serial || *serial <= _last_applied) return;
    bool ok = false;
    const Array& match_row = snap[MATCH].as_array(&ok);
    if (!ok || match_row.size() < 6) return;
    // All six values are read before any is written, so a bad match row cannot leave the clock
    // changed and the rest old.
    const std::optional<int64_t> state = whole(match_row[0], 0, int64_t(Match::State::ENDED));
    const std::optional<double> intro = real(match_row[1]);
    const std::optional<double> left = real(match_row[2]);
    const std::optional<double> elapsed = real(match_row[3]);
    const std::optional<bool> overtime = flag(match_row[4]);
    const std::optional<int64_t> winner = whole(match_row[5], -1, _match.team_count - 1);
    if (!state || !intro || !left || !elapsed || !overtime || !winner) return;
    // The lambda returns a reference, so the empty list it falls back on must outlive the call. A
    // slot that is not an array thus reads as an empty list: lists paired by position change
    // nothing, while lists of run-time actors drop what they hold.
    static const Array NONE;
    auto list = [&](Slot s) -> const Array& {
        const Array& a = snap[size_t(s)].as_array(&ok);
        return ok ? a : NONE;
    };
    // From here on the snapshot counts as applied. A bad row further down costs only that row and
    // does not let an older snapshot in again.
    _last_applied = *serial;

    Match& m = _match;
    m.intro_t = *intro;
    m.time_left = *left;
    m.elapsed = *elapsed;
    m.overtime = *overtime;
    _apply_units(list(UNITS));
    _apply_eggs(list(EGGS));
    _apply_teams(list(TEAMS));
    _apply_gates(list(GATES));
    _apply_racks(list(RACKS));
    _apply_shrines(list(SHRINES));
    _apply_outposts(list(OUTPOSTS));
    _apply_dragons(list(DRAGONS));
    _apply_pickups(list(PICKUPS));
    _apply_ladders(list(LADDERS));
    _apply_structures(list(STRUCTURES));
    // The ball is not read through list(), since a missing slot has to leave the ball untouched
    // and not reach net_apply() as an empty row. Stocks and statistics below are guarded in the
    // same way.
    bool is_ball = false;
    const Array& ball = snap[BALL].as_array(&is_ball);
    if (is_ball && m.ball) m.ball->net_apply(ball);
    _apply_catapults(list(CATAPULTS));
    bool is_stocks = false;
    const plat::Bytes& stocks = snap[STOCKS].as_bytes(&is_stocks);
    if (is_stocks && m.level && m.level->resources) m.level->resources->net_apply_stocks(stocks);
    if (snap[STATS].type() == Value::Type::ARRAY) _apply_stats(snap[STATS].as_array());
    // Must follow _apply_outposts(), because it judges the player's choice by the owners this
    // snapshot brought.
    _check_spawn_choice();

    // The end comes last, so client_end() finds the final scores and statistics in place. It is
    // called only while the client's match is not yet ENDED, and a later snapshot with another
    // state does not take an ended match back.
    if (Match::State(*state) == Match::State::ENDED) {
        if (m.state != Match::State::ENDED) m.client_end(int(*winner));
    } else if (m.state != Match::State::ENDED) {
        m.state = Match::State(*state);
    }
}

// Row i belongs to unit i. If the lists differ in length the surplus on either side is left alone,
// and a row that is too short leaves its unit as it was.
void NetSync::_apply_units(const Array& rows) {
    const size_t n = std::min(rows.size(), _match.units.size());
    for (size_t i = 0; i < n; ++i)
        if (const Array* row = row_at(rows, i, Unit::NET_ROW_SIZE)) _match.units[i]->net_apply(*row);
}

void NetSync::_apply_eggs(const Array& rows) {
    const size_t n = std::min(rows.size(), _match.eggs.size());
    for (size_t i = 0; i < n; ++i)
        if (const Array* row = row_at(rows, i, Egg::ROW_SIZE)) _match.eggs[i]->net_apply(*row);
}

void NetSync::_apply_teams(const Array& rows) {
    Match& m = _match;
    const size_t n = std::min({rows.size(), m.teams.size(), size_t(m.team_count)});
    for (size_t i = 0; i < n; ++i) {
        const Array* row = row_at(rows, i, 6);
        if (!row) continue;
        // The six numbers are gathered first and written only if all of them pass. The 0 stored
        // for a bad one is a filler that is not used, because the row is then skipped.
        std::array<int, 6> v{};
        bool ok = true;
        for (size_t k = 0; k < v.size(); ++k) {
            const std::optional<int64_t> x = whole((*row)[k], 0, MAX_COUNT);
            ok = ok && x;
            v[k] = x ? int(*x) : 0;
        }
        if (!ok) continue;
        TeamState& t = *m.teams[i];
        // Has to be compared before the new stock overwrites the old. The stockpile is then
        // refreshed only when wood or ore differ, not for a change in score or kills alone.
        const bool stock_changed = t.wood != v[0] || t.ore != v[1];
        t.wood = v[0];
        t.ore = v[1];
        t.score = v[2];
        t.kills = v[3];
        t.gathered = v[4];
        t.runes_carved = v[5];
        if (stock_changed && m.level && i < m.level->stockpiles.size()) m.level->stockpiles[i]->refresh(t.wood, t.ore);
    }
}

void NetSync::_apply_gates(const Array& rows) {
    if (!_match.level) return;
    const std::vector<Gate*>& gates = _match.level->gates;
    const size_t n = std::min(rows.size(), gates.size());
    for (size_t i = 0; i < n; ++i) {
        const Array* row = row_at(rows, i, 2);
        const std::optional<double> hp = row ? real((*row)[0]) : std::nullopt;
        const std::optional<bool> destroyed = row ? flag((*row)[1]) : std::nullopt;
        // A gate takes both values or neither, so its hit points and its destroyed flag come from
        // the same row.
        if (hp && destroyed) gates[i]->net_apply(float(*hp), *destroyed);
    }
}

void NetSync::_apply_racks(const Array& rows) {
    size_t i = 0;
    for (int t = 0; t < _match.team_count; ++t) {
        for (Defs::Cls cls : Defs::PLAYABLE_CLASSES) {
            // The row number is taken before anything can skip the pass, so a rack missing on this
            // side still uses up its row and the ones after it stay aligned.
            const size_t at = i++;
            WeaponRack* rack = _match.team_rack(t, cls);
            const Array* row = at < rows.size() ? row_at(rows, at, 4) : nullptr;
            if (!rack || !row) continue;
            std::array<int, 4> v{};
            bool ok = true;
            for (size_t k = 0; k < v.size(); ++k) {
                const std::optional<int64_t> x = whole((*row)[k], 0, MAX_COUNT);
                ok = ok && x;
                v[k] = x ? int(*x) : 0;
            }
            if (ok) rack->net_apply(v[0], v[1], v[2], v[3]);
        }
    }
}

void NetSync::_apply_shrines(const Array& rows) {
    if (!_match.level) return;
    const std::vector<Shrine*>& shrines = _match.level->shrines;
    const size_t n = std::min(rows.size(), shrines.size());
    // The condition asks whether the flag could be read, not whether it is true; a shrine that
    // lost its charge is therefore updated as well.
    for (size_t i = 0; i < n; ++i)
        if (const std::optional<bool> charged = flag(rows[i])) shrines[i]->net_apply(*charged);
}

void NetSync::_apply_outposts(const Array& rows) {
    if (!_match.level) return;
    const std::vector<Outpost*>& outposts = _match.level->outposts;
    const size_t n = std::min(rows.size(), outposts.size());
    for (size_t i = 0; i < n; ++i) {
        const Array* row = row_at(rows, i, 4);
        if (!row) continue;
        // Owner and claimant may be -1, which names no team, so an unowned outpost is a valid row.
        const std::optional<int64_t> owner = whole((*row)[0], -1, _match.team_count - 1);
        const std::optional<int64_t> claim = whole((*row)[1], -1, _match.team_count - 1);
        const std::optional<double> progress = real((*row)[2]);
        const std::optional<bool> contested = flag((*row)[3]);
        if (!owner || !claim || !progress || !contested) continue;
        Outpost& o = *outposts[i];
        o.owner_team = int(*owner);
        o.claim_team = int(*claim);
        // Progress is a share from 0 to 1; a received 1.5 becomes 1.0 and does not void the row.
        o.progress = std::clamp(float(*progress), 0.0f, 1.0f);
        o.contested = *contested;
    }
}

void NetSync::_apply_dragons(const Array& rows) {
    Match& m = _match;
    auto make = [&m](const Array& row, int64_t id) -> Dragon* {
        const std::optional<int> team = team_of(row[1], m.team_count);
        const std::optional<int64_t> element = whole(row[2], 0, Defs::RUNE_COUNT - 1);
        const std::optional<double> max_hp = real(row[6], 1.0, 1e5);
        // The egg is looked up by team, and the egg list has a length of its own, so the team
        // index is checked against it too. Reading row[6] relies on Dragon::ROW_SIZE being at
        // least 7.
        if (!team || !element || !max_hp || size_t(*team) >= m.eggs.size()) return nullptr;
        Egg* egg = m.eggs[size_t(*team)];
        Dragon* d = m.add_actor(std::make_unique<Dragon>());
        d->setup_net(egg, int(*element), float(*max_hp));
        d->net_id = int(id);
        m.dragons.push_back(d);
        // Egg and dragon are linked here, and the drop below undoes this link together with the
        // entry in m.dragons.
        egg->dragon = d;
        m.refresh_combatants();
        return d;
    };
    auto update = [](Dragon* d, const Array& row) { d->net_apply(row); };
    auto drop = [&m](Dragon* d) {
        std::erase(m.dragons, d);
        // sync_actors() makes new dragons before it drops old ones. If dragon 4 gives way to
        // dragon 9 of the same egg in one snapshot, the egg already points to 9 when 4 is dropped,
        // and clearing the link unasked would cut off 9.
        if (d->egg && d->egg->dragon.get() == d) d->egg->dragon.reset();
        m.refresh_combatants();
        d->queue_free();
    };
    sync_actors(_dragons, rows, Dragon::ROW_SIZE, make, update, drop);
}

void NetSync::_apply_pickups(const Array& rows) {
    Match& m = _match;
    auto make = [&m](const Array& row, int64_t id) -> Pickup* {
        const std::optional<int64_t> kind = whole(row[1], 0, int64_t(Pickup::Kind::SOUL));
        const std::optional<Vec3> pos = point(row[4]);
        if (!kind || !pos) return nullptr;
        // Owned here until add_actor() takes it, so a return on a bad class or team simply
        // destroys the pickup before it has entered the match.
        auto made = std::make_unique<Pickup>();
        switch (Pickup::Kind(*kind)) {
        case Pickup::Kind::KIT: {
            const std::optional<int64_t> cls = whole(row[2], 0, Defs::CLASS_COUNT - 1);
            const std::optional<int> team = team_of(row[3], m.team_count);
            if (!cls || !team) return nullptr;
            made->setup_kit(Defs::Cls(*cls), *team, *pos);
            break;
        }
        case Pickup::Kind::SOUL: {
            // An owner that names no fighter is none.
            const std::optional<int64_t> owner = whole(row[2], 0, int64_t(m.units.size()) - 1);
            const std::optional<int> team = team_of(row[3], m.team_count);
            if (!team) return nullptr;
            made->setup_soul(owner ? int(*owner) : -1, *team, *pos);
            break;
        }
        case Pickup::Kind::SHARD:
            made->setup_shard(*pos);
            break;
        }
        made->net_id = int(id);
        Pickup* p = m.add_actor(std::move(made));
        m.pickups.push_back(p);
        return p;
    };
    // Each snapshot closes half of the remaining distance, which softens jumps: a pickup at 0
    // whose row says 8 moves to 4, then 6, then 7. An unreadable position leaves it where it is.
    auto update = [](Pickup* p, const Array& row) {
        if (const std::optional<Vec3> pos = point(row[4]))
            p->set_global_position(p->global_position() + (*pos - p->global_position()) * 0.5f);
    };
    auto drop = [&m](Pickup* p) { m.remove_pickup(p); };
    sync_actors(_pickups, rows, 5, make, update, drop);
}

void NetSync::_apply_ladders(const Array& rows) {
    Match& m = _match;
    auto make = [&m](const Array& row, int64_t id) -> Ladder* {
        const std::optional<int> team = team_of(row[1], m.team_count);
        const std::optional<Vec3> out = point(row[2]);
        const std::optional<Vec3> in = point(row[3]);
        if (!team || !out || !in) return nullptr;
        auto made = std::make_unique<Ladder>();
        // The id and the setup come before add_actor(), so the ladder is complete when it joins
        // the match.
        made->net_id = int(id);
        made->setup(*team, *out, *in);
        Ladder* l = m.add_actor(std::move(made));
        m.ladders.emplace_back(l);
        return l;
    };
    auto update = [](Ladder* l, const Array& row) {
        // The host's remaining time replaces the client's own, held between 0 and a full ladder
        // life. An unreadable value leaves the local time as it is.
        if (const std::optional<double> life = real(row[4])) l->life = std::clamp(float(*life), 0.0f, Ladder::LIFE);
    };
    auto drop = [&m](Ladder* l) {
        // Removes this ladder's entry and, in the same pass, entries whose ladder is already gone.
        std::erase_if(m.ladders, [l](const plat::Weak<Ladder>& w) { return !w || w.get() == l; });
        l->queue_free();
    };
    sync_actors(_ladders, rows, 5, make, update, drop);
}

void NetSync::_apply_structures(const Array& rows) {
    Match& m = _match;
    // Both kinds live in one registry under their common base, so an id must be unique across
    // barricades and mines. Two rows with the same id count as a repeat, and the second is passed
    // over.
    auto make = [&m](const Array& row, int64_t id) -> plat::Node3D* {
        const std::optional<int64_t> kind = whole(row[1], 0, 1);
        const std::optional<int> team = team_of(row[2], m.team_count);
        const std::optional<Vec3> pos = point(row[3]);
        const std::optional<double> yaw = real(row[4]);
        if (!kind || !team || !pos || !yaw) return nullptr;
        if (*kind == 0) {
            auto made = std::make_unique<Barricade>();
            made->net_id = int(id);
            made->setup(*team, *pos, float(*yaw));
            Barricade* b = m.add_actor(std::move(made));
            m.barricades.emplace_back(b);
            return b;
        }
        auto made = std::make_unique<Mine>();
        made->net_id = int(id);
        made->setup(*team, *pos);
        Mine* mn = m.add_actor(std::move(made));
        m.mines.emplace_back(mn);
        return mn;
    };
    auto update = [](plat::Node3D* node, const Array& row) {
        // The actor's real type decides here, not the kind in the row. For a mine the cast gives
        // null and the hit points item is ignored.
        auto* b = dynamic_cast<Barricade*>(node);
        const std::optional<double> hp = real(row[5]);
        if (b && hp) b->hp = std::clamp(float(*hp), 0.0f, Barricade::MAX_HP);
    };
    auto drop = [&m](plat::Node3D* node) {
        // Only the list that matches the node's type is searched; queue_free() then applies to
        // either kind.
        if (auto* b = dynamic_cast<Barricade*>(node))
            std::erase_if(m.barricades, [b](const plat::Weak<Barricade>& w) { return !w || w.get() == b; });
        if (auto* mn = dynamic_cast<Mine*>(node))
            std::erase_if(m.mines, [mn](const plat::Weak<Mine>& w) { return !w || w.get() == mn; });
        node->queue_free();
    };
    sync_actors(_structures, rows, 6, make, update, drop);
}

void NetSync::_apply_catapults(const Array& rows) {
    if (!_match.level) return;
    const std::vector<Catapult*>& catapults = _match.level->catapults;
    const size_t n = std::min(rows.size(), catapults.size());
    // The rows here are bare numbers, not arrays. A negative cooldown is refused and keeps the old
    // value; it is not raised to 0.
    for (size_t i = 0; i < n; ++i)
        if (const std::optional<double> cd = real(rows[i], 0.0)) catapults[i]->cooldown = float(*cd);
}

void NetSync::_apply_stats(const Array& rows) {
    const size_t n = std::min(rows.size(), _match.units.size());
    for (size_t i = 0; i < n; ++i) {
        const Array* row = row_at(rows, i, 8);
        if (!row) continue;
        std::array<int, 6> counts{};
        bool ok = true;
        for (size_t k = 0; k < counts.size(); ++k) {
            const std::optional<int64_t> x = whole((*row)[k], 0, MAX_COUNT);
            ok = ok && x;
            counts[k] = x ? int(*x) : 0;
        }
        // Damage and healing have a far higher ceiling than the counts, a thousand times
        // MAX_COUNT. One bad value among the eight leaves the unit's whole table row unchanged.
        const std::optional<double> dealt = real((*row)[6], 0.0, 1e9);
        const std::optional<double> healed = real((*row)[7], 0.0, 1e9);
        if (!ok || !dealt || !healed) continue;
        Unit& u = *_match.units[i];
        u.kills = counts[0];
        u.deaths = counts[1];
        u.captures = counts[2];
        u.steals = counts[3];
        u.shards = counts[4];
        u.gathered = counts[5];
        u.damage_dealt = float(*dealt);
        u.healing_done = float(*healed);
    }
}

void NetSync::_check_spawn_choice() {
    Unit* p = _match.player;
    if (!p || p->spawn_pref < 0 || !_match.level) return;
    const std::vector<Outpost*>& outposts = _match.level->outposts;
    // The size test must stand first, as it guards the index. A choice beyond the list counts as
    // lost, just like an outpost that another team or no team now owns.
    const bool still_ours = size_t(p->spawn_pref) < outposts.size() && outposts[size_t(p->spawn_pref)]->owner_team == p->team;
    if (still_ours) return;
    // A negative value means no choice, so the early return above stops the next snapshot from
    // sending the same message again.
    p->spawn_pref = -1;
    // The host keeps its own copy of the choice; it must not respawn the fighter out there either.
    GameServices::get().net_send_action("spawn", Value(int64_t(-1)));
}

// ---------------------------------------------------------------------------------------------------------
// The client's tick

void NetSync::client_tick() {
    Unit* p = _match.player;
    if (!p) return;
    GameServices& sv = GameServices::get();
    // Input goes out only on some ticks, so a short press is remembered until the next send. If
    // every third tick sent, a button held on tick 1 and released on tick 2 would still be
    // reported on tick 3.
    _primary_latch = _primary_latch || p->primary_held;
    _special_latch = _special_latch || p->special_held;
    // Single presses do not wait for the input interval: they are sent on the tick they are seen,
    // and the flag is cleared so that one press gives one action.
    if (p->interact_pressed) {
        p->interact_pressed = false;
        sv.net_send_action("interact", Value());
    }
    if (p->drop_pressed) {
        p->drop_pressed = false;
        sv.net_send_action("drop", Value());
    }
    // The counter stands still while there is no player, because the function has returned before
    // this point.
    if (++_client_ticks % SNAP_EVERY != 0) return;
    sv.net_send_input(Array{p->move_input, p->aim_dir, p->aim_point, _primary_latch || p->primary_held,
                            _special_latch || p->special_held});
    // Cleared only after a send. A button that is still held sets its latch again on the next
    // tick.
    _primary_latch = false;
    _special_latch = false;
}
