#pragma once

#include "platform/math/math.h"
#include "platform/scene/node_3d.h"

#include <string>

// Where a tinker can lean a ladder against the enemy castle wall: the foot outside and the landing point
// inside. `found` is false when there is no such place.
struct LadderSpot {
    bool found = false;
    plat::Vec3 out{0.0f};
    plat::Vec3 in{0.0f};
};

// The one thing a fighter can do with the interact button right now, as the match finds it: the kind
// ("pass", "hint", "egg", "decoy", "revive", "shrine", "pickup", "rack", "forge", "place", "catapult",
// "ladder", "build_ladder"), the translated prompt, the object acted on (the egg, decoy, soul, shrine,
// pickup, rack, forge, catapult or ladder) and, for "build_ladder", the spot. An empty kind means nothing
// to do; a "hint" is a prompt that cannot be acted on.
struct Interaction {
    std::string kind;
    std::string label;
    plat::Node3D* target = nullptr;
    LadderSpot spot;

    bool empty() const { return kind.empty(); }
};
