#pragma once

#include <vector>

#include "platform/core/node.h"

namespace plat {

class Camera3D;
class DirectionalLight3D;
class Environment;
class MeshInstance3D;
class MultiMeshInstance3D;
class Viewport3D;

// What one 3D world holds for drawing, gathered by walking a subtree in tree order. The main world is
// the whole scene tree; each Viewport3D holds a world of its own below it, which the walk around it does
// not enter. Only visible nodes are drawn or light; cameras count even when hidden.
struct World3D {
    // The current camera (the latest made current), else the first camera; null when there is none.
    Camera3D* camera = nullptr;
    // From the first WorldEnvironment that has one; null when none does (the renderer's defaults).
    const Environment* environment = nullptr;
    std::vector<DirectionalLight3D*> lights;
    // Visible instances that have a mesh (multi-meshes also need instances).
    std::vector<MeshInstance3D*> meshes;
    std::vector<MultiMeshInstance3D*> multi_meshes;
    // Nested viewports, each to be drawn as a world of its own.
    std::vector<Viewport3D*> viewports;

    // The world of `root`: the nodes below it, and the root itself unless it is a Viewport3D (whose world
    // lies below it).
    static World3D gather(Node& root);
};

} // namespace plat
