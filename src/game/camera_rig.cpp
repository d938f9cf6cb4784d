/*
 * Moves a camera that follows the player, or wanders between points of interest in a demo match.
 * setup creates the camera and must run before the rig can show anything. From then on on_frame
 * asks _goal where to look, eases focus towards it, keeps it inside the map and lets _place put
 * the camera at an offset from focus. Input only changes zoom and add_trauma only raises _trauma;
 * both take effect at the next _place.
 */
#include "game/camera_rig.h"

#include "core/defs.h"
#include "game/game_services.h"
#include "game/match.h"
#include "objective/dragon.h"
#include "objective/egg.h"
#include "platform/core/rng.h"
#include "units/unit.h"
#include "world/level.h"
#include "world/outpost.h"

#include <cmath>
#include <memory>

void CameraRig::setup(Match* match_node) {
    _match = match_node;
    auto c = std::make_unique<plat::Camera3D>("Camera");
    c->set_fov(FOV);
    c->set_near(NEAR);
    c->set_far(FAR);
    cam = add_child(std::move(c));
    cam->make_current();

    zoom = plat::clamp(GameServices::get().camera_zoom(), ZOOM_MIN, ZOOM_MAX);
    if (_match && _match->player) {
        focus = _match->player->global_position();
    } else if (_match && _match->map) {
        Vec2 size = _match->map->world_size();
        focus = Vec3(size.x * 0.5f, 0.0f, size.y * 0.5f);
    }
    // Places the camera at once, so the first picture already shows the starting focus.
    _place(0.0f);
}

float CameraRig::_shake_option() const {
    return GameServices::get().screen_shake();
}

void CameraRig::add_trauma(float amount) {
    // A NaN would pass through the sum and stay in _trauma for good.
    if (!std::isfinite(amount)) return;
    _trauma = plat::clamp(_trauma + amount * _shake_option(), 0.0f, 1.0f);
}

bool CameraRig::handle_input(const plat::InputEvent& event) {
    if (!can_process()) return false;
    using T = plat::InputEvent::Type;
    if (event.type == T::MOUSE_WHEEL) {
        // One step per wheel event, whatever its size: wheel up (away from the user) comes closer.
        if (!(event.delta.y != 0.0f) || !std::isfinite(event.delta.y)) return false;
        zoom += event.delta.y > 0.0f ? -ZOOM_STEP : ZOOM_STEP;
    } else if (event.type == T::MAGNIFY) {
        if (!std::isfinite(event.factor) || event.factor <= 0.0f) return false;
        // Spreading by a factor of 2 halves zoom, which halves the camera's distance. Extreme
        // factors are caught by the clamp below.
        zoom /= event.factor;
    } else {
        return false;
    }
    zoom = plat::clamp(zoom, ZOOM_MIN, ZOOM_MAX);
    // The event counts as used even when zoom already stood at its limit.
    return true;
}

plat::Vec3 CameraRig::screen_to_ground(Vec2 screen_pos, float plane_y) const {
    if (!cam) return focus;
    Vec3 origin = cam->project_ray_origin(screen_pos);
    Vec3 dir = cam->project_ray_normal(screen_pos);
    // Written as a negated comparison so that NaN is turned away as well as a ray almost parallel
    // to the plane, where the division would explode.
    if (!(std::fabs(dir.y) >= 0.001f)) return focus;
    // From a height of 10 with dir.y = -0.5, the plane at 0 is met after 20 units along the ray.
    Vec3 hit = origin + dir * ((plane_y - origin.y) / dir.y);
    hit.y = plane_y; // exactly on the plane, whatever the rounding
    return hit;
}

plat::Vec2 CameraRig::world_to_screen(Vec3 p) const {
    return cam ? cam->unproject_position(p) : Vec2(0.0f);
}

bool CameraRig::is_visible_point(Vec3 p) const {
    // Tests only front or behind: a point in front but outside the picture still counts as
    // visible.
    return cam && !cam->is_position_behind(p);
}

void CameraRig::on_frame(double delta) {
    float d = float(delta);
    if (!std::isfinite(d) || d < 0.0f) d = 0.0f;
    Vec3 goal = _goal(d);
    float rate = _match && _match->demo ? DEMO_RATE : FOLLOW_RATE;
    // The exponential makes the easing independent of the frame rate: for a resting goal, two half
    // steps cover the same way as one whole step. A rate * d of 0.1 covers about 9.5 percent of
    // the distance.
    focus += (goal - focus) * (1.0f - std::exp(-rate * d));
    if (_match && _match->map) {
        Vec2 size = _match->map->world_size();
        // The map's size is a Vec2 whose y is the world's z.
        focus.x = plat::clamp(focus.x, EDGE_X, size.x - EDGE_X);
        focus.z = plat::clamp(focus.z, EDGE_NORTH, size.y - EDGE_SOUTH);
    }
    _place(d);
}

plat::Vec3 CameraRig::_goal(float delta) {
    if (!_match) return focus;
    if (_match->demo || !_match->player) return _demo_goal(delta);
    Unit* u = _match->player;
    if (u->alive) {
        Vec3 goal = u->global_position() + plat::flat(u->velocity()) * LOOK_AHEAD;
        if (u->primary_held || u->special_held) goal += u->aim_dir * ATTACK_LEAD;
        return goal;
    }
    // Shortly before the respawn the camera travels ahead to where the fighter will appear.
    if (u->respawn_t < RESPAWN_LEAD) {
        if (const Outpost* o = _match->respawn_outpost(u)) return o->global_position();
        if (_match->level) return _match->level->spawn_point(u->team);
    }
    return focus; // rests where the fighter fell
}

plat::Vec3 CameraRig::_demo_goal(float delta) {
    _demo_t -= delta;
    // A target that has gone is replaced at once, without waiting for the hold time. If nothing
    // was found, the search repeats on the next frame.
    if (_demo_t <= 0.0f || !_demo_target.get()) {
        _demo_t = DEMO_HOLD;
        _pick_demo_target();
    }
    const plat::Node3D* t = _demo_target.get();
    return t ? t->global_position() : focus;
}

void CameraRig::_pick_demo_target() {
    _demo_target = nullptr;
    // The carrier of a stolen egg first, then a dragon whelp, else any fighter still standing.
    for (const Egg* e : _match->eggs)
        if (e && e->state == Egg::State::CARRIED && e->carrier) {
            _demo_target = e->carrier;
            return;
        }
    if (!_match->dragons.empty()) {
        _demo_target = _match->dragons.front();
        return;
    }
    // Counts the living first, then walks to the drawn one, so each has the same chance. With
    // three alive and a pick of 1, the second living unit is taken; dead ones don't use up the
    // count.
    int alive = 0;
    for (const Unit* u : _match->units) alive += u->alive ? 1 : 0;
    if (alive == 0) return;
    int pick = plat::Rng::global().randi_range(0, alive - 1);
    for (Unit* u : _match->units) {
        if (!u->alive) continue;
        if (pick-- == 0) {
            _demo_target = u;
            return;
        }
    }
}

void CameraRig::_place(float delta) {
    _trauma = std::max(0.0f, _trauma - TRAUMA_DECAY * delta);
    // Kept in double, since small steps would get lost in a float as the sum grows.
    _noise_t += double(NOISE_SPEED * delta);
    double n = _noise_t;
    // Squaring makes the shake fade softly: half the trauma gives a quarter of the movement.
    float s = _trauma * _trauma * SHAKE_METRES;
    Vec3 jitter(float(std::sin(1.3 * n)) * s, float(std::sin(1.7 * n + 1.0)) * s,
                float(std::cos(1.1 * n)) * s);
    Vec3 off = offset() * zoom;
    if (_match && _match->demo) {
        _demo_clock += double(delta);
        float swing = float(std::sin(_demo_clock / DEMO_SWING_SECONDS)) * DEMO_SWING;
        // The demo view replaces the zoomed offset, so the player's zoom has no effect on it.
        off = plat::rotated(offset(), Vec3(0.0f, 1.0f, 0.0f), swing) * DEMO_SCALE;
    }
    if (!cam) return;
    cam->set_global_position(focus + off + jitter);
    // The aim point moves by only half the jitter, so the view tilts slightly as well as shifting.
    cam->look_at(focus + jitter * 0.5f, Vec3(0.0f, 1.0f, 0.0f));
}
