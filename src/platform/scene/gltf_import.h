#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/scene/node_3d.h"

namespace plat {

// Reads glTF 2.0 scenes (.glb, or .gltf with its .bin and images beside it) into nodes:
// - the scene's nodes as Node3Ds with their names and transforms, under one root named after the scene
//   (else the file);
// - meshes (shared by the nodes that use them) with their triangles turned from glTF's counter-clockwise
//   front faces to our clockwise ones, and their materials as StandardMaterials;
// - each skin's joint hierarchy as a Skeleton3D with named bones (rest = the joint's transform), in
//   place of the node the skin names as its skeleton root when that node holds only the skeleton, else
//   as a new node "Skeleton3D" (or the skin's name) where the joints hang; skinned meshes as
//   SkinnedMeshInstance3Ds directly under their skeleton; other nodes hanging from a joint as
//   BoneAttachment3Ds on that bone;
// - animations of joints as clips in the library of an AnimationPlayer named "AnimationPlayer", the
//   last child of the root (only when the file has animations).
// Files are untrusted: sizes, counts, indices, joints and references are checked before use, outside
// files are only read from the file's own folder, and a broken file gives nothing (with the reason).
class GltfImport {
public:
    static constexpr size_t MAX_FILE_BYTES = size_t(64) << 20;

    static std::unique_ptr<Node3D> load(const std::string& path, std::string* error = nullptr);
    // `name` names the root when the scene has no name; outside files are looked up in `base_dir`.
    static std::unique_ptr<Node3D> load_from_memory(std::span<const uint8_t> bytes,
                                                    const std::string& base_dir, const std::string& name,
                                                    std::string* error = nullptr);

    // A new copy of the scene at `path`: imported on first use and kept (a failure too), then copied
    // with duplicate_subtree, so meshes, skins and clips are shared. Null when it cannot be loaded.
    static std::unique_ptr<Node3D> instantiate(const std::string& path);
    static void clear_cache();
};

} // namespace plat
