/*
 * Plans for one team's bots. Each tick throws away the role list, works out how many bots each job
 * gets, hands the jobs out, and then turns some of the remaining attackers into a thief, capturers
 * and followers. These steps draw on the same attackers, so their order decides who gets whom. The
 * assault flag, rally point, wave, command and wanted rune outlive the tick, while the role and
 * capture queries read the lists it last built.
 */
#include "ai/team_director.h"

#include "ai/bot_world.h"
#include "core/arena.h"
#include "game/team_state.h"
#include "units/unit.h"
#include "world/gate.h"
#include "world/level.h"
#include "world/outpost.h"
#include "world/pickup.h"
#include "world/shrine.h"
#include "world/weapon_rack.h"

#include <algorithm>
#include <cmath>
#include <limits>

using plat::Vec3;

// The seed depends on the team number alone, so a team starts from the same random sequence each
// time.
TeamDirector::TeamDirector(Arena* match, int team_id)
    : m(match), team(team_id), _rng(0x5eed0000u + uint64_t(team_id)) {}

int TeamDirector::_enemy() const {
    return m->other(team);
}

bool TeamDirector::_has_human() const {
    for (Unit* u : m->units)
        if (u->team == team && (u->is_player || u->human)) return true;
    return false;
}

std::vector<Unit*> TeamDirector::bots() const {
    std::vector<Unit*> out;
    if (!m) return out;
    for (Unit* u : m->units)
        if (u->team == team && !u->is_player) out.push_back(u);
    return out;
}

// A unit that is not in the list, such as the player, reads as an attacker.
TeamDirector::Role TeamDirector::role_of(const Unit* u) const {
    for (const auto& [who, r] : roles)
        if (who == u) return r;
    return Role::ATTACK;
}

// Null means either that the unit has no capture order or that its outpost no longer exists, since
// the list holds weak references.
Outpost* TeamDirector::capture_of(const Unit* u) const {
    for (const auto& [who, o] : capture_target)
        if (who == u) return o.get();
    return nullptr;
}

// Overwriting the entry in place keeps one entry per bot, so roles.size() can serve as the number
// of bots.
void TeamDirector::_set_role(const Unit* u, Role r) {
    for (auto& entry : roles)
        if (entry.first == u) {
            entry.second = r;
            return;
        }
    roles.emplace_back(u, r);
}

TeamDirector::Command TeamDirector::command_of_shout(std::string_view shout) {
    if (shout == "follow") return Command::FOLLOW;
    if (shout == "attack") return Command::ATTACK;
    if (shout == "defend") return Command::DEFEND;
    return Command::NONE;
}

// A new command replaces the old one and restarts its time. Without a shouter the player counts as
// the one to follow.
void TeamDirector::give_command(Command kind, Unit* by) {
    command = kind;
    command_t = COMMAND_TIME;
    command_unit = by ? by : (m ? m->player : nullptr);
}

void TeamDirector::tick() {
    // The command expires before roles are handed out, so an order that runs out now no longer
    // shapes this tick. Timers here fall by 1 per call.
    command_t = std::max(0.0f, command_t - 1.0f);
    if (command_t <= 0.0f) command = Command::NONE;
    if (!m) return;
    roles.clear();
    capture_target.clear();
    _order.clear();
    for (Unit* u : m->units)
        if (u->team == team && !u->is_player) _order.push_back(u);
    int n = int(_order.size());
    if (n == 0) return;

    bool siege = m->is_siege();
    bool siege_attacker = siege && team == m->siege_attacker();
    bool siege_defender = siege && !siege_attacker;

    _update_waves(siege_attacker);
    _hand_out_roles(_slots(n, siege_attacker, siege_defender));
    // The thief is taken before capturers and followers, while the pool of attackers is still
    // full.
    if (m->mode_has_raids() && n >= 4 && !siege_defender) _pick_thief();
    _assign_capture();
    _assign_followers();
    _update_assault();
    _pick_upgrade();

    rune_t -= 1.0f;
    if (rune_t <= 0.0f) {
        rune_t = RUNE_EVERY;
        _consider_rune();
    }
}

// A siege's attackers are in a permanent wave and their timer stands still. Otherwise waves and
// pauses alternate, each pause lasting a random 40 to 55 ticks.
void TeamDirector::_update_waves(bool siege_attacker) {
    if (siege_attacker) {
        wave_active = true;
        return;
    }
    wave_t -= 1.0f;
    if (wave_t > 0.0f) return;
    wave_active = !wave_active;
    wave_t = wave_active ? WAVE_LENGTH : _rng.randf_range(40.0f, 55.0f);
    if (wave_active && !m->demo)
        m->announce(Defs::t("Unsere Truppen stürmen los!"), Defs::team_color(team), false, team);
}

TeamDirector::Slots TeamDirector::_slots(int n, bool siege_attacker, bool siege_defender) const {
    Slots s;
    s.gather = n <= 5 ? 1 : 2;
    // A ball match is won on the ball alone: a small team sends no one to gather.
    if (m->ball) s.gather = n <= 5 ? 0 : 1;
    if (m->mode_has_raids()) s.defend = n <= 4 ? 1 : int(std::lround(double(n) * 0.25));
    if (siege_attacker) {
        s.defend = 0;
    } else if (siege_defender) {
        // Nearly all hold the castle: 6 bots with 2 gatherers leave 3 defenders and one free bot.
        // The floor of 1 keeps a defender even in a tiny team.
        s.defend = std::max(1, n - s.gather - (n >= 3 ? 1 : 0));
    } else if (wave_active) {
        // The wave is tested before the commands, so a defend order adds no one while a wave runs.
        s.defend = 0;
    } else if (command == Command::ATTACK) {
        s.defend = std::min(s.defend, 1);
    } else if (command == Command::DEFEND) {
        s.defend += 2;
    }
    s.shard = n >= 6 && _shard_available() ? 1 : 0;
    // Without a human beside them (none to shout orders either), gatherers and defenders leave at least
    // one bot to play the objective: a team whose only bot gathered would never fight or score. A siege's
    // defenders only have to hold.
    if (!siege_defender && command == Command::NONE && !_has_human()) {
        // With 2 bots spare is 1: the gatherer takes it, no one defends and the other bot attacks.
        // A single bot gets neither job.
        const int spare = n - 1;
        s.gather = std::min(s.gather, spare);
        s.defend = std::min(s.defend, spare - s.gather);
    }
    return s;
}

// Jobs go out by position in the sorted list, tinkers first because gathering comes first. The
// seed order keeps a bot in the same job from tick to tick although the list is rebuilt. With 1
// gatherer and 2 defenders, index 0 gathers and 1 and 2 defend; slots beyond the last bot go
// unfilled.
void TeamDirector::_hand_out_roles(const Slots& slots) {
    std::stable_sort(_order.begin(), _order.end(), [](const Unit* a, const Unit* b) {
        bool ta = a->cls == Cls::TINKER, tb = b->cls == Cls::TINKER;
        if (ta != tb) return ta;
        return a->seed_value < b->seed_value;
    });
    for (int i = 0; i < int(_order.size()); ++i) {
        Role r = Role::ATTACK;
        if (i < slots.gather)
            r = Role::GATHER;
        else if (i < slots.gather + slots.defend)
            r = Role::DEFEND;
        else if (i < slots.gather + slots.defend + slots.shard)
            r = Role::SHARD;
        roles.emplace_back(_order[size_t(i)], r);
    }
}

void TeamDirector::_pick_thief() {
    // The first scout (else the lowest seed) of at least two attackers.
    const Unit* thief = nullptr;
    int attackers = 0;
    for (const auto& [u, r] : roles) {
        if (r != Role::ATTACK) continue;
        ++attackers;
        if (!thief) {
            thief = u;
            continue;
        }
        bool su = u->cls == Cls::SCOUT, st = thief->cls == Cls::SCOUT;
        // If just one of the two is a scout, the scout wins; otherwise the lower seed does.
        if (su != st ? su : u->seed_value < thief->seed_value) thief = u;
    }
    // With a single attacker no thief is named, as that would leave no one on the attack.
    if (attackers >= 2) _set_role(thief, Role::THIEF);
}

void TeamDirector::_assign_followers() {
    // The three attackers or shard bots nearest the shouter.
    Unit* leader = command_unit.get();
    // The shouter is held weakly and may be gone by now; without one on this team the order has no
    // effect.
    if (command != Command::FOLLOW || !leader || leader->team != team) return;
    std::vector<std::pair<float, const Unit*>> near;
    for (const auto& [u, r] : roles)
        if (r == Role::ATTACK || r == Role::SHARD)
            near.emplace_back(glm::distance(u->global_position(), leader->global_position()), u);
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < near.size() && i < 3; ++i) _set_role(near[i].second, Role::FOLLOW);
}

void TeamDirector::_assign_capture() {
    capture_target.clear();
    if (!m->level || roles.size() < 3) return;
    std::vector<std::pair<float, Outpost*>> cands;
    Vec3 home = m->level->spawn_point(team);
    for (Outpost* o : m->level->outposts) {
        // An outpost the team already owns still needs someone while it is contested or claimed by
        // another side.
        bool want = o->owner_team != team || o->contested || o->claim_team != team;
        if (want) cands.emplace_back(plat::flat_dist(home, o->global_position()), o);
    }
    if (cands.empty()) return;
    std::stable_sort(cands.begin(), cands.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Two bots go only from a team of six or more, with no wave running and no attack order.
    int squad = roles.size() < 6 || wave_active || command == Command::ATTACK ? 1 : 2;
    std::vector<const Unit*> pool;
    for (const auto& [u, r] : roles)
        if (r == Role::ATTACK && u->alive) pool.push_back(u);
    // One living attacker is held back. An empty pool gives -1, so the loop does not run.
    int times = std::min(squad, int(pool.size()) - 1);
    for (int i = 0; i < times; ++i) {
        // Targets go nearest to home first. With one candidate and a squad of two, the modulo
        // sends both to it.
        Outpost* o = cands[size_t(i) % cands.size()].second;
        Vec3 at = o->global_position();
        size_t best = 0;
        for (size_t k = 1; k < pool.size(); ++k)
            if (plat::flat_dist(pool[k]->global_position(), at) <
                plat::flat_dist(pool[best]->global_position(), at))
                best = k;
        const Unit* u = pool[best];
        // Taking the bot out of the pool keeps it from being picked again for the next outpost.
        pool.erase(pool.begin() + std::ptrdiff_t(best));
        _set_role(u, Role::CAPTURE);
        capture_target.emplace_back(u, plat::Weak<Outpost>(o));
    }
}

void TeamDirector::_update_assault() {
    int enemy = _enemy();
    if (!m->level || !m->map || enemy >= int(m->level->gates.size())) return;
    Gate* g = m->level->gates[size_t(enemy)];
    if (!g) return;
    float out = float(m->map->gate_dir[size_t(enemy)]);
    rally_point = g->center + Vec3(RALLY_OUT * out, 0.0f, 0.0f);
    int attackers = 0, near = 0;
    for (const auto& [u, r] : roles) {
        if (r != Role::ATTACK || !u->alive) continue;
        ++attackers;
        Vec3 p = u->global_position();
        // Bots already inside the enemy castle count as near, so the assault is not called off
        // because they have passed the rally point.
        if (plat::flat_dist(p, rally_point) < RALLY_OUT || m->map->is_inside_castle(enemy, p)) ++near;
    }
    // An open or damaged gate, a living dragon of the team's own, an attack order, a wave or too
    // few attackers to gather starts the assault outright. Otherwise two bots near start it and
    // none near ends it. With exactly one near the flag keeps its value, which stops it flickering
    // as bots come and go.
    if (!g->is_blocking() || g->hp_ratio() < 0.85f || BotWorld::egg(*m, team).dragon || command == Command::ATTACK ||
        wave_active || attackers < 2) {
        assault = true;
    } else if (near >= 2) {
        assault = true;
    } else if (near == 0) {
        assault = false;
    }
}

// Takes the first class in the preferred order whose rack is not yet upgraded; -1 means nothing is
// left to upgrade.
void TeamDirector::_pick_upgrade() {
    upgrade_target = -1;
    for (Cls c : UPGRADE_ORDER) {
        WeaponRack* r = m->team_rack(team, c);
        if (r && !r->is_upgraded()) {
            upgrade_target = int(c);
            return;
        }
    }
}

bool TeamDirector::_shard_available() const {
    if (m->level)
        for (Shrine* s : m->level->shrines)
            if (s->charged) return true;
    for (Pickup* p : m->pickups)
        if (p->kind == Pickup::Kind::SHARD) return true;
    return false;
}

// Picks the class the team lacks most against its target shares. With 4 bots and a share of 0.25,
// a class nobody else plays needs 0.25 and one already played once needs 0. The random part makes
// repeated calls differ, so a caller should keep the answer.
Defs::Cls TeamDirector::desired_class(const Unit* u) {
    Role r = role_of(u);
    if (r == Role::GATHER) return Cls::TINKER;
    if (!m) return Cls::KNIGHT;
    if (r == Role::THIEF) {
        WeaponRack* scout = m->team_rack(team, Cls::SCOUT);
        if (scout && scout->stock > 0) return Cls::SCOUT;
    }
    std::array<int, Defs::CLASS_COUNT> counts{};
    int n = 0;
    for (Unit* o : m->units) {
        if (o->team != team) continue;
        if (!o->is_player) ++n;
        // The asking unit is left out, so its present class does not count against itself.
        if (o != u && o->alive) ++counts[size_t(o->cls)];
    }
    float total = float(std::max(1, n));
    Cls best = COMPOSITION[0].first;
    float best_need = -std::numeric_limits<float>::infinity();
    for (const auto& [c, share] : COMPOSITION) {
        float need = share - float(counts[size_t(c)]) / total;
        WeaponRack* rack = m->team_rack(team, c);
        if (rack && rack->is_upgraded()) need += 0.08f;
        // An empty rack is penalised rather than skipped, so a class still comes out when all
        // racks are empty.
        if (!rack || rack->stock <= 0) need -= 1.0f;
        need += _rng.randf() * 0.05f;
        if (need > best_need) {
            best_need = need;
            best = c;
        }
    }
    if (m->rack_upgraded(team, Cls::TINKER) && _rng.randf() < 0.12f) return Cls::TINKER;
    return best;
}

// True while a rune is wanted but its price is not yet covered.
bool TeamDirector::saving_for_rune() const {
    const TeamState* ts = m ? m->team_state(team) : nullptr;
    if (wanted_rune == Rune::NONE || !ts) return false;
    auto cost = ts->rune_cost(wanted_rune, ts->runes_carved);
    return !ts->can_afford(cost[0], cost[1]);
}

void TeamDirector::_consider_rune() {
    if (!m->mode_has_raids() || !m->team_state(team)) return;
    BotWorld::EggView egg = BotWorld::egg(*m, team);
    if (!egg.exists || egg.state != BotWorld::EggState::HOME) return;
    Rune choice = choose_rune();
    // Preferring the rune already on the egg drops any earlier wish.
    if (choice == egg.rune) {
        wanted_rune = Rune::NONE;
        return;
    }
    // A first rune is wanted even when it can't be paid yet, which makes saving_for_rune() true
    // until it can.
    if (egg.rune == Rune::NONE && m->elapsed > 40.0) {
        wanted_rune = choice;
        return;
    }
    const TeamState& ts = *m->team_state(team);
    auto cost = ts.rune_cost(choice, ts.runes_carved);
    // Replacing a rune needs 2 to spare of both resources: a price of 5 and 3 calls for 7 and 5.
    // Short of that, the earlier wish stays as it was.
    if (ts.can_afford(cost[0] + 2, cost[1] + 2)) wanted_rune = choice;
}

// Scores each rune against the enemy's present classes and the match score. Two enemy knights and
// one upgraded tinker bring STONE from 1.0 down to -0.3, before steals and the score are added.
Defs::Rune TeamDirector::choose_rune() {
    float steals = 0, bomber = 0, knight = 0, frost = 0, fire = 0, priest = 0, shadow = 0;
    int enemy = _enemy();
    if (m)
        for (Unit* u : m->units) {
            if (u->team != enemy) continue;
            steals += float(u->steals);
            if (u->cls == Cls::TINKER && u->upgraded) bomber += 1;
            if (u->cls == Cls::KNIGHT) knight += 1;
            if (u->cls == Cls::MAGE) (u->upgraded ? frost : fire) += 1;
            if (u->cls == Cls::PRIEST) {
                priest += 1;
                if (u->upgraded) shadow += 1;
            }
        }
    std::array<float, Defs::RUNE_COUNT> score{};
    score[size_t(Rune::STONE)] = 1.0f - 0.8f * bomber - 0.25f * knight + 0.15f * steals;
    score[size_t(Rune::FIRE)] = 1.0f + 0.3f * knight - 0.85f * frost - 0.2f * priest;
    score[size_t(Rune::FROST)] = 1.0f - 0.45f * fire + 0.2f * steals;
    score[size_t(Rune::WIND)] = 0.75f;
    score[size_t(Rune::ILLUSION)] = 0.95f - 1.0f * shadow;
    const TeamState* own_state = m ? m->team_state(team) : nullptr;
    const TeamState* enemy_state = m ? m->team_state(enemy) : nullptr;
    if (own_state && enemy_state) {
        int own = own_state->score, theirs = enemy_state->score;
        if (own < theirs) score[size_t(Rune::WIND)] += 0.5f;
        if (own > theirs) {
            score[size_t(Rune::STONE)] += 0.2f;
            score[size_t(Rune::FROST)] += 0.2f;
        }
    }
    Rune current = m ? BotWorld::egg(*m, team).rune : Rune::NONE;
    Rune best = current;
    // The current rune gets a bonus of 0.6 and no random part. Since the others gain at most 0.2
    // by chance, a rival must be more than about 0.4 better to replace it, which prevents needless
    // swaps. With no rune yet, minus infinity lets the first one in.
    float best_score =
        current == Rune::NONE ? -std::numeric_limits<float>::infinity() : score[size_t(current)] + 0.6f;
    for (Rune r : Defs::RUNES) {
        float s = score[size_t(r)] + _rng.randf_range(-0.2f, 0.2f);
        if (s > best_score) {
            best_score = s;
            best = r;
        }
    }
    return best;
}

// Finds a forward spawn for bots on the offensive; null means no outpost is worth using.
Outpost* TeamDirector::spawn_outpost(const Unit* u) const {
    Role r = role_of(u);
    if (r == Role::DEFEND || r == Role::GATHER || !m || !m->level) return nullptr;
    int enemy = _enemy();
    if (enemy >= int(m->level->gates.size()) || !m->level->gates[size_t(enemy)]) return nullptr;
    Vec3 gate = m->level->gates[size_t(enemy)]->center;
    // An outpost must be more than 6 closer to the enemy gate than the home spawn: if home is 80
    // away, it has to be under 74.
    float bar = plat::flat_dist(m->level->spawn_point(team), gate) - 6.0f;
    Outpost* mine = r == Role::CAPTURE ? capture_of(u) : nullptr;
    Outpost* best = nullptr;
    float best_d = bar;
    for (Outpost* o : m->level->outposts) {
        if (!o->can_spawn(team)) continue;
        // The bot's own capture target is treated as 100 nearer, so at a distance of 90 it counts
        // as -10 and beats an outpost at 20.
        float d = plat::flat_dist(o->global_position(), gate) - (o == mine ? 100.0f : 0.0f);
        if (d < best_d) {
            best_d = d;
            best = o;
        }
    }
    return best;
}
