#pragma once

#include <cstdint>
#include <string>

namespace plat {

// The switches that pick one compiled form of the scene shader. Render state (blending, culling, depth)
// is set around the draw and needs no variant.
struct ShaderVariant {
    enum class Shading : uint8_t { TOON, WRAP, DIFFUSE, UNSHADED };

    Shading shading = Shading::DIFFUSE;
    bool texture = false;      // albedo times a texture
    bool vertex_color = false; // albedo times the vertex (and instance) colour
    bool transparent = false;  // keeps the alpha; opaque draws write alpha 1
    bool grow = false;         // vertices pushed out along their normals
    bool rim = false;
    bool specular = false;   // specular highlights
    bool shadows = false;    // receives the directional light's shadow
    bool depth_only = false; // the shadow pass

    uint32_t key() const;
    // The #define lines for the GLSL sources.
    std::string defines() const;
};

} // namespace plat
