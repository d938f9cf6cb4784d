#pragma once

#include <memory>

#include "platform/core/weak.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/node_3d.h"
#include "platform/scene/shader_material.h"
#include "platform/scene/standard_material.h"

class ClassKit;
class Unit;

// Shows on the ground around the local fighter where its attack will go: a lane of moving chevrons for
// the kits that shoot or cast in a line, a fan for the kits that swing, a reticle at the lane's end, and
// the landing ring of an upgraded tinker's bomb. It grows and turns gold as an attack charges, and is
// drawn flat, unlit and half transparent over the world.
class AimIndicator : public plat::Node3D {
public:
    static constexpr float IDLE_LANE = 4.5f;
    static constexpr float LANE_START = 0.45f;
    static constexpr float LANE_MIN = 0.3f;
    static constexpr float WIDE_ARC = 1.92f;
    static constexpr float NARROW_ARC = 0.87f;

    // The GLSL of the chevron lane and of the swing fan.
    static const char* LANE_SHADER;
    static const char* FAN_SHADER;

    AimIndicator();

    plat::Weak<Unit> unit;

    void on_frame(double delta) override;
    // One frame of the preview with this delta (the frame update calls it).
    void advance(float delta);

    plat::MeshInstance3D* fan() const { return _fan; }
    plat::MeshInstance3D* lane() const { return _lane; }
    plat::MeshInstance3D* reticle() const { return _reticle; }
    plat::MeshInstance3D* dot() const { return _dot; }
    plat::MeshInstance3D* target() const { return _target; }
    const plat::ShaderMaterial& lane_material() const { return *_lane_mat; }
    const plat::ShaderMaterial& fan_material(bool narrow) const { return narrow ? *_narrow_mat : *_wide_mat; }
    const plat::StandardMaterial& plain_material() const { return *_plain; }
    // The lane's drawn length as last placed.
    float lane_length() const { return _lane_len; }

private:
    void _show_lane(float length, float yaw, float width, float power, const plat::Color& color, bool reticle);
    // A charging swing: a fan as wide as the kit swings.
    void _show_fan(const ClassKit& kit, float reach, float yaw, float power, const plat::Color& color);
    // A charging shot: the lane with a reticle at its end.
    void _show_shot(float reach, float yaw, float power, const plat::Color& color);

    float _clock = 0.0f;
    float _lane_len = 0.0f;
    plat::MeshInstance3D* _fan = nullptr;
    plat::MeshInstance3D* _lane = nullptr;
    plat::MeshInstance3D* _reticle = nullptr;
    plat::MeshInstance3D* _dot = nullptr;
    plat::MeshInstance3D* _target = nullptr;
    std::shared_ptr<plat::ShaderMaterial> _lane_mat;
    std::shared_ptr<plat::ShaderMaterial> _wide_mat;
    std::shared_ptr<plat::ShaderMaterial> _narrow_mat;
    std::shared_ptr<plat::StandardMaterial> _plain;
};
