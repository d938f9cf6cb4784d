#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/rng.h"
#include "platform/math/math.h"
#include "platform/scene/cpu_particles_3d.h"
#include "platform/scene/mesh.h"
#include "platform/scene/mesh_instance_3d.h"
#include "platform/scene/node_3d.h"
#include "platform/scene/standard_material.h"
#include "services/service.h"

class MapData;

// The short visual effects of the 3D world: particle bursts of ten kinds, expanding rings, ground splats
// and floating texts. Everything comes from pools built once, used in rotation, so showing an effect
// creates and frees nothing; the oldest effect of a pool is taken over when it is full. On a LAN host each
// operation is also captured for the clients, who replay it by calling the same operation. Pauses with
// the game: while paused every effect stands still.
class Fx : public Service<Fx>, public plat::Node3D {
public:
    enum class Kind { BURST, PUFF, FIRE, FROST, HEAL, MAGIC, CONFETTI, BLOOD, SMOKE, SPLASH };
    static constexpr int KIND_COUNT = 10;

    struct KindDef {
        const char* name;
        int particles;
        float life;
        float size;
        float speed;
        bool additive;
        float gravity;
        bool growing;
    };
    static const std::array<KindDef, KIND_COUNT> KINDS;

    // A rising text that WorldOverlay draws.
    struct FloatText {
        plat::Vec3 pos{0.0f};
        std::string text;
        plat::Color color{1.0f, 1.0f, 1.0f, 1.0f};
        float size = 1.0f;
        float age = 0.0f;
        float life = TEXT_LIFE;
    };

    static constexpr int POOL = 6;
    static constexpr int RING_POOL = 8;
    static constexpr int SPLAT_POOL = 48;
    static constexpr int SPLAT_SHAPES = 4;
    static constexpr float SPLAT_LIFE = 22.0f;
    static constexpr float SPLAT_GROW = 0.12f;
    static constexpr float SPLAT_FADE = 3.0f;
    static constexpr size_t MAX_TEXTS = 40;
    static constexpr float TEXT_LIFE = 0.9f;
    static constexpr float TEXT_RISE = 1.4f;
    // A text received from a host is cut here.
    static constexpr size_t MAX_TEXT_BYTES = 96;
    static constexpr float HIT_SPLAT_CHANCE = 0.35f;

    // Builds every pool under the child "FxRoot" from the geometry and material kits.
    Fx();

    // The floating texts, oldest first.
    std::deque<FloatText> texts;

    void burst(plat::Vec3 pos, plat::Color color, int amount = 8, float speed = 4.0f,
               plat::Vec3 dir = plat::Vec3(0.0f));
    void puff(plat::Vec3 pos, plat::Color color = plat::Color{0.85f, 0.8f, 0.7f, 0.7f});
    void splash(plat::Vec3 pos);
    void fire(plat::Vec3 pos);
    void frost(plat::Vec3 pos);
    void heal(plat::Vec3 pos, plat::Color color = plat::Color{0.6f, 1.0f, 0.55f, 1.0f});
    void magic(plat::Vec3 pos, plat::Color color);
    void confetti(plat::Vec3 pos);
    // Sparks along dir, now and then a splat near pos, and blood (or, without gore, sparkles in the team
    // colour); one effect for the clients, who draw its parts themselves.
    void hit(plat::Vec3 pos, plat::Color team_color, plat::Vec3 dir = plat::Vec3(0.0f));
    // Fire, smoke, sparks and a ring of the radius; one effect for the clients.
    void explosion(plat::Vec3 pos, float radius);
    void ring(plat::Vec3 pos, float radius, plat::Color color, float duration = 0.45f);
    // `msg` is shown as given: callers translate it first.
    void text(plat::Vec3 pos, std::string_view msg, plat::Color color = plat::Color{1.0f, 1.0f, 1.0f, 1.0f},
              float size = 1.0f);
    void splat(plat::Vec3 pos, float size = 1.0f);
    // The map whose ground splats lie on: the running match's. Held weakly, so once that match is gone
    // splats lie at height 0 again instead of on a map nobody plays.
    void set_ground(std::weak_ptr<const MapData> map) { _ground = std::move(map); }
    // Hides and drops everything; never sent to clients.
    void clear();

    void on_frame(double delta) override;

    // For the random parts (splat chance, sizes, angles).
    plat::Rng& rng() { return _rng; }

    plat::Node3D* root() const { return _root; }
    plat::CpuParticles3D& emitter(Kind kind, int index) const {
        return *_emitters[size_t(kind)][size_t(index)];
    }
    plat::MeshInstance3D& ring_node(int index) const { return *_rings[size_t(index)].node; }
    plat::MeshInstance3D& splat_node(int index) const { return *_splats[size_t(index)].node; }
    float splat_age(int index) const { return _splats[size_t(index)].age; }

private:
    struct Ring {
        plat::MeshInstance3D* node = nullptr;
        std::shared_ptr<plat::StandardMaterial> material;
        plat::Color color{};
        float radius = 0.0f;
        float duration = 0.0f;
        float age = 0.0f;
        bool active = false;
    };
    struct Splat {
        plat::MeshInstance3D* node = nullptr;
        float age = 0.0f;
        float size = 1.0f;
        bool active = false;
    };

    // Whether the operation's event is sent: on the host of a running LAN match.
    static void _capture(plat::Array event);
    void _emit(Kind kind, plat::Vec3 pos, plat::Color color, plat::Vec3 dir, float spread_deg = 0.0f);
    void _ring(plat::Vec3 pos, float radius, plat::Color color, float duration);
    void _splat(plat::Vec3 pos, float size);
    void _step_ring(Ring& r, float dt);
    static bool _gore();
    static std::shared_ptr<plat::Mesh> _splat_shape(int variant);

    plat::Node3D* _root = nullptr;
    std::array<std::vector<plat::CpuParticles3D*>, KIND_COUNT> _emitters;
    std::array<int, KIND_COUNT> _cursor{};
    std::vector<Ring> _rings;
    int _ring_cursor = 0;
    std::vector<Splat> _splats;
    int _splat_cursor = 0;
    plat::Rng _rng;
    std::weak_ptr<const MapData> _ground;
};
