#pragma once

#include <string>
#include <vector>

#include "platform/math/math.h"

namespace plat {

// How a skinned mesh binds to a skeleton: the vertices' joint numbers index `binds`, and each bind names
// its bone and the inverse of the bone's global pose at bind time. Shared as std::shared_ptr<const Skin>.
struct Skin {
    struct Bind {
        std::string bone;
        Transform3D inverse_bind;
    };
    std::vector<Bind> binds;
};

} // namespace plat
