#include "ai/ai_brain.h"

#include "core/arena.h"
#include "objective/ball.h"
#include "units/kits/class_kit.h"
#include "units/unit.h"
#include "world/level.h"
#include "world/map_data.h"

#include <algorithm>
#include <cmath>

using plat::Vec2i;
using plat::Vec3;

namespace {

constexpr Vec3 UP{0.0f, 1.0f, 0.0f};
// A fighter touches the ball closer than this (flat, centre to centre).
constexpr float TOUCH_REACH = Ball::RADIUS + Unit::RADIUS + 0.05f;
constexpr float ROUTE_LOOK = 8.0f; // metres of the way to the goal the push aims along
constexpr float LINED_UP = 25.0f;  // degrees off the push within which a runner pushes
constexpr float KICK_ARC = 70.0f;     // degrees off the ball a kicker faces at most (a kick needs 75)
constexpr float KICK_STAND = 1.7f;    // metres a kicker keeps from a ball in a corner
constexpr float BACK_OFF_TIME = 0.5f; // seconds a pusher backs off from a ball it pushed into a corner

float fdist(Vec3 a, Vec3 b) {
    return plat::flat_dist(a, b);
}

float flat_angle(Vec3 a, Vec3 b) {
    return plat::angle_between(plat::safe_normalized(plat::flat(a)), plat::safe_normalized(plat::flat(b)));
}

bool ranged_kit(const Unit* u) {
    return u->kit && u->kit->attack_range() > 3.0f;
}

} // namespace

bool AIBrain::_ball_line_free(const Ball& ball, Vec3 from, Vec3 to) {
    const float d = fdist(from, to);
    const int n = std::max(1, int(std::ceil(d / 0.5f)));
    Vec2i prev = MapData::to_cell(from);
    for (int i = 1; i <= n; ++i) {
        const Vec2i c = MapData::to_cell(from + (to - from) * (float(i) / float(n)));
        if (c == prev) continue;
        if (ball.way_blocked(prev, c)) return false;
        prev = c;
    }
    return true;
}

bool AIBrain::_ball_rolls_on(const Ball& ball, Vec3 dir) {
    // The ball rolls axis by axis and bounces off a wall on the blocked axis: pushed at a slant against
    // a wall it runs along it, pushed square against a wall or into a corner it comes back.
    const Vec3 at = ball.global_position();
    const Vec2i from = MapData::to_cell(at);
    Vec3 rolled = dir;
    for (int axis : {0, 2}) {
        Vec3 probe = at;
        probe[axis] += dir[axis] * 0.5f;
        if (ball.way_blocked(from, MapData::to_cell(probe))) rolled[axis] *= -0.6f;
    }
    return glm::dot(rolled, dir) > 0.25f;
}

bool AIBrain::_ball_stand_free(const Ball& ball, Vec3 spot) {
    const Vec2i from = MapData::to_cell(ball.global_position());
    // The fighter's body, not only its centre, must find room there.
    const float r = Unit::RADIUS - 0.02f;
    for (Vec3 side :
         {Vec3(0.0f), Vec3(r, 0.0f, 0.0f), Vec3(-r, 0.0f, 0.0f), Vec3(0.0f, 0.0f, r), Vec3(0.0f, 0.0f, -r)})
        if (ball.way_blocked(from, MapData::to_cell(spot + side))) return false;
    return true;
}

Vec3 AIBrain::_ball_route(const Ball& ball, Vec3 enemy_goal) const {
    const Vec3 at = ball.global_position();
    const Vec3 straight = plat::safe_normalized(plat::flat(enemy_goal - at));
    if (_ball_line_free(ball, at, enemy_goal)) return straight;
    // Round walls, water and plateau rims the ball follows the fighters' way to the goal: it aims at the
    // farthest point of that way, a few metres on, that it can roll to in a straight line.
    const std::vector<Vec3> way = m()->level->find_path(u->team, at, enemy_goal);
    bool found = false;
    Vec3 aim = enemy_goal;
    for (const Vec3& p : way) {
        const float d = fdist(at, p);
        if (d < 1.0f) continue;
        if (found && (d > ROUTE_LOOK || !_ball_line_free(ball, at, p))) break;
        aim = p;
        found = true;
    }
    return found ? plat::safe_normalized(plat::flat(aim - at)) : straight;
}

bool AIBrain::_ball_push_dir(const Ball& ball, Vec3 route, Vec3& push) {
    // The pusher needs ground behind the ball, and the ball room to roll on: against a wall the
    // directions nearest the route are tried in 10° steps.
    const Vec3 at = ball.global_position();
    for (int step = 0; step <= 9; ++step) {
        for (float side : {1.0f, -1.0f}) {
            push = plat::rotated(route, UP, plat::deg_to_rad(10.0f * float(step)) * side);
            if (_ball_rolls_on(ball, push) && _ball_stand_free(ball, at - push * TOUCH_REACH)) return true;
            if (step == 0) break;
        }
    }
    push = route; // a corner: whatever pushes it there, the walls throw it back
    return false;
}

Vec3 AIBrain::_ball_behind(const Ball& ball, Vec3 push) const {
    // Behind the ball on ground the ball could roll to, not across water or a rim where the nearest
    // walkable cell may lie on a shore that does not reach the ball.
    const Vec3 at = ball.global_position();
    for (float d : {2.4f, 1.8f, 1.3f}) {
        const Vec3 p = at - push * d;
        if (_ball_line_free(ball, at, p) && _ball_stand_free(ball, p)) return Vec3(p.x, 0.0f, p.z);
    }
    return _walkable(at - push * 2.4f);
}

Vec3 AIBrain::_round_ball(const Ball& ball, Vec3 spot) const {
    // Walking to the far side of the ball straight through it would push it back the wrong way: the
    // fighter goes by a point beside it first, on its own side where there is ground.
    const Vec3 at = plat::flat(ball.global_position());
    const Vec3 pos = plat::flat(u->global_position());
    spot = plat::flat(spot);
    const Vec3 way = spot - pos;
    const float len2 = glm::dot(way, way);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(at - pos, way) / len2, 0.0f, 1.0f) : 0.0f;
    if (fdist(pos + way * t, at) >= TOUCH_REACH + 0.15f) return spot;
    const Vec3 back = plat::safe_normalized(spot - at);
    Vec3 side(-back.z, 0.0f, back.x);
    if (glm::dot(pos - at, side) < 0.0f) side = -side;
    for (float s : {1.0f, -1.0f}) {
        const Vec3 p = at + side * (1.8f * s) + back * 1.2f;
        if (_ball_stand_free(ball, p)) return p;
    }
    return spot;
}

void AIBrain::_ball_kick(float delta) {
    plat::Node3D* obj = goal_obj.get();
    Ball* ball = m()->ball;
    const Vec3 pos = u->global_position();
    const bool ranged = ranged_kit(u);
    if (!obj || !ball || obj != ball) {
        _face(goal);
        u->aim_point = goal;
        if (!ranged) _attack(delta, 0.0f);
        return;
    }
    const Vec3 at = ball->global_position();
    const Vec3 push = plat::safe_normalized(plat::flat(goal - at));
    const Vec3 to = plat::flat(at - pos);
    const float dist = glm::length(to);
    const Vec3 behind = at - push * 1.5f;
    const bool cornered = !_ball_stand_free(*ball, behind);
    if (!ranged && cornered && dist < KICK_STAND && dist > 0.01f) {
        // A kick into a corner comes back off the walls: the kicker strikes from a step away, so that
        // the ball does not run straight back into it and get pushed in again.
        u->move_input = plat::Vec2(-to.x, -to.z) / dist;
        return;
    }
    if (ranged && (ball_back_t > 0.0f || (cornered && dist < TOUCH_REACH && dist > 0.01f))) {
        // A push into a corner comes straight back off both walls: the fighter backs off for a moment
        // and lets the ball roll out after it, rather than push it straight back in.
        if (ball_back_t <= 0.0f) ball_back_t = BACK_OFF_TIME;
        ball_back_t -= delta;
        if (dist > 0.01f) u->move_input = plat::Vec2(-to.x, -to.z) / dist;
        return;
    }
    if (ranged) {
        // Shots never kick the ball: a ranged fighter runs into it, which pushes it on, away from the
        // fighter. It lines up behind the ball first.
        if (!cornered && flat_angle(to, push) > plat::deg_to_rad(LINED_UP)) {
            _move_along(_walkable(_round_ball(*ball, behind)), delta);
            return;
        }
        _face(goal);
        u->aim_point = goal;
        _move_along(at, delta);
        return;
    }
    // A swing kicks only a ball within 75° of the facing, so a bot that stands beside the ball, facing
    // the kick's goal, would swing past it for good: it steps round behind the ball first. Where there is
    // no ground behind it (the ball lies in a corner), it swings at the ball as near the push as a kick
    // allows, and the walls throw the ball back out.
    if (dist <= 1.7f && flat_angle(to, goal - pos) > plat::deg_to_rad(60.0f) && !cornered) {
        _move_along(_walkable(_round_ball(*ball, at - push * 1.4f)), delta);
        return;
    }
    Vec3 facing = plat::flat(goal - pos);
    const float off = flat_angle(to, facing);
    if (dist > 0.5f && off > plat::deg_to_rad(KICK_ARC)) {
        const float side = glm::cross(to, facing).y >= 0.0f ? 1.0f : -1.0f;
        facing = plat::rotated(to, UP, plat::deg_to_rad(KICK_ARC) * side);
    }
    _face(pos + facing);
    u->aim_point = goal;
    if (dist > 1.7f) _move_along(at, delta);
    _attack(delta, 0.0f);
}
