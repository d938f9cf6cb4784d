/*
 * Runs a laid mine from its set-up to its removal. The light pulses on every peer, while ageing,
 * trigger and blast sit behind the check for a match that is playing and not a LAN client. The
 * tick looks for one enemy in reach and hands it to the blast, which measures from the mine and
 * not from that enemy.
 */
#include "world/mine.h"

#include "art/mats.h"
#include "art/meshes.h"
#include "core/defs.h"
#include "game/announcer.h"
#include "game/game_services.h"
#include "core/arena.h"
#include "platform/core/format.h"
#include "platform/core/node_snapshot.h"
#include "units/unit.h"

#include <algorithm>
#include <cmath>

using plat::Color;
using plat::Vec3;

void Mine::setup(int team_id, Vec3 pos) {
    // Clamped before _build, which picks the light's colour by team.
    team = std::clamp(team_id, 0, Defs::MAX_TEAMS - 1);
    set_position(pos);
    _build();
}

void Mine::remove() {
    if (!removed()) queue_free();
}

void Mine::on_tick(double delta) {
    const float dt = float(delta);
    // This clock also decides armed(). It advances before the match check below, so arming goes on
    // while the match is not playing.
    _anim_t += dt;
    _arming.run(delta);
    if (_light_mat) {
        const float f = armed() ? 9.0f : 20.0f;
        // The brightness swings between 0.35 and 1.0, about three times a second before arming and
        // 1.4 times after.
        const float b = 0.35f + 0.65f * (0.5f + 0.5f * std::sin(_anim_t * f));
        const Color light = Defs::team_light(team);
        _light_mat->albedo = Color{light.r * b * 1.5f, light.g * b * 1.5f, light.b * b * 1.5f, 1.0f};
    }
    Arena* m = arena;
    if (!m || m->net_client || m->state != Arena::State::PLAYING) return;
    life.run(delta);
    if (!life.running()) {
        remove();
        return;
    }
    if (!armed()) return;
    const Vec3 me = global_position();
    for (Unit* u : m->units) {
        if (!u->alive || u->team == team || u->in_transit()) continue;
        if (plat::flat_dist(u->global_position(), me) < TRIGGER) {
            _explode(u);
            return;
        }
    }
}

void Mine::_explode(Unit* trigger) {
    Arena* m = arena;
    GameServices& sv = GameServices::get();
    const Vec3 me = global_position();
    const std::string name = Announcer::who(trigger);
    bool hit = false;
    plat::for_each_alive(m->combatants(), [&](Combatant* c) {
        if (!c->alive || c->team == team || c->is_flying()) return;
        Vec3 off = plat::flat(c->global_position() - me);
        const float d = glm::length(off);
        if (d > RADIUS) return;
        // A target right on the mine has no direction, and off / d could divide by zero, so it is
        // pushed along +z.
        Vec3 dir = d < 0.05f ? Vec3(0.0f, 0.0f, 1.0f) : off / d;
        // Damage falls off in a straight line to half at the rim: 40 at the centre, 30 at 1.4, 20
        // at 2.8.
        c->take_damage(DAMAGE * (1.0f - 0.5f * d / RADIUS), owner_unit.get(), dir, KNOCK);
        // Combatants that are not units take the damage and the push but no stun.
        if (auto* u = dynamic_cast<Unit*>(c)) u->stun(STUN);
        hit = true;
    });
    sv.fx_explosion(me + Vec3(0.0f, 0.3f, 0.0f), RADIUS);
    sv.play_at("explosion", me);
    m->shake(SHAKE);
    m->announce(plat::format(Announcer::line(Announcer::Key::TRAP), name), Defs::team_light(team), false,
                team);
    Unit* owner = owner_unit.get();
    if (hit && owner && owner->is_player) sv.unlock("trapper");
    remove();
}

void Mine::_build() {
    Meshes::part(this, Meshes::cylinder(10), Mats::solid(Color::hex("3b3a44"), true), Vec3(0.0f, 0.08f, 0.0f),
                 Vec3(0.95f, 0.16f, 0.95f));
    Meshes::part(this, Meshes::cylinder(10), Mats::solid(Color::hex("5a5964"), true), Vec3(0.0f, 0.17f, 0.0f),
                 Vec3(0.6f, 0.04f, 0.6f));
    for (int i = 0; i < 6; ++i) {
        const float a = float(i) * plat::PI / 3.0f;
        Meshes::part(this, Meshes::cone(4), Mats::solid(Color::hex("7d7a8a"), true),
                     Vec3(0.36f * std::cos(a), 0.26f, 0.36f * std::sin(a)), Vec3(0.09f, 0.2f, 0.09f));
    }
    // The mine needs its own copy because on_tick rewrites the colour.
    _light_mat = Mats::glow(Defs::team_light(team), 1.0f)->duplicate_standard();
    Meshes::part(this, Meshes::sphere(8, 5), _light_mat, Vec3(0.0f, 0.3f, 0.0f), Vec3(0.2f))
        ->set_cast_shadow(false);
}
