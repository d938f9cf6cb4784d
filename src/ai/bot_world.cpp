#include "ai/bot_world.h"

#include "game/match.h"
#include "units/unit.h"
#include "world/barricade.h"
#include "world/catapult.h"
#include "world/ladder.h"
#include "world/level.h"

BotWorld::EggView BotWorld::egg(const Match& m, int team) {
    (void)m, (void)team; // the eggs are not in the match yet
    return {};
}

void BotWorld::decoys(const Match& m, int team, std::vector<plat::Node3D*>& out) {
    (void)m, (void)team, (void)out;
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
    (void)m, (void)at; // the ball is not in the match yet
    return false;
}

plat::Node3D* BotWorld::ball_node(const Match& m) {
    (void)m;
    return nullptr;
}
