/*
 * Keeps weak references to a figure's drawn parts, each with its original material, so that
 * temporary looks can be put on and taken off.
 */
#include "art/tracked_parts.h"

#include <algorithm>

void TrackedParts::track(plat::MeshInstance3D* part) {
    // The override is read now, so a part tracked during a flash would keep the flash material as
    // its own.
    if (part) _parts.push_back({part, part->material_override()});
}

void TrackedParts::track_tree(plat::Node* root) {
    if (!root) return;
    if (auto* mi = dynamic_cast<plat::MeshInstance3D*>(root)) track(mi);
    for (plat::Node* c : root->children()) track_tree(c);
}

// Membership is found by climbing parent links, so call this before the parts are detached from
// root. Entries of freed parts are dropped too.
void TrackedParts::untrack_tree(const plat::Node* root) {
    std::erase_if(_parts, [root](const Part& p) {
        const plat::Node* n = p.node.get();
        if (!n) return true;
        for (; n; n = n->parent())
            if (n == root) return true;
        return false;
    });
}

void TrackedParts::wear(std::shared_ptr<const plat::Material> material) {
    for (Part& p : _parts)
        if (plat::MeshInstance3D* mi = p.node.get())
            mi->set_material_override(material ? material : p.material);
}

void TrackedParts::set_transparency(float fade) {
    for (Part& p : _parts)
        if (plat::MeshInstance3D* mi = p.node.get()) mi->set_transparency(fade);
}

std::vector<plat::MeshInstance3D*> TrackedParts::parts() const {
    std::vector<plat::MeshInstance3D*> out;
    for (const Part& p : _parts)
        if (plat::MeshInstance3D* mi = p.node.get()) out.push_back(mi);
    return out;
}

std::shared_ptr<const plat::Material> TrackedParts::own_material(const plat::MeshInstance3D* part) const {
    for (const Part& p : _parts)
        if (p.node.get() == part) return p.material;
    return nullptr;
}
