#include "units/kits/class_kit.h"

#include "game/game_services.h"
#include "units/unit.h"

#include <algorithm>

std::shared_ptr<ClassKit> ClassKit::create(Defs::Cls cls, Unit* owner) {
    (void)cls; // every class plays with the base kit until the class kits are in
    auto kit = std::make_shared<ClassKit>();
    kit->unit = owner;
    kit->_init_kit();
    return kit;
}

bool ClassKit::up() const {
    return unit && unit->upgraded;
}

void ClassKit::tick(float delta) {
    cd = std::max(0.0f, cd - delta);
    special_cd = std::max(0.0f, special_cd - delta);
    if (charges()) _tick_charge(delta);
    // An attack that changed the fighter's class has replaced this kit: the new one takes over next tick.
    if (unit && unit->kit.get() != this) return;
    _update(delta);
}

void ClassKit::idle(float delta) {
    cd = std::max(0.0f, cd - delta);
    special_cd = std::max(0.0f, special_cd - delta);
    charging = false;
    _buffered = false;
}

float ClassKit::charge_ratio() const {
    if (!charging || charge < HOLD) return 0.0f;
    float span = charge_max() - HOLD;
    if (span <= 0.0f) return 1.0f;
    return plat::clamp((charge - HOLD) / span, 0.0f, 1.0f);
}

float ClassKit::special_ready() const {
    if (!has_special) return 0.0f;
    if (special_max <= 0.0f) return 1.0f;
    return plat::clamp(1.0f - special_cd / special_max, 0.0f, 1.0f);
}

void ClassKit::net_charge(float ratio) {
    charging = ratio > 0.0f;
    charge = charging ? HOLD + ratio * (charge_max() - HOLD) : 0.0f;
}

void ClassKit::_tick_charge(float delta) {
    if (!unit) return;
    if (unit->primary_pressed) {
        charging = true;
        charge = 0.0f;
        _full_fx = false;
        _buffered = true;
    }
    if (charging) {
        if (unit->primary_held) {
            charge += delta;
            float r = charge_ratio();
            if (r > 0.0f && cd <= 0.0f) {
                unit->set_pose(Unit::Pose::WINDUP, 0.15f);
                unit->pose_amount = r;
            }
            if (r >= 1.0f && !_full_fx) {
                _full_fx = true;
                GameServices& s = GameServices::get();
                s.fx_magic(unit->center() + plat::Vec3(0.0f, 0.6f, 0.0f),
                           plat::Color{1.0f, 0.92f, 0.5f, 1.0f});
                s.play_at("charge_ready", unit->global_position(), -4.0f);
            }
        } else {
            charging = false;
            if (charge >= HOLD) {
                _buffered = false;
                float span = charge_max() - HOLD;
                float power = span > 0.0f ? plat::clamp((charge - HOLD) / span, 0.0f, 1.0f) : 1.0f;
                charged(power);
            }
        }
    }
    if (_buffered && cd <= 0.0f) {
        _buffered = false;
        quick();
    }
}
