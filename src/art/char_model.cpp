#include "art/char_model.h"

#include "art/mats.h"
#include "art/meshes.h"

#include <cmath>

using plat::Color;
using plat::Vec3;

namespace {

// A colour per class for the stand-in's chest badge and weapon.
constexpr std::array<const char*, Defs::CLASS_COUNT> CLASS_TINT = {"b8a27a", "c08a3e", "b9c2cc", "6fae4a",
                                                                   "d2553a", "e8e0ff", "5a4a6e"};

} // namespace

plat::MeshInstance3D* CharModel::_part(plat::Node3D* parent, std::shared_ptr<const plat::Mesh> mesh,
                                       Color color, Vec3 pos, Vec3 scale) {
    plat::MeshInstance3D* m = Meshes::part(parent, std::move(mesh), Mats::solid(color, true), pos, scale);
    _painted.push_back({m, color});
    return m;
}

void CharModel::build(int team_id, uint32_t seed, int skin_id) {
    (void)seed;
    if (_built) return;
    _built = true;
    _team = team_id >= 0 && team_id < Defs::MAX_TEAMS ? team_id : 0;
    _skin = skin_id;
    _body = add_child(std::make_unique<plat::Node3D>("Body"));
    _ice = Meshes::part(this, Meshes::box(), Mats::ice(), Vec3(0.0f, 0.75f, 0.0f), Vec3(1.0f, 1.6f, 1.0f));
    _ice->hide();
    _rebuild_class();
}

void CharModel::set_class(Defs::Cls cls, bool upgraded) {
    if (!_built) build(_team, 0);
    if (cls == _cls && upgraded == _upgraded && _class_parts) return;
    _cls = cls;
    _upgraded = upgraded;
    _rebuild_class();
}

void CharModel::_rebuild_class() {
    if (_class_parts) _body->remove_child(_class_parts);
    _painted.clear();
    _class_parts = _body->add_child(std::make_unique<plat::Node3D>("Figure"));
    Color team = Color::hex(Defs::TEAM_COLOR[size_t(_team)]);
    Color dark = Color::hex(Defs::TEAM_DARK[size_t(_team)]);
    Color skin = Color::hex(Defs::SKIN).darkened(0.06f * float(((_skin % 6) + 6) % 6));
    Color tint = Color::hex(CLASS_TINT[size_t(_cls)]);
    _part(_class_parts, Meshes::cylinder(8, 0.34f, 0.42f), team, Vec3(0.0f, 0.62f, 0.0f),
          Vec3(1.0f, 0.8f, 1.0f));
    _part(_class_parts, Meshes::cylinder(6), dark, Vec3(0.0f, 0.16f, 0.0f), Vec3(0.7f, 0.32f, 0.55f));
    _part(_class_parts, Meshes::sphere(), skin, Vec3(0.0f, 1.2f, 0.0f), Vec3(0.46f));
    _part(_class_parts, Meshes::box(), tint, Vec3(0.0f, 0.72f, 0.36f), Vec3(0.22f, 0.22f, 0.06f));
    if (_cls != Defs::Cls::SQUIRE)
        _part(_class_parts, Meshes::box(), _upgraded ? tint.lightened(0.3f) : tint, Vec3(0.42f, 0.7f, 0.2f),
              Vec3(0.08f, reaper ? 1.3f : 0.9f, 0.08f));
    if (_chicken_node) {
        _body->remove_child(_chicken_node);
        _chicken_node = nullptr;
    }
    if (_chicken) {
        _chicken = false;
        set_chicken(true);
    }
    _apply_materials();
}

void CharModel::animate(float delta, float speed01, Pose pose, float anim, bool frozen, float amount,
                        float dur) {
    (void)amount, (void)dur;
    _pose = pose;
    if (_ice) _ice->set_visible(frozen);
    if (_flash_t > 0.0f) {
        _flash_t -= delta;
        if (_flash_t <= 0.0f) clear_flash();
    }
    _react_t = std::max(0.0f, _react_t - delta);
    if (frozen || !_body) return;
    _squash *= std::exp(-12.0f * delta);
    if (std::fabs(_squash) < 0.001f) _squash = 0.0f;
    _body->set_scale(Vec3(1.0f + _squash, 1.0f - _squash, 1.0f + _squash));
    _walk_phase = std::fmod(_walk_phase + delta * (4.0f + 8.0f * speed01), 6.2831853f);
    float bob = 0.06f * speed01 * std::fabs(std::sin(_walk_phase));
    float lean = 0.0f;
    switch (pose) {
    case Pose::SWING:
    case Pose::SMASH:
    case Pose::LUNGE:
        lean = 0.35f * std::sin(plat::clamp(anim, 0.0f, 1.0f) * 3.1415927f);
        break;
    case Pose::WINDUP:
        lean = -0.25f;
        break;
    case Pose::STUNNED:
        lean = 0.2f * std::sin(_walk_phase * 2.0f);
        break;
    default:
        break;
    }
    if (_react_t > 0.0f) lean -= 0.15f * (_react_t / HIT_REACT_TIME);
    _body->set_position(Vec3(0.0f, bob, 0.0f));
    _body->set_rotation(
        Vec3(lean, pose == Pose::SPIN || pose == Pose::ROLL ? anim * 6.2831853f : 0.0f, 0.0f));
}

void CharModel::flash() {
    _flash_t = FLASH_TIME;
    _react_t = HIT_REACT_TIME;
    _apply_materials();
}

void CharModel::clear_flash() {
    _flash_t = 0.0f;
    _apply_materials();
}

void CharModel::squash(float amount) {
    _squash = amount;
}

void CharModel::set_chicken(bool on) {
    if (on == _chicken) return;
    _chicken = on;
    if (_class_parts) _class_parts->set_visible(!on);
    if (on) {
        _chicken_node = _body->add_child(std::make_unique<plat::Node3D>("Chicken"));
        Color white = Color::hex("f4f0e6");
        _part(_chicken_node, Meshes::sphere(), white, Vec3(0.0f, 0.35f, 0.0f), Vec3(0.55f, 0.45f, 0.65f));
        _part(_chicken_node, Meshes::sphere(), white, Vec3(0.0f, 0.7f, 0.22f), Vec3(0.3f));
        _part(_chicken_node, Meshes::cone(), Color::hex("f2a33a"), Vec3(0.0f, 0.7f, 0.4f),
              Vec3(0.1f, 0.14f, 0.1f));
        _part(_chicken_node, Meshes::cylinder(8), Color::hex(Defs::TEAM_COLOR[size_t(_team)]),
              Vec3(0.0f, 0.52f, 0.12f), Vec3(0.36f, 0.06f, 0.36f));
        _apply_materials();
    } else if (_chicken_node) {
        std::erase_if(_painted, [this](const Painted& p) { return p.mesh->parent() == _chicken_node; });
        _body->remove_child(_chicken_node);
        _chicken_node = nullptr;
    }
}

void CharModel::set_carry_prop(Defs::Carry kind) {
    if (_prop) {
        remove_child(_prop);
        _prop = nullptr;
    }
    _carry = kind;
    if (kind == Defs::Carry::NONE || kind == Defs::Carry::EGG) return;
    _prop = add_child(std::make_unique<plat::Node3D>("CarryProp"));
    Vec3 above(0.0f, 1.75f, 0.0f);
    switch (kind) {
    case Defs::Carry::LOG:
        Meshes::part(_prop, Meshes::cylinder(6), Mats::solid(Color::hex("8a5a2b"), true), above,
                     Vec3(0.25f, 0.9f, 0.25f), Vec3(0.0f, 0.0f, 1.5707964f));
        break;
    case Defs::Carry::ORE:
        Meshes::part(_prop, Meshes::sphere(6, 4), Mats::solid(Color::hex("8c8f99"), true), above,
                     Vec3(0.45f));
        break;
    default:
        Meshes::part(_prop, Meshes::sphere(6, 4), Mats::glow(Color::hex("aef9ff")), above,
                     Vec3(0.3f, 0.5f, 0.3f));
        break;
    }
}

void CharModel::set_ghost(float fade) {
    fade = plat::clamp(fade, 0.0f, 1.0f);
    if (fade == _ghost) return;
    _ghost = fade;
    _apply_materials();
}

bool CharModel::shows_ice() const {
    return _ice && _ice->is_visible();
}

void CharModel::_apply_materials() {
    for (const Painted& p : _painted) {
        if (_flash_t > 0.0f) {
            p.mesh->set_material_override(Mats::flash());
        } else if (_ghost > 0.0f) {
            Color c = p.color;
            c.a = 1.0f - _ghost;
            p.mesh->set_material_override(Mats::ghost(c));
        } else {
            p.mesh->set_material_override(Mats::solid(p.color, true));
        }
    }
}
