#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene/node_3d.h"

namespace plat {

// Writes a Node3D tree as a glTF 2.0 scene that GltfImport reads back the same: the root becomes the
// scene (its name; its own transform is not written) and every node below it a glTF node with its
// name and transform. Meshes (with their drawn materials as glTF materials, textures embedded as PNG,
// triangles turned to glTF's counter-clockwise front faces), skeletons (the node holds the root bones;
// bones are joint nodes at their rest; each skinned mesh under a skeleton gets a skin), bone
// attachments (under their bone's joint) and the clips of every AnimationPlayer (on the bones of the
// skeleton it poses) are written. Settings glTF has no words for (loop mode, clip length, shading
// model, vertex colour use, rim, grow, additive blending, front culling) travel in "extras". Skeleton
// modifiers, particle emitters and multi-mesh instances are not written; cameras, lights and plain
// nodes become plain nodes.
class GltfExport {
public:
    // .glb (binary) or anything else as .gltf (JSON with the buffers embedded); written atomically.
    static bool save(const Node3D& root, const std::string& path, std::string* error = nullptr);
    static std::optional<std::vector<uint8_t>> encode(const Node3D& root, bool binary,
                                                      std::string* error = nullptr);
};

} // namespace plat
