#pragma once

#include "platform/scene/node_3d.h"

namespace plat {

class Skeleton3D;

// A child of a skeleton that may overwrite bone poses after every animation player has posed the
// skeleton and before bone attachments and skinning read them (see Skeleton3D).
class SkeletonModifier3D : public Node3D {
public:
    SkeletonModifier3D() = default;
    explicit SkeletonModifier3D(std::string name) : Node3D(std::move(name)) {}

    bool is_active() const { return _active; }
    void set_active(bool active) { _active = active; }
    // The parent skeleton, or null.
    Skeleton3D* skeleton() const;

    // The modifier pass, called by the skeleton while active.
    virtual void process_modification() = 0;

private:
    bool _active = true;
};

} // namespace plat
