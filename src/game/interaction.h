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

// What the interact button can do (see Interaction).
enum class InteractionKind : int {
    NONE,
    PASS,     // throw the carried egg (the drop button)
    HINT,
    EGG,      // steal the enemy egg
    DECOY,    // pop one of its decoys
    REVIVE,   // a fallen team-mate's soul, for a priest
    SHRINE,   // take the shrine's shard
    PICKUP,   // a shard or a class kit on the ground
    RACK,     // take the rack's class
    FORGE,    // carve a rune
    PLACE,    // build a barricade or lay a mine with the carried wood or ore
    CATAPULT, // fire the team's catapult
    LADDER,   // climb a ladder
    BUILD_LADDER,
};

// The one thing a fighter can do with the interact button right now, as the match finds it: the kind,
// the translated prompt, the object acted on (the egg, decoy, soul, shrine, pickup, rack, forge, catapult
// or ladder) and, for BUILD_LADDER, the spot. NONE means nothing to do; a HINT is a prompt that cannot be
// acted on.
struct Interaction {
    using Kind = InteractionKind;

    Kind kind = Kind::NONE;
    std::string label;
    plat::Node3D* target = nullptr;
    LadderSpot spot;

    bool empty() const { return kind == Kind::NONE; }
};
