#pragma once

#include <cstddef>

#include <glm/glm.hpp>

#include "platform/math/math.h"

namespace plat {

// One instance as the scene shader reads it: a transform (on top of the node's) and a colour whose alpha
// is the instance's opacity.
struct InstanceData {
    glm::mat4 transform{1.0f};
    Vec4 color{1.0f};
};

// Points the bound vertex array's instance attributes at `buffer`, starting `first` records in.
void bind_instance_attributes(unsigned buffer, size_t first);

} // namespace plat
