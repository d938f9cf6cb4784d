/*
 * Maps points, directions and rectangles between 2D coordinate spaces, and chains or inverts such
 * mappings. A result column is the image of a unit axis, so chaining runs the right-hand
 * transform's columns through the left-hand one.
 */
#pragma once

#include <cmath>

#include "platform/math/math.h"

namespace plat {

// A 2D affine transform: columns x and y are the axes, origin the translation. y grows downwards.
struct Transform2D {
    Vec2 x{1.0f, 0.0f};
    Vec2 y{0.0f, 1.0f};
    Vec2 origin{0.0f};

    // translate(position) · translate(pivot) · rotate · scale · translate(−pivot)
    static Transform2D make(Vec2 position, float rotation, Vec2 scale, Vec2 pivot) {
        float c = std::cos(rotation), s = std::sin(rotation);
        Transform2D t;
        t.x = Vec2(c, s) * scale.x;
        t.y = Vec2(-s, c) * scale.y;
        // Keeps the pivot in place under rotation and scale: with scale 2, pivot (10, 0) and
        // position 0, the origin is 10 - 20 = -10, so x = 10 maps to 20 - 10 = 10.
        t.origin = position + pivot - (t.x * pivot.x + t.y * pivot.y);
        return t;
    }
    Vec2 xform(Vec2 p) const { return x * p.x + y * p.y + origin; }
    Vec2 basis_xform(Vec2 v) const { return x * v.x + y * v.y; }
    Transform2D operator*(const Transform2D& o) const {
        // a * b applies b first, then a.
        Transform2D t;
        t.x = basis_xform(o.x);
        t.y = basis_xform(o.y);
        t.origin = xform(o.origin);
        return t;
    }
    Transform2D affine_inverse() const {
        float det = x.x * y.y - y.x * x.y;
        // A flattened transform, such as one with a scale of 0, has no inverse; the result then
        // maps every point to (0, 0) instead of dividing by zero.
        float inv = det != 0.0f ? 1.0f / det : 0.0f;
        Transform2D t;
        t.x = Vec2(y.y, -x.y) * inv;
        t.y = Vec2(-y.x, x.x) * inv;
        t.origin = -(t.x * origin.x + t.y * origin.y);
        return t;
    }
    bool is_axis_aligned() const { return x.y == 0.0f && y.x == 0.0f; }
    // The axis-aligned box around a transformed rectangle.
    Rect2 xform_rect(const Rect2& r) const {
        // Under rotation any corner can be the outermost, so all four are mapped.
        Vec2 a = xform(r.position), b = xform(r.position + Vec2(r.size.x, 0)),
             c = xform(r.position + Vec2(0, r.size.y)), d = xform(r.end());
        Vec2 lo = glm::min(glm::min(a, b), glm::min(c, d)), hi = glm::max(glm::max(a, b), glm::max(c, d));
        return Rect2{lo, hi - lo};
    }
};

} // namespace plat
