#pragma once

#include <array>

#include <glm/glm.hpp>

#include "platform/math/math.h"

namespace plat {

// The six planes of a view volume, taken from a projection · view matrix (OpenGL clip space), for
// culling boxes that lie wholly outside it.
class Frustum {
public:
    explicit Frustum(const glm::mat4& clip_from_world);
    // False only when the box is certainly outside (a box near a corner may pass).
    bool intersects(const AABB& box) const;
    // True when the whole box is inside.
    bool contains(const AABB& box) const;

private:
    std::array<Vec4, 6> _planes;
};

} // namespace plat
