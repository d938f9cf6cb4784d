#include "platform/physics/physics_world.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace plat {

namespace {

// Flat vectors in a box's frame: x along the box's x axis, y along its z axis.
Vec2 to_local(Vec2 v, float c, float s) {
    return Vec2(v.x * c - v.y * s, v.x * s + v.y * c);
}

Vec2 to_world(Vec2 v, float c, float s) {
    return Vec2(v.x * c + v.y * s, -v.x * s + v.y * c);
}

struct Contact {
    float dist;  // from the point to the rectangle's outline; negative inside
    Vec2 normal; // outward, from the rectangle toward the point
};

// The point against the rectangle of half size h centred at the origin.
Contact rect_contact(Vec2 p, Vec2 h) {
    Vec2 q(clamp(p.x, -h.x, h.x), clamp(p.y, -h.y, h.y));
    Vec2 d = p - q;
    if (d.x != 0.0f || d.y != 0.0f) {
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        if (len > 0.0f) return {len, d / len};
    }
    float ex = h.x - std::abs(p.x), ey = h.y - std::abs(p.y);
    if (ex <= ey) return {-ex, Vec2(p.x >= 0.0f ? 1.0f : -1.0f, 0.0f)};
    return {-ey, Vec2(0.0f, p.y >= 0.0f ? 1.0f : -1.0f)};
}

// The part of the segment p + m t, t in [t0, t1], inside the box of half size h centred at the origin,
// clipped slab by slab; the faces belong to the box when `closed`. False when nothing is left; otherwise
// t0 and t1 are narrowed to it and `entry` is the outward normal of the face the segment enters by at t0
// (left as it was when the segment starts inside).
template <typename V> bool clip_to_slabs(V p, V m, V h, bool closed, float& t0, float& t1, V& entry) {
    for (int i = 0; i < V::length(); ++i) {
        if (m[i] == 0.0f) {
            const bool inside = closed ? std::abs(p[i]) <= h[i] : std::abs(p[i]) < h[i];
            if (!inside) return false;
            continue;
        }
        float ta = (-h[i] - p[i]) / m[i];
        float tb = (h[i] - p[i]) / m[i];
        float side = -1.0f; // entering through the negative face
        if (ta > tb) {
            std::swap(ta, tb);
            side = 1.0f;
        }
        if (ta > t0) {
            t0 = ta;
            entry = V(0.0f);
            entry[i] = side;
        }
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

// A circle of radius r at p moving by m against the rectangle of half size h centred at the origin,
// that is the point p against the rectangle grown by r with rounded corners. True with the fraction of
// m at first contact and the contact normal; a circle that already overlaps is hit at 0 only when it
// moves further in.
bool sweep_circle(Vec2 p, Vec2 m, float r, Vec2 h, float& t_out, Vec2& n_out) {
    if (m.x == 0.0f && m.y == 0.0f) return false;
    Contact start = rect_contact(p, h);
    if (start.dist < r) {
        if (glm::dot(m, start.normal) >= 0.0f) return false;
        t_out = 0.0f;
        n_out = start.normal;
        return true;
    }
    float t0 = -std::numeric_limits<float>::infinity();
    float t1 = std::numeric_limits<float>::infinity();
    Vec2 face(0.0f);
    if (!clip_to_slabs(p, m, h + Vec2(r), false, t0, t1, face)) return false;
    if (t1 < 0.0f || t0 > 1.0f) return false;
    float te = std::max(t0, 0.0f);
    Vec2 q = p + m * te;
    if (std::abs(q.x) > h.x && std::abs(q.y) > h.y) {
        Vec2 corner(q.x > 0.0f ? h.x : -h.x, q.y > 0.0f ? h.y : -h.y);
        Vec2 o = p - corner;
        float a = glm::dot(m, m), b = glm::dot(o, m), c = glm::dot(o, o) - r * r;
        if (b >= 0.0f) return false;
        float disc = b * b - a * c;
        if (disc < 0.0f) return false;
        float t = (-b - std::sqrt(disc)) / a;
        if (t > 1.0f) return false;
        t = std::max(t, 0.0f);
        Vec2 n = safe_normalized(o + m * t);
        if (n == Vec2(0.0f)) n = safe_normalized(-m);
        t_out = t;
        n_out = n;
        return true;
    }
    t_out = te;
    n_out = face;
    return true;
}

// How far past a move's reach a neighbourhood reaches: a fighter walks about a tenth of it a tick, so one
// broadphase query serves a dozen moves.
constexpr float NEIGHBOURHOOD_MARGIN = 1.0f;

// Numbers broadphase builds over all worlds; 0 stays free for "none".
std::atomic<uint64_t> g_grid_builds{0};

// Whether the flat area from outer_lo to outer_hi holds the one from lo to hi.
bool holds(Vec2 outer_lo, Vec2 outer_hi, Vec2 lo, Vec2 hi) {
    return outer_lo.x <= lo.x && outer_lo.y <= lo.y && outer_hi.x >= hi.x && outer_hi.y >= hi.y;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Bodies

PhysicsWorld::Body* PhysicsWorld::_get(BodyId id) {
    if (!id.is_valid() || id.slot >= _bodies.size()) return nullptr;
    Body& b = _bodies[id.slot];
    return b.alive && b.generation == id.generation ? &b : nullptr;
}

const PhysicsWorld::Body* PhysicsWorld::_get(BodyId id) const {
    return const_cast<PhysicsWorld*>(this)->_get(id);
}

BodyId PhysicsWorld::add_static_body(Vec3 position, float yaw, uint32_t layer) {
    uint32_t slot;
    if (!_free_slots.empty()) {
        slot = _free_slots.back();
        _free_slots.pop_back();
    } else {
        slot = static_cast<uint32_t>(_bodies.size());
        _bodies.emplace_back();
    }
    Body& b = _bodies[slot];
    b.alive = true;
    if (++b.generation == 0) b.generation = 1;
    b.position = is_finite(position) ? position : Vec3(0.0f);
    b.yaw = std::isfinite(yaw) ? yaw : 0.0f;
    b.layer = layer;
    b.boxes.clear();
    ++_body_count;
    _dirty = true;
    return BodyId{slot, b.generation};
}

void PhysicsWorld::remove_body(BodyId id) {
    Body* b = _get(id);
    if (!b) return;
    b->alive = false;
    b->boxes.clear();
    _free_slots.push_back(id.slot);
    --_body_count;
    _dirty = true;
}

bool PhysicsWorld::has_body(BodyId id) const {
    return _get(id) != nullptr;
}

int PhysicsWorld::add_box(BodyId id, Vec3 center, Vec3 size) {
    Body* b = _get(id);
    if (!b || !is_finite(center) || !is_finite(size) || size.x < 0.0f || size.y < 0.0f || size.z < 0.0f)
        return -1;
    b->boxes.push_back(Box{center, size * 0.5f});
    _dirty = true;
    return static_cast<int>(b->boxes.size()) - 1;
}

int PhysicsWorld::box_count(BodyId id) const {
    const Body* b = _get(id);
    return b ? static_cast<int>(b->boxes.size()) : 0;
}

void PhysicsWorld::set_transform(BodyId id, Vec3 position, float yaw) {
    Body* b = _get(id);
    if (!b || !is_finite(position) || !std::isfinite(yaw)) return;
    b->position = position;
    b->yaw = yaw;
    _dirty = true;
}

Vec3 PhysicsWorld::position(BodyId id) const {
    const Body* b = _get(id);
    return b ? b->position : Vec3(0.0f);
}

float PhysicsWorld::yaw(BodyId id) const {
    const Body* b = _get(id);
    return b ? b->yaw : 0.0f;
}

void PhysicsWorld::set_layer(BodyId id, uint32_t layer) {
    if (Body* b = _get(id)) b->layer = layer;
}

uint32_t PhysicsWorld::layer(BodyId id) const {
    const Body* b = _get(id);
    return b ? b->layer : 0u;
}

// ---------------------------------------------------------------------------------------------------------
// Broadphase

void PhysicsWorld::_ensure_grid() const {
    if (!_dirty) return;
    _placed.clear();
    _rects.clear();
    for (uint32_t slot = 0; slot < _bodies.size(); ++slot) {
        const Body& b = _bodies[slot];
        if (!b.alive) continue;
        float c = std::cos(b.yaw), s = std::sin(b.yaw);
        for (uint32_t i = 0; i < b.boxes.size(); ++i) {
            const Box& box = b.boxes[i];
            Vec2 off = to_world(Vec2(box.center.x, box.center.z), c, s);
            Vec3 center(b.position.x + off.x, b.position.y + box.center.y, b.position.z + off.y);
            _placed.push_back(Placed{slot, i, center, box.half, c, s});
            Vec2 extent(std::abs(c) * box.half.x + std::abs(s) * box.half.z,
                        std::abs(s) * box.half.x + std::abs(c) * box.half.z);
            _rects.push_back(Rect2{Vec2(center.x, center.z) - extent, extent * 2.0f});
        }
    }
    _grid.build(_rects, GRID_CELL);
    _grid_build = ++g_grid_builds;
    _dirty = false;
}

void PhysicsWorld::_gather(const Rect2& area, uint32_t mask, float y0, float y1, bool inclusive) const {
    _candidates.clear();
    if (mask == 0) return;
    _ensure_grid();
    _grid.query(area, _near);
    for (uint32_t i : _near) {
        const Placed& p = _placed[i];
        if ((_bodies[p.body].layer & mask) == 0) continue;
        float lo = p.center.y - p.half.y, hi = p.center.y + p.half.y;
        bool overlaps = inclusive ? (lo <= y1 && hi >= y0) : (lo < y1 && hi > y0);
        if (overlaps) _candidates.push_back(i);
    }
}

void PhysicsWorld::_gather_around(const Rect2& area, uint32_t mask, float y0, float y1,
                                  SlideNeighbourhood* around) const {
    _candidates.clear();
    if (mask == 0) return;
    _ensure_grid();
    if (!around) {
        _gather(area, mask, y0, y1, false);
        return;
    }
    const Vec2 lo = area.position, hi = area.end();
    if (around->_grid != _grid_build || !holds(around->_lo, around->_hi, lo, hi)) {
        Rect2 wide{area.position - Vec2(NEIGHBOURHOOD_MARGIN), area.size + Vec2(2.0f * NEIGHBOURHOOD_MARGIN)};
        if (!is_finite(wide.position) || !is_finite(wide.end())) {
            _gather(area, mask, y0, y1, false);
            return;
        }
        // The grid finds exactly the boxes touching the wide area, so those touching any area inside it
        // are among them, in the same order.
        _grid.query(wide, around->_items);
        around->_lo = wide.position;
        around->_hi = wide.end();
        around->_grid = _grid_build;
    }
    for (uint32_t i : around->_items) {
        if (!BroadphaseGrid::touches(_rects[i], lo, hi)) continue;
        const Placed& p = _placed[i];
        if ((_bodies[p.body].layer & mask) == 0) continue;
        float box_lo = p.center.y - p.half.y, box_hi = p.center.y + p.half.y;
        if (box_lo < y1 && box_hi > y0) _candidates.push_back(i);
    }
}

bool PhysicsWorld::_nothing_around(const SlideNeighbourhood& around, float half, Vec2 p) const {
    if (_dirty || around._grid != _grid_build || !around._items.empty()) return false;
    Rect2 area{p - Vec2(half), Vec2(half * 2.0f)};
    return holds(around._lo, around._hi, area.position, area.end());
}

void PhysicsWorld::_bodies_of_candidates(std::vector<BodyId>& out) const {
    // Candidates come in body order, so each body's boxes are next to each other.
    for (uint32_t i : _candidates) {
        uint32_t slot = _placed[i].body;
        if (!out.empty() && out.back().slot == slot) continue;
        out.push_back(BodyId{slot, _bodies[slot].generation});
    }
}

// ---------------------------------------------------------------------------------------------------------
// Sliding

SlideResult PhysicsWorld::move_and_slide(Vec3 position, const CylinderShape& shape, uint32_t mask,
                                         Vec3 velocity, float delta, SlideNeighbourhood* around) const {
    SlideResult result;
    result.position = position;
    result.velocity = velocity;
    if (!is_finite(position) || !is_finite(velocity) || !std::isfinite(delta)) return result;
    Vec3 motion = velocity * delta;
    if (!is_finite(motion)) return result;

    float r = std::isfinite(shape.radius) ? std::max(shape.radius, 0.0f) : 0.0f;
    float y = position.y + motion.y;
    float y0 = y + shape.center_height - shape.height * 0.5f;
    float y1 = y0 + shape.height;
    Vec2 p(position.x, position.z);
    Vec2 m(motion.x, motion.z);
    Vec2 v(velocity.x, velocity.z);
    float len = std::sqrt(m.x * m.x + m.y * m.y);
    // Slides only shorten the motion; each contact adds at most the margin.
    const float reach = len + r + float(MAX_SLIDES + 1) * SAFE_MARGIN;

    // Out of whatever the cylinder starts in, the shortest way, a few times over for boxes side by side.
    // Until something pushes it, one gather over the sweep's area serves the sweep too.
    const float near = r + 2.0f * SAFE_MARGIN;
    if (around && _nothing_around(*around, near, p) && (len == 0.0f || _nothing_around(*around, reach, p))) {
        // Most moves of a match: nothing to push out of or slide along, as the sweep below would find.
        if (glm::dot(m, m) > 1e-12f) p += m;
        result.position = Vec3(p.x, y, p.y);
        return result;
    }
    bool swept_area_gathered = false;
    for (int pass = 0; pass < MAX_SLIDES; ++pass) {
        Rect2 push_area{p - Vec2(near), Vec2(near * 2.0f)};
        Rect2 sweep_area{p - Vec2(reach), Vec2(reach * 2.0f)};
        const Vec2 push_lo = push_area.position, push_hi = push_area.end();
        const bool shared =
            pass == 0 && len > 0.0f && holds(sweep_area.position, sweep_area.end(), push_lo, push_hi);
        _gather_around(shared ? sweep_area : push_area, mask, y0, y1, around);
        bool moved = false;
        for (uint32_t i : _candidates) {
            if (shared && !BroadphaseGrid::touches(_rects[i], push_lo, push_hi)) continue;
            const Placed& b = _placed[i];
            Vec2 local = to_local(p - Vec2(b.center.x, b.center.z), b.cos_yaw, b.sin_yaw);
            Contact c = rect_contact(local, Vec2(b.half.x, b.half.z));
            if (c.dist >= r) continue;
            p += to_world(c.normal, b.cos_yaw, b.sin_yaw) * (r + SAFE_MARGIN - c.dist);
            moved = true;
        }
        if (!moved) {
            swept_area_gathered = shared;
            break;
        }
    }

    if (len > 0.0f) {
        if (!swept_area_gathered)
            _gather_around(Rect2{p - Vec2(reach), Vec2(reach * 2.0f)}, mask, y0, y1, around);
        Vec2 normals[MAX_SLIDES];
        for (int step = 0; step < MAX_SLIDES; ++step) {
            if (glm::dot(m, m) <= 1e-12f) break;
            float best = 2.0f;
            Vec2 best_normal(0.0f);
            for (uint32_t i : _candidates) {
                const Placed& b = _placed[i];
                Vec2 lp = to_local(p - Vec2(b.center.x, b.center.z), b.cos_yaw, b.sin_yaw);
                Vec2 lm = to_local(m, b.cos_yaw, b.sin_yaw);
                float t;
                Vec2 n;
                if (sweep_circle(lp, lm, r, Vec2(b.half.x, b.half.z), t, n) && t < best) {
                    best = t;
                    best_normal = to_world(n, b.cos_yaw, b.sin_yaw);
                }
            }
            if (best > 1.0f) {
                p += m;
                m = Vec2(0.0f);
                break;
            }
            Vec2 n = best_normal;
            p += m * best + n * SAFE_MARGIN;
            m *= 1.0f - best;
            m -= n * glm::dot(m, n);
            float into = glm::dot(v, n);
            if (into < 0.0f) v -= n * into;
            // Sliding along this surface back into an earlier one: wedged in a corner.
            for (int k = 0; k < step; ++k)
                if (glm::dot(m, normals[k]) < -1e-6f) m = Vec2(0.0f);
            normals[step] = n;
            ++result.collisions;
            result.normal = Vec3(n.x, 0.0f, n.y);
        }
    }
    result.position = Vec3(p.x, y, p.y);
    result.velocity = Vec3(v.x, velocity.y, v.y);
    return result;
}

// ---------------------------------------------------------------------------------------------------------
// Queries

std::optional<RayHit> PhysicsWorld::intersect_ray(Vec3 from, Vec3 to, uint32_t mask) const {
    if (!is_finite(from) || !is_finite(to)) return std::nullopt;
    Vec2 lo(std::min(from.x, to.x), std::min(from.z, to.z));
    Vec2 hi(std::max(from.x, to.x), std::max(from.z, to.z));
    _gather(Rect2{lo, hi - lo}, mask, std::min(from.y, to.y), std::max(from.y, to.y), true);
    Vec3 d = to - from;
    std::optional<RayHit> best;
    for (uint32_t i : _candidates) {
        const Placed& b = _placed[i];
        Vec2 o2 = to_local(Vec2(from.x - b.center.x, from.z - b.center.z), b.cos_yaw, b.sin_yaw);
        Vec2 d2 = to_local(Vec2(d.x, d.z), b.cos_yaw, b.sin_yaw);
        Vec3 o(o2.x, from.y - b.center.y, o2.y);
        Vec3 dir(d2.x, d.y, d2.y);
        float t0 = 0.0f, t1 = 1.0f;
        Vec3 normal(0.0f);
        if (!clip_to_slabs(o, dir, b.half, true, t0, t1, normal)) continue;
        if (best && t0 >= best->fraction) continue;
        Vec2 n2 = to_world(Vec2(normal.x, normal.z), b.cos_yaw, b.sin_yaw);
        best = RayHit{from + d * t0, Vec3(n2.x, normal.y, n2.y), t0,
                      BodyId{b.body, _bodies[b.body].generation}, static_cast<int>(b.box)};
    }
    return best;
}

void PhysicsWorld::intersect_point(Vec3 point, uint32_t mask, std::vector<BodyId>& out) const {
    out.clear();
    if (!is_finite(point)) return;
    _gather(Rect2{Vec2(point.x, point.z), Vec2(0.0f)}, mask, point.y, point.y, true);
    auto inside = [&](uint32_t i) {
        const Placed& b = _placed[i];
        Vec2 l = to_local(Vec2(point.x - b.center.x, point.z - b.center.z), b.cos_yaw, b.sin_yaw);
        return std::abs(l.x) <= b.half.x && std::abs(l.y) <= b.half.z;
    };
    std::erase_if(_candidates, [&](uint32_t i) { return !inside(i); });
    _bodies_of_candidates(out);
}

void PhysicsWorld::intersect_box(Vec3 center, Vec3 size, float yaw, uint32_t mask,
                                 std::vector<BodyId>& out) const {
    out.clear();
    if (!is_finite(center) || !is_finite(size) || !std::isfinite(yaw)) return;
    Vec3 half = glm::abs(size) * 0.5f;
    float c = std::cos(yaw), s = std::sin(yaw);
    Vec2 extent(std::abs(c) * half.x + std::abs(s) * half.z, std::abs(s) * half.x + std::abs(c) * half.z);
    Vec2 flat_center(center.x, center.z);
    _gather(Rect2{flat_center - extent, extent * 2.0f}, mask, center.y - half.y, center.y + half.y, false);
    // Separating axes of two turned rectangles: the two axes of each.
    Vec2 qa[2] = {Vec2(c, -s), Vec2(s, c)};
    auto overlaps = [&](uint32_t i) {
        const Placed& b = _placed[i];
        Vec2 ba[2] = {Vec2(b.cos_yaw, -b.sin_yaw), Vec2(b.sin_yaw, b.cos_yaw)};
        Vec2 between = Vec2(b.center.x, b.center.z) - flat_center;
        const Vec2 axes[4] = {qa[0], qa[1], ba[0], ba[1]};
        for (const Vec2& u : axes) {
            float rq = half.x * std::abs(glm::dot(u, qa[0])) + half.z * std::abs(glm::dot(u, qa[1]));
            float rb = b.half.x * std::abs(glm::dot(u, ba[0])) + b.half.z * std::abs(glm::dot(u, ba[1]));
            if (std::abs(glm::dot(u, between)) >= rq + rb) return false;
        }
        return true;
    };
    std::erase_if(_candidates, [&](uint32_t i) { return !overlaps(i); });
    _bodies_of_candidates(out);
}

void PhysicsWorld::intersect_cylinder(Vec3 position, const CylinderShape& shape, uint32_t mask,
                                      std::vector<BodyId>& out) const {
    out.clear();
    if (!is_finite(position) || !std::isfinite(shape.radius)) return;
    float r = std::max(shape.radius, 0.0f);
    float y0 = position.y + shape.center_height - shape.height * 0.5f;
    Vec2 p(position.x, position.z);
    _gather(Rect2{p - Vec2(r), Vec2(r * 2.0f)}, mask, y0, y0 + shape.height, false);
    auto overlaps = [&](uint32_t i) {
        const Placed& b = _placed[i];
        Vec2 l = to_local(p - Vec2(b.center.x, b.center.z), b.cos_yaw, b.sin_yaw);
        return rect_contact(l, Vec2(b.half.x, b.half.z)).dist < r;
    };
    std::erase_if(_candidates, [&](uint32_t i) { return !overlaps(i); });
    _bodies_of_candidates(out);
}

} // namespace plat
