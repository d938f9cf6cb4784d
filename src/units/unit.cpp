/*
 * Runs one fighter: set-up, class changes, the simulation tick and the drawing of its figure.
 * on_tick lets the controller write the input, repairs it, advances status effects and movement,
 * then hands control to the class kit, or to the kit's idle path when the unit cannot attack.
 * Simulation and drawing are kept apart: the tick stores a FigureDrive and class changes mark the
 * figure stale, and on_frame later brings the model up to date and animates it.
 */
#include "units/unit.h"

#include "core/arena.h"
#include "game/game_services.h"
#include "objective/egg.h"
#include "units/kits/class_kit.h"
#include "world/map_data.h"

#include <cmath>

using plat::Color;

Unit::Unit() : Combatant("Unit") {}

Unit::~Unit() = default;

void Unit::setup(int team_id, const std::string& unit_name, bool player, uint32_t seed_id) {
    team = team_id >= 0 && team_id < Defs::MAX_TEAMS ? team_id : 0;
    display_name = unit_name;
    is_player = player;
    seed_value = seed_id;
    // Spreads voices from 0.8 to just under 1.4: a seed ending in 50 gives 0.8 + 0.3 = 1.1.
    voice_pitch = 0.8f + float(seed_id % 100u) / 100.0f * 0.6f;
    hit_radius = 0.5f;
    hit_height = 0.75f;
    set_shape(plat::CylinderShape{RADIUS, BODY_HEIGHT, BODY_HEIGHT * 0.5f});
    // Needs the team set above, since the mask depends on the unit's own gates.
    set_collision_mask(walk_mask());

    auto figure = std::make_unique<CharModel>();
    figure->reaper = arena && arena->is_reaper();
    // Others take one of six skins from the seed, changing every three: seeds 0 to 2 give skin 0,
    // 3 to 5 skin 1, and 18 starts over. The arena has to be assigned before setup() for the demo
    // and reaper checks to count.
    int skin = is_player && !(arena && arena->demo) ? GameServices::get().skin() : int((seed_id / 3u) % 6u);
    figure->build(team, seed_id, skin);
    model = add_child(std::move(figure));
    set_class(Cls::SQUIRE, false, true);
}

void Unit::set_class(Cls new_cls, bool is_upgraded, bool quiet) {
    // The class indexes the health and speed tables, so a value out of range becomes the squire
    // before it is stored.
    if (int(new_cls) < 0 || int(new_cls) >= Defs::CLASS_COUNT) new_cls = Cls::SQUIRE;
    cls = new_cls;
    upgraded = is_upgraded;
    // The old kit may be the caller (its blow completed an upgrade); the tick holds it until it returns.
    kit = ClassKit::create(cls, this);
    // Only the knight's kit raises and lowers the shield; any other class has none to hold up.
    if (cls != Cls::KNIGHT) shield_up = false;
    max_hp = Defs::CLASS_HP[size_t(cls)][upgraded ? 1 : 0];
    // A class change fills health up; refresh_upgrade puts the earlier proportion back afterwards.
    hp = max_hp;
    // Dressing a figure costs about a tenth of a millisecond, so a match without a window never pays
    // for figures nobody looks at: the model keeps the old class until a frame or a death body needs it.
    _figure_stale = true;
    // A model that has no figure yet cannot keep an old look, so it is dressed at once.
    if (model && !model->figure()) catch_up_figure();
    GameServices& sv = GameServices::get();
    if (!quiet) {
        sv.play_at("equip", global_position());
        sv.fx_magic(center(), Defs::team_light(team));
        if (model) model->squash(-0.25f);
    }
    if (is_player) sv.note_class(cls);
}

// Each flag is cleared as its work is done, so calling this every frame costs next to nothing when
// neither is set.
void Unit::catch_up_figure() {
    if (!model) return;
    if (_figure_stale) {
        _figure_stale = false;
        model->set_class(cls, upgraded);
    }
    if (_figure_turn_waits) {
        _figure_turn_waits = false;
        model->set_rotation(Vec3(0.0f, _yaw_of(_figure_facing), 0.0f));
    }
}

void Unit::refresh_upgrade(bool is_upgraded) {
    if (is_upgraded == upgraded) return;
    // Read before set_class refills health. For example, 50 of 100 with a new maximum of 120
    // becomes 60.
    float ratio = hp_ratio();
    set_class(cls, is_upgraded, false);
    hp = max_hp * ratio;
}

bool Unit::can_act() const {
    return alive && freeze_t <= 0.0f && stun_t <= 0.0f && transit_t <= 0.0f;
}

// Stricter than can_act: a unit that carries something or is a chicken may move and drop, but its
// kit only idles.
bool Unit::can_attack() const {
    return can_act() && carry == Carry::NONE && chicken_t <= 0.0f;
}

void Unit::set_pose(Pose p, float duration) {
    pose = p;
    pose_t = 0.0f;
    // _show_pose divides by pose_dur, so zero, negative and non-finite durations become 0.01.
    pose_dur = std::isfinite(duration) ? std::max(duration, 0.01f) : 0.01f;
}

float Unit::move_speed() const {
    float speed = Defs::CLASS_SPEED[size_t(cls)];
    switch (carry) {
    case Carry::EGG:
        // A LAN client's carrier has no egg reference and runs on the fixed factor.
        speed *= egg ? egg->carry_speed_mult(this) : 0.75f;
        break;
    case Carry::SHARD:
        speed *= 0.9f;
        break;
    case Carry::LOG:
    case Carry::ORE:
        speed *= 0.85f;
        break;
    case Carry::NONE:
        break;
    }
    // A running thaw masks the slow without ending it. The factors in this method multiply, so a
    // chicken carrying ore moves at 0.85 * 1.2 = 1.02 of its class speed before the later factors.
    if (slow_t > 0.0f && thaw_t <= 0.0f) speed *= slow_mult;
    if (wading) speed *= FORD_SPEED;
    if (chicken_t > 0.0f) speed *= 1.2f;
    if (kit) speed *= kit->speed_mult();
    if (arena) speed *= arena->aura_speed_mult(this);
    return speed;
}

uint32_t Unit::walk_mask() const {
    return Defs::LAYER_WORLD | Defs::LAYER_WATER | Defs::gate_mask(team, teams_in_play(arena));
}

float Unit::horizontal_speed() const {
    return glm::length(plat::flat(_vel));
}

void Unit::on_tick(double delta) {
    float d = float(delta);
    if (arena && arena->net_client) {
        _net_client_step(d); // a client's fighters follow the host's rows
        return;
    }
    if (!alive) return;
    if (controller) controller->drive(*this, d);
    _sanitize_input();
    // The edges are taken before the status checks, so a button held through a stun does not count
    // as a new press afterwards.
    primary_pressed = primary_held && !_prim_prev;
    special_pressed = special_held && !_spec_prev;
    _prim_prev = primary_held;
    _spec_prev = special_held;

    _tick_status(d);
    // Status effects can kill, so life is checked again before anything moves.
    if (!alive) return;
    if (transit_t > 0.0f) {
        _transit_step(d);
        return;
    }

    Vec3 dir(move_input.x, 0.0f, move_input.y);
    if (glm::length(dir) > 1.0f) dir = glm::normalize(dir);
    if (!can_act()) dir = Vec3(0.0f);
    _move(d, dir);
    _face(d, dir);

    // Hold the kit while it runs: its own blow may replace it.
    std::shared_ptr<ClassKit> k = kit;
    if (can_attack()) {
        k->tick(d);
    } else {
        k->idle(d);
        // A knight who recovers with the button still down raises the shield anew, with its sound.
        shield_up = false;
    }
    k.reset();
    if (!alive) return;

    _requests();
    _show_pose(d);
    _bark_t = std::max(0.0f, _bark_t - d);
    _update_ghost();
    _update_blink(d);
}

void Unit::_sanitize_input() {
    if (!plat::is_finite(move_input)) move_input = Vec2(0.0f);
    float len = glm::length(move_input);
    if (len > 1.0f) move_input /= len;
    // Only the horizontal part of the aim counts. A zero, vertical or non-finite aim falls back to
    // the last good one, so aim_dir leaves here flat and of unit length as long as _last_aim
    // started so.
    Vec3 a = plat::flat(aim_dir);
    float alen = glm::length(a);
    if (std::isfinite(alen) && alen > 1e-4f) {
        _last_aim = a / alen;
    }
    aim_dir = _last_aim;
    // Comes after the aim is repaired, since the substitute point lies 7 m along it.
    if (!plat::is_finite(aim_point)) aim_point = global_position() + aim_dir * 7.0f;
}

void Unit::_requests() {
    Arena* m = arena;
    if (interact_pressed) {
        // Cleared before the checks, so a request made while stunned is lost and does not fire
        // later.
        interact_pressed = false;
        if (can_act() && chicken_t <= 0.0f && m) m->interact(this);
    }
    if (drop_pressed) {
        drop_pressed = false;
        if (can_act() && m) m->drop_action(this);
    }
}

void Unit::_show_pose(float d) {
    pose_t += d;
    if (pose_t >= pose_dur && pose != Pose::CHANNEL) pose = Pose::IDLE;
    // The first match wins: carrying the egg hides a stun, and a stun hides the shield. Only
    // shown_pose is replaced; pose keeps its own timing underneath.
    if (carry == Carry::EGG)
        shown_pose = Pose::CARRY;
    else if (stun_t > 0.0f)
        shown_pose = Pose::STUNNED;
    else if (shield_up)
        shown_pose = Pose::BLOCK;
    else if (pose == Pose::IDLE && carry == Carry::NONE && helping_egg())
        shown_pose = Pose::CARRY;
    else
        shown_pose = pose;
    float speed01 = plat::clamp(horizontal_speed() / SPEED_REF, 0.0f, 1.0f);
    // pose_t runs on after the fall back to IDLE, so the ratio passed here can exceed 1.
    _figure_drive = FigureDrive{speed01, shown_pose, pose_t / pose_dur, freeze_t > 0.0f, pose_amount, pose_dur};
}

void Unit::on_frame(double delta) {
    // Stands before the early return, so a dead unit's figure is still dressed and turned.
    catch_up_figure();
    // Without a window (tests, benchmarks, a host nobody watches) the figures are never animated.
    if (!alive || !model || !_figure_drive || GameServices::get().headless()) return;
    const FigureDrive& f = *_figure_drive;
    if (arena) model->set_lod_focus(arena->view_focus());
    model->animate(float(delta), f.speed01, f.pose, f.anim, f.frozen, f.amount, f.dur);
}
