/*
 * Shows short-lived match effects from pools built once in the constructor: particle emitters per
 * kind, expanding rings, ground splats, and a bounded queue of floating texts. A public effect
 * method first passes its event to _capture and then calls the private _emit, _ring or _splat,
 * which take the next pool entry in turn and overwrite whatever it was showing. Emitters run by
 * themselves after restart(), while on_frame must be called to age splats, rings and texts and to
 * retire them. The private helpers do not capture, so an effect made of several parts is sent as
 * one event.
 */
#include "services/fx.h"

#include <algorithm>
#include <cmath>

#include "art/mats.h"
#include "art/meshes.h"
#include "platform/scene/curve.h"
#include "platform/scene/gradient.h"
#include "platform/scene/surface_builder.h"
#include "services/net.h"
#include "services/settings.h"
#include "world/map_data.h"

using plat::Array;
using plat::Color;
using plat::Vec3;

// Indexed by the value of Kind, so the rows must stay in the order of that enum. Gravity is a
// downward pull that the constructor negates: fire with -3 accelerates upwards, as do puff, heal
// and smoke, while magic with 0 floats.
const std::array<Fx::KindDef, Fx::KIND_COUNT> Fx::KINDS = {{
    {"burst", 10, 0.5f, 0.12f, 8.0f, false, 9.0f, false},
    {"puff", 8, 0.7f, 0.38f, 1.6f, false, -0.5f, true},
    {"fire", 10, 0.55f, 0.26f, 2.0f, true, -3.0f, true},
    {"frost", 10, 0.7f, 0.22f, 3.0f, true, 2.0f, false},
    {"heal", 10, 0.9f, 0.18f, 1.5f, true, -2.5f, false},
    {"magic", 12, 0.7f, 0.2f, 4.0f, true, 0.0f, false},
    {"confetti", 40, 1.6f, 0.14f, 8.0f, false, 6.0f, false},
    {"blood", 10, 0.6f, 0.16f, 5.0f, false, 12.0f, false},
    {"smoke", 14, 1.2f, 0.7f, 3.5f, false, -1.0f, true},
    {"splash", 9, 0.45f, 0.13f, 3.2f, false, 14.0f, false},
}};

namespace {

const Color WHITE{1.0f, 1.0f, 1.0f, 1.0f};

// Puff and smoke, the two kinds with the largest particles in KINDS, get the finer sphere; kinds
// without a case of their own share the coarser one.
std::shared_ptr<const plat::Mesh> kind_mesh(Fx::Kind kind) {
    switch (kind) {
    case Fx::Kind::PUFF:
    case Fx::Kind::SMOKE:
        return Meshes::sphere(6, 4);
    case Fx::Kind::FROST:
        return Meshes::cylinder(4, 0.0f, 0.5f);
    case Fx::Kind::CONFETTI:
        return Meshes::cylinder(4, 0.5f, 0.5f);
    default:
        return Meshes::sphere(5, 3);
    }
}

// Cut at a character boundary.
std::string bounded_text(std::string_view msg) {
    if (msg.size() <= Fx::MAX_TEXT_BYTES) return std::string(msg);
    // The text is longer than the limit here, so reading the byte at this index is valid. While
    // that byte continues a UTF-8 character, the cut moves back: a two-byte character starting on
    // the last allowed byte is dropped whole instead of being split.
    size_t end = Fx::MAX_TEXT_BYTES;
    while (end > 0 && (static_cast<unsigned char>(msg[end]) & 0xc0) == 0x80) --end;
    return std::string(msg.substr(0, end));
}

// A flat fan of 12 triangles in the ground plane, facing up.
void add_disc(plat::SurfaceBuilder& b, Vec3 center, float radius) {
    const int sides = 12;
    for (int i = 0; i < sides; ++i) {
        float a0 = plat::TAU * float(i) / sides;
        float a1 = plat::TAU * float(i + 1) / sides;
        b.add_vertex(center);
        b.add_vertex(center + radius * Vec3(std::cos(a0), 0.0f, std::sin(a0)));
        b.add_vertex(center + radius * Vec3(std::cos(a1), 0.0f, std::sin(a1)));
    }
}

} // namespace

std::shared_ptr<plat::Mesh> Fx::_splat_shape(int variant) {
    // A fixed seed for each variant gives the same shapes in every run, whatever _rng does. Adding
    // or reordering draws below changes all shapes.
    plat::Rng rng(uint64_t(900 + variant));
    plat::SurfaceBuilder b;
    // Set once ahead of the discs, because add_disc supplies positions only.
    b.set_normal(Vec3(0.0f, 1.0f, 0.0f));
    add_disc(b, Vec3(0.0f), 0.42f);
    // These lobes have their centres at most 0.35 out, inside the main disc of 0.42, so they
    // always join it and only roughen its edge.
    for (int i = 0; i < 5; ++i) {
        float angle = rng.randf_range(0.0f, plat::TAU);
        float dist = rng.randf_range(0.2f, 0.35f);
        add_disc(b, dist * Vec3(std::cos(angle), 0.0f, std::sin(angle)), rng.randf_range(0.15f, 0.25f));
    }
    // Loose drops: the nearest edge possible is 0.55 - 0.08 = 0.47, outside the main disc, and the
    // farthest is 0.88 from the centre.
    for (int i = 0; i < 6; ++i) {
        float angle = rng.randf_range(0.0f, plat::TAU);
        float dist = rng.randf_range(0.55f, 0.8f);
        add_disc(b, dist * Vec3(std::cos(angle), 0.0f, std::sin(angle)), rng.randf_range(0.04f, 0.08f));
    }
    return b.commit();
}

Fx::Fx() : Node3D("Fx") {
    // Seeded from the process-wide generator, as the particle emitters are: a run that seeds it repeats.
    _rng.set_seed(plat::Rng::global().randi());
    _root = add_child(std::make_unique<plat::Node3D>("FxRoot"));
    for (int k = 0; k < KIND_COUNT; ++k) {
        const KindDef& d = KINDS[size_t(k)];
        for (int i = 0; i < POOL; ++i) {
            auto e = std::make_unique<plat::CpuParticles3D>(std::string(d.name) + std::to_string(i));
            e->set_mesh(kind_mesh(Kind(k)));
            e->set_material_override(Mats::particle(d.additive));
            e->set_cast_shadow(false);
            e->set_amount(d.particles);
            e->set_lifetime(d.life);
            e->set_one_shot(true);
            e->set_explosiveness(0.92f);
            e->set_initial_velocity(0.4f * d.speed, d.speed);
            e->set_damping(1.0f, 3.0f);
            e->set_gravity(Vec3(0.0f, -d.gravity, 0.0f));
            e->set_scale_range(0.6f * d.size, d.size);
            // Growing kinds swell from 0.4 to 1.2 of their size, the others shrink to 0.15 of it;
            // both fade out through the alpha of the colour ramp.
            e->set_scale_curve(d.growing ? plat::Curve::linear(0.4f, 1.2f)
                                         : plat::Curve::linear(1.0f, 0.15f));
            e->set_color_ramp(plat::Gradient::linear(WHITE, Color{1.0f, 1.0f, 1.0f, 0.0f}));
            e->set_direction(Vec3(0.0f, 1.0f, 0.0f));
            e->set_spread(plat::PI);
            // Direction and spread above are only starting values, as _emit sets both on each use.
            // Nothing shows until it calls restart().
            e->set_emitting(false);
            _emitters[size_t(k)].push_back(_root->add_child(std::move(e)));
        }
    }
    auto ring_mesh = Meshes::ring(0.8f, 40);
    for (int i = 0; i < RING_POOL; ++i) {
        Ring r;
        // One material for each ring, because _step_ring writes the fading alpha into it; a shared
        // one would fade all rings together. The mesh is never changed and can be shared.
        r.material = std::make_shared<plat::StandardMaterial>();
        r.material->shading = plat::Material::Shading::UNSHADED;
        r.material->transparency = plat::Material::Transparency::ALPHA;
        r.material->cull = plat::Material::Cull::NONE;
        auto node = std::make_unique<plat::MeshInstance3D>("Ring" + std::to_string(i));
        node->set_mesh(ring_mesh);
        node->set_material_override(r.material);
        node->set_cast_shadow(false);
        node->hide();
        r.node = _root->add_child(std::move(node));
        _rings.push_back(r);
    }
    std::array<std::shared_ptr<const plat::Mesh>, SPLAT_SHAPES> shapes;
    for (int v = 0; v < SPLAT_SHAPES; ++v) shapes[size_t(v)] = _splat_shape(v);
    for (int i = 0; i < SPLAT_POOL; ++i) {
        auto node = std::make_unique<plat::MeshInstance3D>("Splat" + std::to_string(i));
        // The few shapes are shared out over the pool in turn, so splats that follow each other
        // differ in outline.
        node->set_mesh(shapes[size_t(i % SPLAT_SHAPES)]);
        node->set_cast_shadow(false);
        node->hide();
        _splats.push_back(Splat{_root->add_child(std::move(node))});
    }
}

void Fx::_capture(Array event) {
    Net* net = Net::instance();
    // Only the host of a running LAN match records events; in other games and on clients the call
    // does nothing.
    if (net && net->in_match() && net->is_host()) net->capture(std::move(event));
}

bool Fx::_gore() {
    Settings* settings = Settings::instance();
    // Asked anew for each effect, so a changed option counts from the next one. Without a Settings
    // service gore is on.
    return settings ? settings->gore : true;
}

void Fx::_emit(Kind kind, Vec3 pos, Color color, Vec3 dir, float spread_deg) {
    if (!plat::is_finite(pos)) return;
    int& cursor = _cursor[size_t(kind)];
    plat::CpuParticles3D& e = *_emitters[size_t(kind)][size_t(cursor)];
    // Moves on only for a usable position. After POOL effects of one kind the oldest emitter is
    // taken again, and restart() cuts short what it still shows.
    cursor = (cursor + 1) % POOL;
    e.set_position(pos);
    e.set_color(color);
    // A zero vector has no direction to aim along, so it counts as none, as does a non-finite one.
    // An explicit spread wins over the two defaults below: a 35 degree cone along a given
    // direction, or the kind's own upward pattern.
    bool has_dir = plat::is_finite(dir) && glm::length(dir) > 1e-6f;
    if (spread_deg > 0.0f) {
        e.set_direction(has_dir ? dir : Vec3(0.0f, 1.0f, 0.0f));
        e.set_spread(plat::deg_to_rad(spread_deg));
    } else if (has_dir) {
        e.set_direction(dir);
        e.set_spread(plat::deg_to_rad(35.0f));
    } else {
        e.set_direction(Vec3(0.0f, 1.0f, 0.0f));
        bool narrow = kind == Kind::FIRE || kind == Kind::HEAL;
        e.set_spread(narrow ? plat::deg_to_rad(25.0f) : plat::PI);
    }
    e.restart();
}

void Fx::burst(Vec3 pos, Color color, int amount, float speed, Vec3 dir) {
    _capture(Array{"fx", "burst", pos, color, amount, speed, dir});
    _emit(Kind::BURST, pos, color, dir);
}

void Fx::puff(Vec3 pos, Color color) {
    _capture(Array{"fx", "puff", pos, color});
    _emit(Kind::PUFF, pos, color, Vec3(0.0f));
}

void Fx::splash(Vec3 pos) {
    _capture(Array{"fx", "splash", pos});
    _emit(Kind::SPLASH, pos, Color{0.85f, 0.95f, 1.0f, 0.85f}, Vec3(0.0f, 1.0f, 0.0f), 28.0f);
}

void Fx::fire(Vec3 pos) {
    _capture(Array{"fx", "fire", pos});
    _emit(Kind::FIRE, pos, Color{1.0f, 0.55f, 0.15f, 1.0f}, Vec3(0.0f));
}

void Fx::frost(Vec3 pos) {
    _capture(Array{"fx", "frost", pos});
    _emit(Kind::FROST, pos, Color{0.75f, 0.93f, 1.0f, 1.0f}, Vec3(0.0f));
}

void Fx::heal(Vec3 pos, Color color) {
    _capture(Array{"fx", "heal", pos, color});
    _emit(Kind::HEAL, pos, color, Vec3(0.0f));
}

void Fx::magic(Vec3 pos, Color color) {
    _capture(Array{"fx", "magic", pos, color});
    _emit(Kind::MAGIC, pos, color, Vec3(0.0f));
}

void Fx::confetti(Vec3 pos) {
    _capture(Array{"fx", "confetti", pos});
    // One emitter for each colour, since an emitter has a single colour: 3 times 40 particles, and
    // three places of the confetti pool used per call.
    for (const char* hex : {"ff5d8f", "ffd84a", "5ad1ff"})
        _emit(Kind::CONFETTI, pos, Color::hex(hex), Vec3(0.0f));
}

void Fx::hit(Vec3 pos, Color team_color, Vec3 dir) {
    _capture(Array{"fx", "hit", pos, team_color, dir});
    if (!plat::is_finite(pos)) return;
    // Cleaned here as well as in _emit, because the splat position below is computed from it and
    // would otherwise be lost.
    if (!plat::is_finite(dir)) dir = Vec3(0.0f);
    _emit(Kind::BURST, pos, Color{1.0f, 0.95f, 0.7f, 1.0f}, dir);
    // The random draws are not part of the captured event, which holds only position, colour and
    // direction. The splat does not depend on the gore option, as _splat picks its colour by that
    // option itself.
    if (_rng.chance(HIT_SPLAT_CHANCE)) {
        Vec3 at = pos + plat::flat(dir) * _rng.randf_range(0.3f, 0.9f);
        _splat(at, _rng.randf_range(0.35f, 0.6f));
    }
    if (_gore())
        _emit(Kind::BLOOD, pos, Color{0.85f, 0.12f, 0.15f, 1.0f}, dir);
    else
        _emit(Kind::MAGIC, pos, team_color, dir);
}

void Fx::explosion(Vec3 pos, float radius) {
    _capture(Array{"fx", "explosion", pos, radius});
    _emit(Kind::FIRE, pos + Vec3(0.0f, 0.4f, 0.0f), Color{1.0f, 0.6f, 0.2f, 1.0f}, Vec3(0.0f));
    _emit(Kind::SMOKE, pos + Vec3(0.0f, 0.6f, 0.0f), Color{0.35f, 0.32f, 0.3f, 0.8f}, Vec3(0.0f));
    _emit(Kind::BURST, pos + Vec3(0.0f, 0.3f, 0.0f), Color{1.0f, 0.8f, 0.3f, 1.0f}, Vec3(0.0f));
    // The private _ring, since the public one would capture a second event for the same explosion.
    _ring(pos, radius, Color{1.0f, 0.75f, 0.35f, 1.0f}, 0.45f);
}

void Fx::ring(Vec3 pos, float radius, Color color, float duration) {
    _capture(Array{"fx", "ring", pos, radius, color, duration});
    _ring(pos, radius, color, duration);
}

void Fx::_ring(Vec3 pos, float radius, Color color, float duration) {
    if (!plat::is_finite(pos) || !std::isfinite(radius) || !std::isfinite(duration)) return;
    Ring& r = _rings[size_t(_ring_cursor)];
    _ring_cursor = (_ring_cursor + 1) % RING_POOL;
    // A ring taken over starts its animation afresh.
    r.radius = std::clamp(radius, 0.0f, 1000.0f);
    // A negative duration becomes zero, and the step below then hides the ring at once.
    r.duration = std::max(duration, 0.0f);
    r.color = color;
    r.age = 0.0f;
    r.active = true;
    r.node->set_position(pos + Vec3(0.0f, 0.12f, 0.0f));
    r.node->show();
    // A step of no time sets the starting scale and alpha, so the ring is not drawn with the
    // values its node kept from an earlier use.
    _step_ring(r, 0.0f);
}

void Fx::_step_ring(Ring& r, float dt) {
    r.age += dt;
    // Comes before the division below and so guarantees a duration above zero there.
    if (r.age >= r.duration) {
        r.active = false;
        r.node->hide();
        return;
    }
    float p = r.age / r.duration;
    // Cubic ease-out, fast at first and slow at the end: halfway through, p = 0.5 gives 0.875. A
    // ring of radius 2 then has scale 0.8 + 3.2 * 0.875 = 3.6, while its alpha, which falls
    // evenly, is at half.
    float eased = 1.0f + (p - 1.0f) * (p - 1.0f) * (p - 1.0f);
    r.node->set_scale(Vec3(plat::lerp(r.radius * 0.4f, r.radius * 2.0f, eased)));
    r.material->albedo = Color{r.color.r, r.color.g, r.color.b, r.color.a * (1.0f - p)};
}

void Fx::text(Vec3 pos, std::string_view msg, Color color, float size) {
    _capture(Array{"fx", "text", pos, std::string(msg), color, size});
    if (!plat::is_finite(pos)) return;
    // New texts join at the back and the surplus leaves at the front, so the oldest go first. The
    // stored copy is cut to the byte limit; the captured one above is the full message.
    texts.push_back(FloatText{pos, bounded_text(msg), color, std::isfinite(size) ? size : 1.0f});
    while (texts.size() > MAX_TEXTS) texts.pop_front();
}

void Fx::splat(Vec3 pos, float size) {
    _capture(Array{"fx", "splat", pos, size});
    _splat(pos, size);
}

void Fx::_splat(Vec3 pos, float size) {
    if (!plat::is_finite(pos) || !std::isfinite(size)) return;
    int i = _splat_cursor;
    Splat& s = _splats[size_t(i)];
    _splat_cursor = (_splat_cursor + 1) % SPLAT_POOL;
    static const std::array<Color, 3> REDS = {
        Color{0.55f, 0.06f, 0.1f, 1.0f}, Color{0.47f, 0.05f, 0.09f, 1.0f}, Color{0.62f, 0.1f, 0.12f, 1.0f}};
    static const std::array<Color, 2> BROWNS = {Color{0.35f, 0.3f, 0.25f, 1.0f},
                                                Color{0.4f, 0.34f, 0.27f, 1.0f}};
    // The shade follows from the slot, so neighbouring splats differ without a random draw.
    Color shade = _gore() ? REDS[size_t(i) % REDS.size()] : BROWNS[size_t(i) % BROWNS.size()];
    s.node->set_material_override(Mats::glow(shade, 1.0f));
    // Held weakly: once the map is gone the lock yields null and the ground counts as height 0.
    // The caller's height is not kept, so a hit in the air still marks the floor.
    const std::shared_ptr<const MapData> map = _ground.lock();
    const float ground = map ? map->ground_y(pos) : 0.0f;
    // Each slot lies 0.0004 above the one before it, so overlapping splats never share a plane and
    // do not flicker. Slot 10 lies 0.049 above the ground.
    s.node->set_position(Vec3(pos.x, ground + 0.045f + float(i) * 0.0004f, pos.z));
    s.node->set_rotation(Vec3(0.0f, _rng.randf_range(0.0f, plat::TAU), 0.0f));
    s.age = 0.0f;
    // The limit applies before the random factor, so a size of 1 ends between 0.85 and 1.2.
    s.size = std::clamp(size, 0.0f, 100.0f) * _rng.randf_range(0.85f, 1.2f);
    s.active = true;
    // The size at which the growth in on_frame begins.
    s.node->set_scale(Vec3(0.2f * s.size));
    s.node->show();
}

// Retires what is showing but keeps nodes and cursors, so the pools can be used again straight
// away.
void Fx::clear() {
    texts.clear();
    for (Splat& s : _splats) {
        s.active = false;
        s.node->hide();
    }
    for (auto& kind : _emitters)
        for (plat::CpuParticles3D* e : kind) e->set_emitting(false);
    for (Ring& r : _rings) {
        r.active = false;
        r.node->hide();
    }
}

void Fx::on_frame(double delta) {
    float dt = float(delta);
    for (Splat& s : _splats) {
        if (!s.active) continue;
        s.age += dt;
        if (s.age >= SPLAT_LIFE) {
            s.active = false;
            s.node->hide();
            continue;
        }
        float grow = std::min(1.0f, s.age / SPLAT_GROW);
        // Fading here means shrinking: the factor stays at 1 until SPLAT_FADE seconds are left and
        // then falls to 0, while grow brings the scale from a fifth to full size during the first
        // SPLAT_GROW seconds.
        float fade = std::clamp((SPLAT_LIFE - s.age) / SPLAT_FADE, 0.0f, 1.0f);
        s.node->set_scale(Vec3(s.size * (0.2f + 0.8f * grow) * fade));
    }
    for (Ring& r : _rings)
        if (r.active) _step_ring(r, dt);
    // Runs from the back so that an erase shifts only texts already handled; going forwards would
    // skip the one after each erased text. The test reads i before lowering it, which ends the
    // unsigned count correctly and copes with an empty queue.
    for (size_t i = texts.size(); i-- > 0;) {
        FloatText& t = texts[i];
        t.age += dt;
        t.pos.y += TEXT_RISE * dt;
        if (t.age >= t.life) texts.erase(texts.begin() + long(i));
    }
}
