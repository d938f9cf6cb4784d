#pragma once

#include <memory>

#include "platform/scene/mesh.h"

namespace plat {

// Plainer copies of meshes, for uses that cannot show detail below a size (a shadow map's texels).
class MeshSimplifier {
public:
    // The mesh with its vertices merged on a grid of cubes `cell` wide (in the mesh's own units, laid
    // from the corner of its box): the vertices of a cube that follow the same main joint become one, the
    // vertex nearest their mean, with all of its attributes (skin joints and weights included). Triangles
    // left with two corners in one cube, without area, or repeating another are dropped. Surfaces keep
    // their order and material; a surface may end up empty. `cell` must be above 0
    // (std::invalid_argument).
    static std::shared_ptr<Mesh> clustered(const Mesh& source, float cell);

private:
    static MeshSurface _clustered(const MeshSurface& source, Vec3 origin, float cell);
};

} // namespace plat
