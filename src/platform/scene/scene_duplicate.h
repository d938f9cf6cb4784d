#pragma once

#include <memory>

#include "platform/core/node.h"

namespace plat {

// A deep copy of a subtree, detached (no parent, outside any tree): every node with its name, metadata,
// process mode, transform and visibility; meshes, skins and clip libraries shared; material overrides
// and transparency; skeletons with their current pose; players with their clips, times and blends;
// bone attachments; particle emitters with their settings and live particles. References inside the
// subtree (a player's or skinned mesh's chosen skeleton) point at the copies. Afterwards the copy is
// independent of the original.
//
// Each node is copied as the most derived of the platform's node types it is; a type the platform does
// not know (a game's own node class, a skeleton modifier) is copied as that base, and an abstract
// modifier as a plain Node3D.
std::unique_ptr<Node> duplicate_subtree(const Node& root);

} // namespace plat
