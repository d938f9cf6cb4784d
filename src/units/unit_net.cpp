// A fighter in a LAN match: the row the host writes for it into every snapshot, how a client applies
// that row, and the client's own step between rows (its own fighter predicted, every other one smoothed
// toward the host's position).

#include "core/arena.h"
#include "core/ticks.h"
#include "game/game_services.h"
#include "platform/core/scene_tree.h"
#include "units/kits/class_kit.h"
#include "units/kits/priest_kit.h"
#include "units/kits/tinker_kit.h"
#include "units/unit.h"
#include "world/map_data.h"

#include <algorithm>
#include <cmath>
#include <optional>

using plat::Array;
using plat::Value;
using plat::Vec3;

namespace {

// No timer or pose of a fighter runs longer than this; a larger number in a row is not a fighter's.
constexpr double NET_TIME_LIMIT = 3600.0;
// Snapshots travel as what changed, so values that drift every tick are rounded to what shows: a turn
// to a 128th of a radian, speeds and gauges to a 32nd, the respawn wait up to a tenth of a second (and
// the position to the grid of net_point).
constexpr float YAW_STEP = 1.0f / 128.0f;
constexpr float RATIO_STEP = 1.0f / 32.0f;
constexpr float RESPAWN_STEP = 0.1f;
constexpr float HURT_SQUASH = 0.18f;
constexpr float HURT_STEP = 0.5f;

// The unit row read and checked item by item before anything of the fighter changes.
struct UnitRow {
    Vec3 pos{0.0f};
    float yaw = 0.0f;
    int64_t flags = 0;
    Defs::Cls cls = Defs::Cls::SQUIRE;
    Defs::Carry carry = Defs::Carry::NONE;
    float hp = 0.0f;
    CharModel::Pose pose = CharModel::Pose::IDLE;
    float pose_t = 0.0f;
    float pose_dur = 0.3f;
    float pose_amount = 0.0f;
    float speed = 0.0f;
    float charge = 0.0f;
    float ready = 1.0f;
    float respawn_t = 0.0f;
    float aux = -1.0f;

    bool has(int64_t flag) const { return (flags & flag) != 0; }

    // `clock` is the match's elapsed time of the snapshot, against which the pose's first tick counts.
    static std::optional<UnitRow> read(const Array& row, double clock) {
        if (row.size() < size_t(Unit::NET_ROW_SIZE)) return std::nullopt;
        UnitRow r;
        bool ok = true;
        auto real = [&](size_t i, double lo, double hi) {
            bool good = false;
            const double v = row[i].as_float(0.0, &good);
            if (!good || !std::isfinite(v) || v < lo || v > hi) ok = false;
            return float(v);
        };
        auto whole = [&](size_t i, int64_t lo, int64_t hi) {
            bool good = false;
            const int64_t v = row[i].as_int(0, &good);
            if (!good || v < lo || v > hi) ok = false;
            return v;
        };
        bool good = false;
        r.pos = row[0].as_vec3(Vec3(0.0f), &good);
        if (!good || !plat::is_finite(r.pos)) return std::nullopt;
        r.yaw = real(1, -1e4, 1e4);
        r.flags = whole(2, 0, Unit::NET_FLAGS_ALL);
        r.cls = Defs::Cls(whole(3, 0, Defs::CLASS_COUNT - 1));
        r.carry = Defs::Carry(whole(4, 0, int64_t(Defs::Carry::EGG)));
        r.hp = real(5, -1e6, 1e6);
        r.pose = CharModel::Pose(whole(6, 0, int64_t(CharModel::Pose::EMOTE)));
        const int64_t pose_began = whole(7, -int64_t(1) << 40, int64_t(1) << 40);
        r.pose_t = float(clock - double(pose_began) / Ticks::RATE);
        if (std::abs(r.pose_t) > NET_TIME_LIMIT) ok = false;
        r.pose_dur = real(8, -NET_TIME_LIMIT, NET_TIME_LIMIT);
        r.pose_amount = real(9, -1e6, 1e6);
        r.speed = real(10, -1e6, 1e6);
        r.charge = real(11, -1e6, 1e6);
        r.ready = real(12, -1e6, 1e6);
        r.respawn_t = real(13, -NET_TIME_LIMIT, NET_TIME_LIMIT);
        r.aux = real(14, -1e6, 1e6);
        if (!ok) return std::nullopt;
        return r;
    }
};

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

float rounded(float v, float step) {
    return std::round(v / step) * step;
}

} // namespace

Array Unit::net_state() const {
    int64_t flags = 0;
    auto set = [&](bool on, int64_t flag) {
        if (on) flags |= flag;
    };
    set(alive, NET_ALIVE);
    set(upgraded, NET_UPGRADED);
    set(freeze_t > 0.0f, NET_FROZEN);
    set(stun_t > 0.0f, NET_STUNNED);
    set(shield_up, NET_SHIELD);
    set(wading, NET_WADING);
    set(_blink_t > 0.0f, NET_BLINKING);
    set(revealed > 0.0f, NET_REVEALED);
    set(transit_t > 0.0f, NET_TRANSIT);
    set(cloak_t > 0.0f, NET_CLOAKED);
    set(chicken_t > 0.0f, NET_CHICKEN);

    float aux = -1.0f;
    if (const auto* tinker = dynamic_cast<const TinkerKit*>(kit.get())) {
        aux = tinker->bomb_hold;
    } else if (const auto* priest = dynamic_cast<const PriestKit*>(kit.get())) {
        // Only a fighter has a unit index; a beam on a whelp shows on clients as no beam.
        const auto* held = dynamic_cast<const Unit*>(priest->beam_target.get());
        const int index = held && arena ? arena->unit_index(held) : -1;
        if (index >= 0) aux = float(index);
    }
    const float yaw = _figure_yaw();
    // The pose goes as the tick of the match clock it began on, which stays the same while it plays.
    const double clock = arena ? arena->elapsed : 0.0;
    const int64_t pose_began = std::llround((clock - double(pose_t)) * Ticks::RATE);
    return Array{Value(Defs::net_point(global_position())),
                 Value(rounded(yaw, YAW_STEP)),
                 Value(flags),
                 Value(int64_t(cls)),
                 Value(int64_t(carry)),
                 Value(hp),
                 Value(int64_t(shown_pose)),
                 Value(pose_began),
                 Value(pose_dur),
                 Value(pose_amount),
                 Value(rounded(clamp01(horizontal_speed() / SPEED_REF), RATIO_STEP)),
                 Value(kit ? rounded(clamp01(kit->charge_ratio()), RATIO_STEP) : 0.0f),
                 Value(kit ? rounded(clamp01(kit->special_ready()), RATIO_STEP) : 1.0f),
                 Value(std::ceil(respawn_t / RESPAWN_STEP) * RESPAWN_STEP),
                 Value(aux)};
}

void Unit::net_apply(const Array& row) {
    Arena* m = arena;
    const std::optional<UnitRow> checked = UnitRow::read(row, m ? m->elapsed : 0.0);
    if (!checked) return;
    const UnitRow& r = *checked;
    GameServices& sv = GameServices::get();

    const bool was_alive = alive;
    alive = r.has(NET_ALIVE);
    // The points the fighter would have without a hit: a new class starts at its full points and an
    // upgrade keeps the share of points the fighter had, so neither reads as a hurt.
    float hp_before = hp;
    if (r.cls != cls || r.has(NET_UPGRADED) != upgraded) {
        const bool new_class = r.cls != cls;
        const float share = max_hp > 0.0f ? hp / max_hp : 1.0f;
        set_class(r.cls, r.has(NET_UPGRADED), true);
        hp_before = new_class ? max_hp : max_hp * share;
    }
    if (r.carry != carry) set_carry(r.carry);
    _net_pos = r.pos;
    _net_yaw = r.yaw;

    const float new_hp = std::clamp(r.hp, 0.0f, max_hp);
    if (alive && was_alive && new_hp < hp_before - HURT_STEP) {
        if (model) {
            model->flash();
            model->squash(HURT_SQUASH);
        }
        if (is_player && m) m->on_player_hurt(hp_before - new_hp);
    }
    hp = new_hp;

    if (r.pose != shown_pose || std::abs(r.pose_t - pose_t) > 0.15f) {
        shown_pose = r.pose;
        pose_t = r.pose_t;
    }
    pose_dur = std::max(r.pose_dur, 0.01f);
    pose_amount = r.pose_amount;

    _net_speed = clamp01(r.speed);
    if (kit) {
        kit->net_charge(clamp01(r.charge));
        if (kit->special_max > 0.0f) kit->special_cd = (1.0f - clamp01(r.ready)) * kit->special_max;
    }
    respawn_t = std::max(r.respawn_t, 0.0f);

    // Status timers travel as one bit each; the client holds them at a fixed value and never counts down.
    freeze_t = r.has(NET_FROZEN) ? 1.0f : 0.0f;
    stun_t = r.has(NET_STUNNED) ? 0.5f : 0.0f;
    shield_up = r.has(NET_SHIELD);
    wading = r.has(NET_WADING);
    _blink_t = r.has(NET_BLINKING) ? 1.0f : 0.0f;
    revealed = r.has(NET_REVEALED) ? 1.0f : 0.0f;
    _net_transit = r.has(NET_TRANSIT);
    cloak_t = r.has(NET_CLOAKED) ? 1.0f : 0.0f;
    if (r.has(NET_CHICKEN) != (chicken_t > 0.0f)) {
        chicken_t = r.has(NET_CHICKEN) ? 1.0f : 0.0f;
        if (model) model->set_chicken(chicken_t > 0.0f);
    }

    if (auto* tinker = dynamic_cast<TinkerKit*>(kit.get())) {
        tinker->bomb_hold = std::max(r.aux, 0.0f);
    } else if (auto* priest = dynamic_cast<PriestKit*>(kit.get())) {
        const bool named = m && r.aux >= 0.0f && r.aux < float(m->units.size());
        priest->beam_target = named ? m->units[size_t(r.aux)] : nullptr;
    }

    if (alive && !was_alive) {
        set_global_position(_net_pos);
        if (model) model->show();
    } else if (!alive && was_alive) {
        if (model) model->hide();
        if (is_player) sv.buzz(160);
    }
}

void Unit::_net_client_step(float d) {
    const Arena* m = arena;
    const bool own = is_player && controller;
    if (own) controller->drive(*this, d);
    if (!alive) return;
    const bool predicted = own && can_act() && !_net_transit && m && m->state == Arena::State::PLAYING;
    if (predicted)
        _net_predict(d);
    else
        _net_follow(d);

    pose_t += d;
    const float anim = clamp01(pose_t / std::max(pose_dur, 0.01f));
    _figure_drive = FigureDrive{_net_speed, shown_pose, anim, freeze_t > 0.0f, pose_amount, pose_dur};
    _update_ghost();
    if (model) {
        const double clock = tree() ? tree()->real_time() : 0.0;
        const bool blink_off = _blink_t > 0.0f && std::fmod(clock, 0.2) <= 0.08;
        model->set_visible(!_ghost_hidden && !blink_off);
    }
}

void Unit::_net_predict(float d) {
    _sanitize_input();
    Vec3 dir(move_input.x, 0.0f, move_input.y);
    if (glm::length(dir) > 1.0f) dir = glm::normalize(dir);
    // The client moves at once, without acceleration, dash or knockback: the host's rows correct it.
    _vel = dir * move_speed();
    set_velocity(_vel);
    move_and_slide(d);
    Vec3 p = global_position();
    p.y = ground_y(arena, p);
    if (glm::length(p - _net_pos) > NET_SNAP_OWN) {
        p = _net_pos;
    } else {
        const float rate = glm::length(dir) > 0.0f ? 3.0f : 10.0f;
        p += (_net_pos - p) * (1.0f - std::exp(-rate * d));
    }
    set_global_position(p);

    const bool aiming = primary_held || special_held || (kit && kit->charging);
    const Vec3 look = aiming ? plat::flat(aim_dir) : dir;
    if (glm::length(look) > 0.1f) facing = Defs::turn(facing, glm::normalize(look), 1.0f - std::exp(-16.0f * d));
    if (model) model->set_rotation(Vec3(0.0f, std::atan2(facing.x, facing.z), 0.0f));
}

void Unit::_net_follow(float d) {
    const float k = 1.0f - std::exp(-18.0f * d);
    const Vec3 p = global_position();
    set_global_position(glm::length(_net_pos - p) > NET_SNAP_FAR ? _net_pos : p + (_net_pos - p) * k);
    const float from = model ? model->rotation().y : std::atan2(facing.x, facing.z);
    const float yaw = plat::lerp_angle(from, _net_yaw, k);
    if (model) model->set_rotation(Vec3(0.0f, yaw, 0.0f));
    facing = Vec3(std::sin(yaw), 0.0f, std::cos(yaw));
}
