/*
 * Checks a client's input once in set_input(), stores it in the public fields, and lets drive()
 * copy those fields to the fighter on each tick. Outside a playing match drive() releases movement
 * and buttons but leaves the fighter's aim and the stored input alone, so the stored input acts
 * again when play resumes.
 */
#include "game/remote_controller.h"

#include "game/match.h"
#include "units/unit.h"

#include <cmath>

void RemoteController::set_input(const plat::Array& data) {
    if (data.size() < INPUT_ITEMS) return;

    bool ok = false;
    Vec2 m = data[0].as_vec2(Vec2(0.0f), &ok);
    if (!ok || !plat::is_finite(m)) m = Vec2(0.0f);
    // Scale down in double so that a huge finite vector does not overflow its own length.
    double mx = m.x, my = m.y;
    double len = std::sqrt(mx * mx + my * my);
    // Shorter moves keep their length, so a half-tilted stick stays half speed; (3, 4) becomes
    // (0.6, 0.8).
    move = len > 1.0 ? Vec2(float(mx / len), float(my / len)) : m;

    Vec3 d = data[1].as_vec3(Vec3(0.0f), &ok);
    if (ok && plat::is_finite(d)) {
        double dx = d.x, dz = d.z;
        double flat_len = std::sqrt(dx * dx + dz * dz);
        // Height is dropped before scaling: (0, 5, 2) is stored as (0, 0, 1).
        if (flat_len > 0.01) aim_dir = Vec3(float(dx / flat_len), 0.0f, float(dz / flat_len));
    }

    Vec3 p = data[2].as_vec3(Vec3(0.0f), &ok);
    if (ok && plat::is_finite(p)) aim_point = glm::clamp(p, Vec3(-AIM_POINT_LIMIT), Vec3(AIM_POINT_LIMIT));

    primary = data[3].type() == plat::Value::Type::BOOL && data[3].as_bool();
    special = data[4].type() == plat::Value::Type::BOOL && data[4].as_bool();
}

void RemoteController::drive(Unit& unit, float delta) {
    (void)delta;
    unit.move_input = Vec2(0.0f);
    unit.primary_held = false;
    unit.special_held = false;
    const Match* m = Match::instance;
    if (!m || m->state != Match::State::PLAYING) return;
    unit.move_input = move;
    unit.aim_dir = aim_dir;
    unit.aim_point = aim_point;
    unit.primary_held = primary;
    unit.special_held = special;
}
