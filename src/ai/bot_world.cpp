/*
 * Reads the arena afresh on each call and keeps no state of its own. Eggs, decoys and the ball
 * count as absent once they are queued for deletion, so bots are not handed a node that is about
 * to go.
 */
#include "ai/bot_world.h"

#include "core/arena.h"
#include "objective/ball.h"
#include "objective/decoy.h"
#include "objective/dragon.h"
#include "objective/egg.h"
#include "units/unit.h"
#include "world/catapult.h"
#include "world/level.h"

namespace {

Egg* egg_of(const Arena& m, int team) {
    // A team number without an egg slot gives null, which egg() reports as a view with exists
    // false.
    if (team < 0 || team >= int(m.eggs.size())) return nullptr;
    Egg* e = m.eggs[size_t(team)];
    return e && !e->is_queued_for_deletion() ? e : nullptr;
}

} // namespace

BotWorld::EggView BotWorld::egg(const Arena& m, int team) {
    EggView v;
    Egg* e = egg_of(m, team);
    if (!e) return v;
    v.exists = true;
    // The cast goes by number, so both enums must keep their states in the same order.
    v.state = EggState(int(e->state));
    v.pos = e->global_position();
    // Outside the carried state the view holds null, whatever the egg's own field says.
    v.carrier = e->state == Egg::State::CARRIED ? e->carrier : nullptr;
    v.rune = e->rune;
    v.shell_hp = e->shell_hp;
    Dragon* d = e->dragon.get();
    v.dragon = d && d->alive;
    v.node = e;
    return v;
}

void BotWorld::decoys(const Arena& m, int team, std::vector<plat::Node3D*>& out) {
    Egg* e = egg_of(m, team);
    if (!e) return;
    for (Decoy* d : e->decoys)
        if (d && !d->is_queued_for_deletion()) out.push_back(d);
}

Catapult* BotWorld::catapult(const Arena& m, int team) {
    if (!m.level) return nullptr;
    for (Catapult* c : m.level->catapults)
        if (c && c->team == team) return c;
    return nullptr;
}

bool BotWorld::ball(const Arena& m, plat::Vec3& at) {
    if (!m.ball || m.ball->is_queued_for_deletion()) return false;
    at = m.ball->global_position();
    return true;
}

plat::Node3D* BotWorld::ball_node(const Arena& m) {
    return m.ball && !m.ball->is_queued_for_deletion() ? m.ball : nullptr;
}
