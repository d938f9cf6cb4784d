/*
 * Turns one tick of local input into a fighter's movement, aim, held buttons and one-shot
 * requests. drive() clears the continuous inputs first and fills them again only while a match is
 * playing and no panel blocks input. Movement is written before the aim is worked out, because the
 * assisted aim starts from the movement direction. The aim comes from the first source that
 * applies: touch drag, stick, mouse, then assist, which scores the enemies in reach. On a LAN
 * client shouts and emotes leave through send_action instead of acting here.
 */
#include "game/player_controller.h"

#include "game/camera_rig.h"
#include "game/game_services.h"
#include "game/match.h"
#include "platform/input/input.h"
#include "units/kits/class_kit.h"
#include "units/unit.h"

#include <cmath>

namespace {

constexpr std::array<std::string_view, 3> SHOUT_ACTIONS = {"shout_follow", "shout_attack", "shout_defend"};
constexpr std::array<std::string_view, 4> EMOTE_ACTIONS = {"emote_0", "emote_1", "emote_2", "emote_3"};
// Paired by index with EMOTE_ACTIONS, whose size bounds the loop in drive(), so the two arrays
// must keep the same length and order.
constexpr std::array<std::string_view, 4> EMOTE_TOUCH = {"emote0", "emote1", "emote2", "emote3"};

// Made once, so that a shout hands a string on without building one.
const std::string& shout_kind(int k) {
    static const std::array<std::string, 3> kinds = {PlayerController::SHOUTS[0], PlayerController::SHOUTS[1],
                                                     PlayerController::SHOUTS[2]};
    return kinds[size_t(k)];
}

} // namespace

PlayerController::PlayerController(plat::Input& input) : _input(input) {}

void PlayerController::drive(Unit& u, float delta) {
    (void)delta;
    // Cleared ahead of the early returns, or a fighter would go on running and attacking with its
    // last input once a panel opens or play stops.
    u.move_input = Vec2(0.0f);
    u.primary_held = false;
    u.special_held = false;
    const Match* m = Match::instance;
    if (!m || m->state != Match::State::PLAYING) return;
    if (hud && hud->blocks_input()) return;

    Vec2 move = _input.get_vector("move_left", "move_right", "move_up", "move_down");
    if (touch) {
        Vec2 t = touch->move_vec();
        // Past the dead zone the touch stick replaces the key and gamepad vector; the two are not
        // added.
        if (glm::length(t) > TOUCH_MOVE_MIN) move = t;
    }
    u.move_input = move;

    _update_aim(u, *m);

    bool over_ui = hud && hud->pointer_over_ui();
    // This masks only the mouse and key source; a held touch button still counts while the pointer
    // is over a control.
    u.primary_held =
        (_held("attack", plat::MouseButton::LEFT) && !over_ui) || (touch && touch->attack_held());
    u.special_held =
        (_held("special", plat::MouseButton::RIGHT) && !over_ui) || (touch && touch->special_held());

    // Both sources are read every tick, so a pending tap is taken together with a key press.
    bool interact_key = _input.is_action_just_pressed("interact");
    bool interact_tap = touch && touch->consume("interact");
    // The flag is only raised here; the reset at the top of drive() does not cover it.
    if (interact_key || interact_tap) u.interact_pressed = true;
    bool drop_key = _input.is_action_just_pressed("drop");
    bool drop_tap = touch && touch->consume("drop");
    if (drop_key || drop_tap) u.drop_pressed = true;

    for (int k = 0; k < int(SHOUTS.size()); ++k) {
        bool key = _input.is_action_just_pressed(SHOUT_ACTIONS[size_t(k)]);
        bool tap = touch && touch->consume(SHOUTS[size_t(k)]);
        if (key || tap) _shout(u, *m, k);
    }
    for (int k = 0; k < int(EMOTE_ACTIONS.size()); ++k) {
        bool key = _input.is_action_just_pressed(EMOTE_ACTIONS[size_t(k)]);
        bool tap = touch && touch->consume(EMOTE_TOUCH[size_t(k)]);
        if (key || tap) _emote(u, *m, k);
    }
}

bool PlayerController::_held(std::string_view action, plat::MouseButton button) const {
    // Touches also arrive as mouse clicks; with touch controls in use they must not attack.
    return _input.is_action_pressed(action) && !(touch && _input.is_mouse_button_pressed(button));
}

void PlayerController::_shout(Unit& u, const Match& m, int kind) {
    const std::string& name = shout_kind(kind);
    if (m.net_client) {
        send_action.emit(std::string("shout"), plat::Value(name));
    } else {
        shouted.emit(u, name);
    }
    // Shown and played at once on a client too, without waiting for the host.
    if (hud) hud->show_shout(name);
    GameServices::get().play("whistle");
}

void PlayerController::_emote(Unit& u, const Match& m, int kind) {
    if (m.net_client) {
        send_action.emit(std::string("emote"), plat::Value(kind));
    } else {
        u.emote(kind);
    }
}

void PlayerController::_set_aim(Unit& u, Vec3 v) const {
    // The negated test also turns away a NaN length, which a plain "< 0.01" would let through. A
    // rejected vector leaves the old aim in place.
    if (!(glm::length(v) >= 0.01f)) return;
    u.aim_dir = glm::normalize(v);
    u.aim_point = u.global_position() + u.aim_dir * AIM_REACH;
}

void PlayerController::_update_aim(Unit& u, const Match& m) {
    // Only compared in _pick_assist, never dereferenced. The target is cleared before the early
    // returns, so touch, stick and mouse aim leave no assist target behind.
    const Combatant* previous = assist_target.get();
    assist_target = nullptr;

    Vec2 stick = _input.get_vector("aim_left", "aim_right", "aim_up", "aim_down");
    Vec2 pointer = _input.get_mouse_position();
    // The stored position moves only when the threshold is crossed, so slow drift adds up: at 0.5
    // pixels a tick, the fifth tick (2.5) switches mouse aim on.
    if (glm::distance(pointer, _last_pointer) > POINTER_MOVE) {
        _mouse_aim = true;
        _last_pointer = pointer;
    }

    if (touch) {
        Vec2 a = touch->aim_vec();
        if (glm::length(a) > TOUCH_AIM_MIN) {
            _set_aim(u, Vec3(a.x, 0.0f, a.y));
            return;
        }
    }
    if (glm::length(stick) > STICK_AIM_MIN) {
        // Stays off after the stick is released, so assist takes over until the pointer moves
        // again.
        _mouse_aim = false;
        _set_aim(u, Vec3(stick.x, 0.0f, stick.y));
        return;
    }
    if (_mouse_aim && !touch && m.camera) {
        Vec3 pos = u.global_position();
        Vec3 ground = m.camera->screen_to_ground(pointer, pos.y);
        Vec3 off = plat::flat(ground - pos);
        float len = glm::length(off);
        // An infinite length would pass the minimum alone. On failure the old aim stays, and the
        // return below still keeps assist out.
        if (std::isfinite(len) && len > MOUSE_AIM_MIN) {
            u.aim_dir = off / len;
            u.aim_point = ground;
        }
        return;
    }

    Vec3 base = glm::length(u.move_input) < 0.1f ? plat::flat(u.facing)
                                                 : glm::normalize(Vec3(u.move_input.x, 0.0f, u.move_input.y));
    Combatant* target = _pick_assist(u, m, base, previous);
    assist_target = target;
    if (target) {
        _set_aim(u, plat::flat(target->global_position() - u.global_position()));
        // Replaces the point AIM_REACH ahead that _set_aim just stored, so the aim ends on the
        // target itself, height included.
        u.aim_point = target->global_position();
    } else {
        _set_aim(u, base);
    }
}

// The lowest score wins, and a tie keeps the earlier combatant. With an attack range of 2, reach
// is 4.5 and close is 2.9: an enemy at 3 and 40 degrees scores 3 + 40 * 0.05 = 5.0, while one at
// 2.5 and 90 degrees scores 2.5 + 90 * 0.012 = 3.58 and is preferred.
Combatant* PlayerController::_pick_assist(const Unit& u, const Match& m, Vec3 base,
                                          const Combatant* previous) const {
    float range = u.kit ? u.kit->attack_range() : 0.0f;
    float reach = range + ASSIST_REACH;
    float close = range + ASSIST_CLOSE;
    Vec3 pos = u.global_position();
    Combatant* best = nullptr;
    float best_score = 0.0f;
    for (Combatant* c : m.combatants()) {
        if (!c->alive || c->team == u.team) continue;
        Vec3 off = plat::flat(c->global_position() - pos);
        float d = glm::length(off);
        if (d < 0.01f || d > reach) continue;
        float a = plat::rad_to_deg(plat::angle_between(base, off));
        bool beyond = d > close;
        // Within the close distance even an enemy directly behind qualifies, at a cost of 180 *
        // 0.012 = 2.16.
        if (beyond && a > ASSIST_MAX_ANGLE) continue;
        float score = d + a * (beyond ? 0.05f : 0.012f);
        if (const auto* fighter = dynamic_cast<const Unit*>(c); fighter && fighter->carry == Defs::Carry::EGG)
            score -= 2.5f;
        score -= 1.5f * (1.0f - c->hp_ratio());
        // Holds the aim steady: a rival must score about 1.2 lower to take over, so near-equal
        // enemies do not swap every tick.
        if (c == previous) score -= 1.2f;
        if (!best || score < best_score) {
            best = c;
            best_score = score;
        }
    }
    return best;
}
