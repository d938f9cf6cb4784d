#pragma once

#include "platform/math/math.h"
#include "platform/physics/broadphase_grid.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace plat {

// A handle to a static body of a PhysicsWorld; it stops naming the body once the body is removed.
struct BodyId {
    uint32_t slot = 0;
    uint32_t generation = 0; // 0: no body
    bool is_valid() const { return generation != 0; }
    bool operator==(const BodyId&) const = default;
};

// An upright cylinder that stands on a body's position: its centre lies center_height above it.
struct CylinderShape {
    float radius = 0.5f;
    float height = 1.0f;
    float center_height = 0.5f;
};

struct RayHit {
    Vec3 position{0.0f};
    // The surface's outward normal; zero when the ray starts inside the box.
    Vec3 normal{0.0f};
    // Where along the ray the hit lies, 0 at `from` and 1 at `to`.
    float fraction = 0.0f;
    BodyId body;
    int box = 0;
};

struct SlideResult {
    Vec3 position{0.0f};
    // The velocity left after sliding: its parts into the surfaces met are taken away.
    Vec3 velocity{0.0f};
    // Surfaces met during the move, and the normal (flat) of the last one.
    int collisions = 0;
    Vec3 normal{0.0f};
};

class PhysicsWorld;

// The boxes around where a mover last stood, kept by the mover from one move to the next: while a move
// stays inside the kept area and the world's boxes stay where they were, the move finds what it may meet
// here instead of asking the broadphase. A move gives the same result with or without one.
class SlideNeighbourhood {
private:
    friend class PhysicsWorld;
    uint64_t _grid = 0; // the broadphase build the items belong to; 0: nothing kept
    Vec2 _lo{0.0f}, _hi{0.0f};
    std::vector<uint32_t> _items; // every placed box whose flat rectangle touches _lo.._hi, ascending
};

// Static bodies made of boxes, on collision layers, and the queries a game needs against them: sliding
// an upright cylinder along them, rays and overlap tests.
//
// - A body has a position and a yaw (a turn about +Y; a yaw of 0 keeps its axes, a positive yaw turns +Z
//   toward +X); its boxes sit at offsets in the body's frame and turn with it.
// - A query with a mask sees exactly the bodies whose layer shares a bit with the mask, so the rule is
//   one-way: a mover is stopped by an obstacle when mover.mask & obstacle.layer is not 0. A layer changed
//   with set_layer counts for the very next query.
// - Results are the same on every run given the same sequence of calls: candidates are visited in the
//   order of bodies, then of their boxes, and equal hits go to the first.
// - Queries reuse the world's buffers, so a slide allocates nothing once they have grown. They are not
//   thread-safe. Adding, removing or moving a body rebuilds the broadphase at the next query.
class PhysicsWorld {
public:
    // Surfaces met and slid along in one move at most.
    static constexpr int MAX_SLIDES = 4;
    // The gap a slide leaves between a body and what stopped it.
    static constexpr float SAFE_MARGIN = 0.001f;
    static constexpr float GRID_CELL = 4.0f;

    BodyId add_static_body(Vec3 position = Vec3(0.0f), float yaw = 0.0f, uint32_t layer = 1);
    void remove_body(BodyId body);
    bool has_body(BodyId body) const;
    int body_count() const { return _body_count; }

    // Adds a box of the given full size centred at `center` in the body's frame; returns its index in
    // the body, or -1 for no body or a size or centre that is negative or not finite.
    int add_box(BodyId body, Vec3 center, Vec3 size);
    int box_count(BodyId body) const;

    void set_transform(BodyId body, Vec3 position, float yaw);
    Vec3 position(BodyId body) const;
    float yaw(BodyId body) const;
    void set_layer(BodyId body, uint32_t layer);
    uint32_t layer(BodyId body) const;

    // Moves an upright cylinder standing at `position` by velocity × delta, sliding along every box of
    // the bodies in `mask`. The vertical part of the motion is applied as it is (there is no gravity and
    // no floor); the horizontal part is swept, so no speed passes through a box. A cylinder that starts
    // inside boxes is first pushed out of them the shortest way. Motion that is not finite is ignored.
    // A mover that moves again and again passes its own neighbourhood to spare the broadphase.
    SlideResult move_and_slide(Vec3 position, const CylinderShape& shape, uint32_t mask, Vec3 velocity,
                               float delta, SlideNeighbourhood* around = nullptr) const;

    // The first box the segment from `from` to `to` meets; a segment starting inside a box meets it at
    // once.
    std::optional<RayHit> intersect_ray(Vec3 from, Vec3 to, uint32_t mask) const;

    // The bodies with a box that holds the point (its surface included), that overlaps the box (centre,
    // full size, yaw) or that overlaps the upright cylinder; boxes that only touch do not overlap. `out`
    // is replaced by the bodies in body order, each once.
    void intersect_point(Vec3 point, uint32_t mask, std::vector<BodyId>& out) const;
    void intersect_box(Vec3 center, Vec3 size, float yaw, uint32_t mask, std::vector<BodyId>& out) const;
    void intersect_cylinder(Vec3 position, const CylinderShape& shape, uint32_t mask,
                            std::vector<BodyId>& out) const;

private:
    // One box as it stands in the world.
    struct Placed {
        uint32_t body;
        uint32_t box;
        Vec3 center;
        Vec3 half;
        float cos_yaw;
        float sin_yaw;
    };
    struct Box {
        Vec3 center;
        Vec3 half;
    };
    struct Body {
        uint32_t generation = 0;
        bool alive = false;
        Vec3 position{0.0f};
        float yaw = 0.0f;
        uint32_t layer = 0;
        std::vector<Box> boxes;
    };

    Body* _get(BodyId id);
    const Body* _get(BodyId id) const;
    void _ensure_grid() const;
    // Fills _candidates with the placed boxes near the flat area whose body is in `mask` and whose
    // height overlaps [y0, y1] (strictly; with `inclusive` touching heights count too).
    void _gather(const Rect2& area, uint32_t mask, float y0, float y1, bool inclusive) const;
    // The same as _gather(area, mask, y0, y1, false), taking the boxes from `around` when it holds the
    // area and refilling it with a wider area when not.
    void _gather_around(const Rect2& area, uint32_t mask, float y0, float y1, SlideNeighbourhood* around) const;
    // Whether `around` holds the square of half size `half` about p and no box at all.
    bool _nothing_around(const SlideNeighbourhood& around, float half, Vec2 p) const;
    void _bodies_of_candidates(std::vector<BodyId>& out) const;

    std::vector<Body> _bodies;
    std::vector<uint32_t> _free_slots;
    int _body_count = 0;

    mutable bool _dirty = true;
    mutable uint64_t _grid_build = 0; // unique over all worlds, so a neighbourhood never mixes two up
    mutable std::vector<Placed> _placed;
    mutable std::vector<Rect2> _rects;
    mutable BroadphaseGrid _grid;
    mutable std::vector<uint32_t> _near;
    mutable std::vector<uint32_t> _candidates;
};

} // namespace plat
