/*
 * Six inward-facing planes are read off a clip matrix, and a box is tested against them by one
 * corner each: the farthest along the normal to rule out overlap, the nearest to prove
 * containment.
 */
#include "platform/render/frustum.h"

namespace plat {

Frustum::Frustum(const glm::mat4& m) {
    const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // A clip-space point is inside when -w <= x <= w, and likewise for y and z. With an identity
    // matrix, row3 - row0 is (-1, 0, 0, 1), so x = 2 gives -1: outside.
    _planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
}

bool Frustum::intersects(const AABB& box) const {
    const Vec3 lo = box.position;
    const Vec3 hi = box.position + box.size;
    for (const Vec4& p : _planes) {
        // The corner farthest along the plane's normal.
        const Vec3 far(p.x >= 0 ? hi.x : lo.x, p.y >= 0 ? hi.y : lo.y, p.z >= 0 ? hi.z : lo.z);
        if (p.x * far.x + p.y * far.y + p.z * far.z + p.w < 0.0f) return false;
    }
    return true;
}

bool Frustum::contains(const AABB& box) const {
    const Vec3 lo = box.position;
    const Vec3 hi = box.position + box.size;
    for (const Vec4& p : _planes) {
        // The corner nearest against the plane's normal.
        const Vec3 near(p.x >= 0 ? lo.x : hi.x, p.y >= 0 ? lo.y : hi.y, p.z >= 0 ? lo.z : hi.z);
        if (p.x * near.x + p.y * near.y + p.z * near.z + p.w < 0.0f) return false;
    }
    return true;
}

} // namespace plat
