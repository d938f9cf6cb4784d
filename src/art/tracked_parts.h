#pragma once

#include <memory>
#include <vector>

#include "platform/core/weak.h"
#include "platform/scene/material.h"
#include "platform/scene/mesh_instance_3d.h"

// The drawn parts of a figure that the hit flash whitens and the ghost fade turns see-through; each keeps
// the material it had when it was tracked, to get back after a flash. Parts freed meanwhile are skipped.
class TrackedParts {
public:
    void track(plat::MeshInstance3D* part);
    // Tracks every drawn part in the subtree.
    void track_tree(plat::Node* root);
    // Forgets every part in the subtree.
    void untrack_tree(const plat::Node* root);

    // Every live part wears `material` (the flash), or its own again (null).
    void wear(std::shared_ptr<const plat::Material> material);
    void set_transparency(float fade);
    int size() const { return int(_parts.size()); }
    // The live parts, in tracking order.
    std::vector<plat::MeshInstance3D*> parts() const;
    // The material a live part was tracked with, or null.
    std::shared_ptr<const plat::Material> own_material(const plat::MeshInstance3D* part) const;

private:
    struct Part {
        plat::Weak<plat::MeshInstance3D> node;
        std::shared_ptr<const plat::Material> material;
    };
    std::vector<Part> _parts;
};
