#include "ai/bot_world.h"

#include "game/match.h"
#include "objective/ball.h"
#include "objective/decoy.h"
#include "objective/dragon.h"
#include "objective/egg.h"
#include "units/unit.h"
#include "world/barricade.h"
#include "world/catapult.h"
#include "world/ladder.h"
#include "world/level.h"

namespace {

Egg* egg_of(const Match& m, int team) {
    if (team < 0 || team >= int(m.eggs.size())) return nullptr;
    Egg* e = m.eggs[size_t(team)];
    return e && !e->is_queued_for_deletion() ? e : nullptr;
}

} // namespace

BotWorld::EggView BotWorld::egg(const Match& m, int team) {
    EggView v;
    Egg* e = egg_of(m, team);
    if (!e) return v;
    v.exists = true;
    v.state = EggState(int(e->state));
    v.pos = e->global_position();
    v.carrier = e->state == Egg::State::CARRIED ? e->carrier : nullptr;
    v.rune = e->rune;
    v.shell_hp = e->shell_hp;
    Dragon* d = e->dragon.get();
    v.dragon = d && d->alive;
    v.node = e;
    return v;
}

void BotWorld::decoys(const Match& m, int team, std::vector<plat::Node3D*>& out) {
    Egg* e = egg_of(m, team);
    if (!e) return;
    for (Decoy* d : e->decoys)
        if (d && !d->is_queued_for_deletion()) out.push_back(d);
}

Barricade* BotWorld::barricade_ahead(const Match& m, const Unit& u, float radius) {
    if (!m.level || !m.level->actors) return nullptr;
    Barricade* best = nullptr;
    float best_d = radius;
    plat::Vec3 at = u.global_position();
    plat::Node* actors = m.level->actors;
    for (int i = 0; i < actors->child_count(); ++i) {
        auto* b = dynamic_cast<Barricade*>(actors->get_child(i));
        if (!b || b->team == u.team || b->removed() || b->hp <= 0.0f) continue;
        float d = plat::flat_dist(at, b->global_position());
        if (d < best_d) {
            best_d = d;
            best = b;
        }
    }
    return best;
}

Ladder* BotWorld::nearest_ladder(const Match& m, int team, plat::Vec3 pos, float radius) {
    if (!m.level || !m.level->actors) return nullptr;
    Ladder* best = nullptr;
    float best_d = radius;
    plat::Node* actors = m.level->actors;
    for (int i = 0; i < actors->child_count(); ++i) {
        auto* l = dynamic_cast<Ladder*>(actors->get_child(i));
        if (!l || l->team != team || l->removed()) continue;
        float d = plat::flat_dist(pos, l->out_pos);
        if (d < best_d) {
            best_d = d;
            best = l;
        }
    }
    return best;
}

Catapult* BotWorld::catapult(const Match& m, int team) {
    if (!m.level) return nullptr;
    for (Catapult* c : m.level->catapults)
        if (c && c->team == team) return c;
    return nullptr;
}

bool BotWorld::inscribe_rune(Match& m, int team, Defs::Rune rune, Unit* u) {
    (void)m, (void)team, (void)rune, (void)u; // carving needs the eggs
    return false;
}

bool BotWorld::ball(const Match& m, plat::Vec3& at) {
    if (!m.ball || m.ball->is_queued_for_deletion()) return false;
    at = m.ball->global_position();
    return true;
}

plat::Node3D* BotWorld::ball_node(const Match& m) {
    return m.ball && !m.ball->is_queued_for_deletion() ? m.ball : nullptr;
}
