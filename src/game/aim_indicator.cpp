/*
 * Rebuilds the aim preview on each frame from the state of the watched unit. The constructor
 * creates five hidden parts as children; advance hides them all, then shows those that fit the
 * kit, its charge and a held bomb or beam. _show_shot builds on _show_lane and adds the reticle,
 * while _show_fan works alone. The parts stand relative to this node, which moves to the unit but
 * doesn't turn, so the yaw goes into each directional part. Yaw 0 points along +z.
 */
#include "game/aim_indicator.h"

#include <algorithm>
#include <cmath>

#include "art/meshes.h"
#include "platform/scene/surface_builder.h"
#include "units/kits/class_kit.h"
#include "units/kits/knight_kit.h"
#include "units/kits/priest_kit.h"
#include "units/kits/squire_kit.h"
#include "units/kits/tinker_kit.h"
#include "units/unit.h"

using plat::Color;
using plat::Vec2;
using plat::Vec3;

// `len` turns v into a distance along the lane, so the chevrons keep a spacing of 1.15 however far
// the quad is stretched. The alpha fades in over the first stretch and drops to 35 percent at the
// far end, over the last 45 percent of the length.
const char* AimIndicator::LANE_SHADER = R"(
uniform vec4 tint;
uniform float len;
uniform float power;
uniform float scroll;
void fragment() {
    float across = abs(UV.x - 0.5) * 2.0;
    float along = UV.y * len;
    float rails = smoothstep(0.78, 0.92, across) * (1.0 - smoothstep(0.95, 1.0, across)) * 0.75;
    float spacing = 1.15;
    float phase = fract((along - across * 0.6) / spacing - scroll);
    float band = smoothstep(0.0, 0.07, phase) * (1.0 - smoothstep(0.2, 0.3, phase));
    float chevrons = band * (1.0 - smoothstep(0.6, 0.78, across)) * (0.75 + 0.25 * power);
    float a = max(rails, chevrons);
    a *= smoothstep(0.1, 1.2, along);
    a *= mix(1.0, 0.35, smoothstep(0.55, 1.0, UV.y));
    ALBEDO = tint.rgb;
    ALPHA = a * tint.a;
}
)";

// The quad reaches from -1 to 1, so r = 1 lies exactly at the reach it is scaled to. `arc` is the
// full angle in radians: 1.92 leaves 0.96 to either side of forward. The angle left to the edge is
// multiplied by r, which turns it into a length and keeps the edge line equally thick from the
// centre to the rim.
const char* AimIndicator::FAN_SHADER = R"(
uniform vec4 tint;
uniform float arc;
uniform float power;
void fragment() {
    vec2 p = UV * 2.0 - 1.0;
    float r = length(p);
    float ang = abs(atan(p.x, p.y));
    float half_arc = arc * 0.5;
    if (r > 1.0 || r < 0.1 || ang > half_arc) discard;
    float fill = 0.1 + 0.2 * smoothstep(0.1, 1.0, r) + 0.12 * power;
    float rim = smoothstep(0.9, 0.95, r) * 0.9;
    float edge = (1.0 - smoothstep(0.0, 0.04, (half_arc - ang) * r)) * 0.75;
    ALBEDO = tint.rgb;
    ALPHA = max(fill, max(rim, edge)) * tint.a;
}
)";

namespace {

// A flat rectangle in the ground plane facing up, x from x0 to x1 and z from z0 to z1, u along x and v
// along z.
std::shared_ptr<plat::Mesh> flat_quad(float x0, float x1, float z0, float z1) {
    plat::SurfaceBuilder s;
    const Vec3 corners[4] = {{x0, 0.0f, z0}, {x1, 0.0f, z0}, {x1, 0.0f, z1}, {x0, 0.0f, z1}};
    const Vec2 uvs[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        s.set_normal(Vec3(0.0f, 1.0f, 0.0f));
        s.set_uv(uvs[i]);
        s.set_color(Color{1, 1, 1, 1});
        s.add_vertex(corners[i]);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) s.add_index(i);
    return s.commit();
}

// Without a depth test the preview shows through terrain and fighters, and without depth writes it
// hides nothing drawn after it.
void overlay_state(plat::Material& m) {
    m.transparency = plat::Material::Transparency::ALPHA;
    m.cull = plat::Material::Cull::NONE;
    m.depth_test = false;
    m.depth_write = false;
    m.shading = plat::Material::Shading::UNSHADED;
    m.render_priority = 5;
}

// Adds a hidden part. The parent takes ownership; the returned pointer is only for access and is
// valid while the parent keeps the child.
plat::MeshInstance3D* part(plat::Node3D& parent, std::shared_ptr<const plat::Mesh> mesh,
                           std::shared_ptr<const plat::Material> mat) {
    auto mi = std::make_unique<plat::MeshInstance3D>();
    mi->set_mesh(std::move(mesh));
    mi->set_material_override(std::move(mat));
    mi->set_cast_shadow(false);
    mi->set_visible(false);
    return parent.add_child(std::move(mi));
}

} // namespace

AimIndicator::AimIndicator() {
    set_name("AimIndicator");
    // Shaders and meshes are shared by all indicators, but the materials belong to one instance
    // because their uniforms and colour change with its unit.
    static auto lane_shader = std::make_shared<const plat::Shader>(LANE_SHADER);
    static auto fan_shader = std::make_shared<const plat::Shader>(FAN_SHADER);
    _lane_mat = std::make_shared<plat::ShaderMaterial>(lane_shader);
    _wide_mat = std::make_shared<plat::ShaderMaterial>(fan_shader);
    _narrow_mat = std::make_shared<plat::ShaderMaterial>(fan_shader);
    _plain = std::make_shared<plat::StandardMaterial>();
    for (plat::Material* m : {static_cast<plat::Material*>(_lane_mat.get()), static_cast<plat::Material*>(_wide_mat.get()),
                              static_cast<plat::Material*>(_narrow_mat.get()), static_cast<plat::Material*>(_plain.get())})
        overlay_state(*m);
    _lane_mat->uniforms.set("tint", Color{1, 1, 1, 1});
    _lane_mat->uniforms.set("len", 10.0f);
    _lane_mat->uniforms.set("power", 0.0f);
    _lane_mat->uniforms.set("scroll", 0.0f);
    _wide_mat->uniforms.set("arc", WIDE_ARC);
    _narrow_mat->uniforms.set("arc", NARROW_ARC);
    for (auto* m : {_wide_mat.get(), _narrow_mat.get()}) {
        m->uniforms.set("tint", Color{1, 1, 1, 1});
        m->uniforms.set("power", 0.0f);
    }
    static auto fan_mesh = flat_quad(-1.0f, 1.0f, -1.0f, 1.0f);
    // The lane begins at its own origin and runs to z = 1, so scaling z by a length stretches it
    // forward only. The fan is centred on its origin instead.
    static auto lane_mesh = flat_quad(-0.5f, 0.5f, 0.0f, 1.0f);
    _fan = part(*this, fan_mesh, _wide_mat);
    _lane = part(*this, lane_mesh, _lane_mat);
    // Reticle, dot and target ring share _plain, so setting its albedo recolours all three.
    _reticle = part(*this, Meshes::ring(0.72f, 36), _plain);
    _dot = part(*this, Meshes::ring(0.0f, 12), _plain);
    _target = part(*this, Meshes::ring(0.78f, 40), _plain);
}

void AimIndicator::on_frame(double delta) { advance(float(delta)); }

void AimIndicator::_show_lane(float length, float yaw, float width, float power, const Color& color, bool reticle) {
    Vec3 dir(std::sin(yaw), 0.0f, std::cos(yaw));
    // The lane starts LANE_START away from the fighter, so that much is taken off to make it end
    // at `length`: 4.5 gives 4.05 drawn, from 0.45 to 4.5. LANE_MIN keeps the scale positive for
    // very short lengths.
    float drawn = std::max(LANE_MIN, length - LANE_START);
    _lane_len = drawn;
    _lane->set_visible(true);
    _lane->set_position(dir * LANE_START);
    _lane->set_basis(plat::Basis::from_euler(Vec3(0.0f, yaw, 0.0f)).scaled(Vec3(width, 1.0f, drawn)));
    _lane_mat->uniforms.set("tint", color);
    _lane_mat->uniforms.set("len", drawn);
    _lane_mat->uniforms.set("power", power);
    float scroll = 1.6f * _clock;
    // The shader takes the fraction of the phase anyway, so dropping whole turns changes nothing
    // visible and keeps the uniform small as the clock grows.
    _lane_mat->uniforms.set("scroll", scroll - std::floor(scroll));
    if (!reticle) {
        _reticle->set_visible(false);
        _dot->set_visible(false);
    }
}

void AimIndicator::advance(float delta) {
    _clock += delta;
    // Everything is hidden first, so each early return below leaves no part of the last frame
    // standing.
    for (plat::MeshInstance3D* p : {_fan, _lane, _reticle, _dot, _target}) p->set_visible(false);
    Unit* u = unit.get();
    if (!u || !u->alive || !u->can_attack() || !u->kit) return;
    ClassKit& kit = *u->kit;
    float power = std::clamp(kit.charge_ratio(), 0.0f, 1.0f);
    auto* tinker = dynamic_cast<TinkerKit*>(&kit);
    bool bombing = tinker && tinker->bomb_hold > 0.0f;
    // A held beam may have no charge, so it is tested apart from power; otherwise it would count
    // as idle.
    bool beaming = dynamic_cast<PriestKit*>(&kit) && u->primary_held;
    bool idle = power <= 0.0f && !bombing && !beaming;
    const ClassKit::AimShape shape = kit.aim_shape();
    if (idle && shape != ClassKit::AimShape::LINE) return;
    // Must come before the target ring is placed: the ring gets a world position, and moving its
    // parent later would carry it along.
    set_global_position(u->global_position() + Vec3(0.0f, 0.07f, 0.0f));
    Color color = Color{1, 1, 1, 1}.lerp(Color::hex("ffd25a"), power);
    // Alpha climbs from 0.5 to 0.9 with the charge; only at full charge does it pulse, between 0.8
    // and 1.0.
    color.a = 0.5f + 0.4f * power + (power >= 1.0f ? 0.1f * std::sin(18.0f * _clock) : 0.0f);
    float yaw = std::atan2(u->aim_dir.x, u->aim_dir.z);
    if (bombing) {
        Vec3 land = tinker->bomb_target();
        _target->set_visible(true);
        _target->set_global_position(land + Vec3(0.0f, 0.07f, 0.0f));
        _target->set_basis(plat::Basis::from_euler(Vec3(0.0f, _clock, 0.0f)).scaled(Vec3(5.2f)));
        float dist = plat::flat_dist(u->global_position(), land);
        float to_land = std::atan2(land.x - u->global_position().x, land.z - u->global_position().z);
        // The lane points at the landing spot rather than along the aim. When the two positions
        // nearly coincide the direction between them means nothing, so the aim yaw is used.
        _show_lane(dist, dist > 0.01f ? to_land : yaw, 0.7f, 0.0f, Color{1.0f, 0.6f, 0.3f, 0.9f}, false);
        _plain->albedo = Color{1.0f, 0.6f, 0.3f, 0.5f};
        return;
    }
    // Only LINE kits get here idle; they keep a faint lane of fixed length that ignores the kit's
    // reach.
    if (idle) {
        _show_lane(IDLE_LANE, yaw, 0.55f, 0.0f, Color{1, 1, 1, 0.38f}, false);
        return;
    }
    Color plain = color;
    plain.a = 0.55f + 0.3f * power;
    _plain->albedo = plain;
    float reach = kit.aim_reach(power);
    switch (shape) {
    case ClassKit::AimShape::ARC:
        _show_fan(kit, reach, yaw, power, color);
        return;
    case ClassKit::AimShape::LINE:
        _show_shot(reach, yaw, power, color);
        return;
    }
}

void AimIndicator::_show_fan(const ClassKit& kit, float reach, float yaw, float power, const Color& color) {
    // The arc is fixed per material, so the fan switches materials rather than changing the
    // uniform.
    bool narrow = dynamic_cast<const KnightKit*>(&kit) || dynamic_cast<const SquireKit*>(&kit);
    auto& mat = narrow ? _narrow_mat : _wide_mat;
    mat->uniforms.set("tint", color);
    mat->uniforms.set("power", power);
    _fan->set_material_override(mat);
    _fan->set_visible(true);
    _fan->set_position(Vec3(0.0f));
    _fan->set_basis(plat::Basis::from_euler(Vec3(0.0f, yaw, 0.0f)).scaled(Vec3(reach, 1.0f, reach)));
}

void AimIndicator::_show_shot(float reach, float yaw, float power, const Color& color) {
    _show_lane(reach, yaw, 0.6f + 0.5f * power, power, color, true);
    // Measured from the fighter, not from the lane's start, so the reticle sits on the lane's far
    // end.
    Vec3 end = Vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * reach;
    float s = 1.1f + 0.15f * std::sin(8.0f * _clock) + 0.5f * power;
    _reticle->set_visible(true);
    _reticle->set_position(end);
    _reticle->set_basis(plat::Basis::from_euler(Vec3(0.0f, 1.5f * _clock, 0.0f)).scaled(Vec3(s)));
    _dot->set_visible(true);
    _dot->set_position(end);
    _dot->set_basis(plat::Basis::from_euler(Vec3(0.0f)).scaled(Vec3(0.3f)));
}
