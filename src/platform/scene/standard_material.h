#pragma once

#include <memory>

#include "platform/math/math.h"
#include "platform/scene/material.h"

namespace plat {

class Texture2D;

// The ordinary material: a colour or a texture, optionally times the vertex colour, lit by one of the
// shading models, with a few surface parameters.
class StandardMaterial : public Material {
public:
    StandardMaterial() : Material(Kind::STANDARD) {}

    std::shared_ptr<Material> duplicate() const override { return std::make_shared<StandardMaterial>(*this); }
    // The same copy with its own type, for callers that go on editing it.
    std::shared_ptr<StandardMaterial> duplicate_standard() const {
        return std::make_shared<StandardMaterial>(*this);
    }

    // Surface colour; channels may exceed 1 (glowing colours are drawn brighter than white). Alpha is
    // the opacity when the material is transparent.
    Color albedo{1.0f, 1.0f, 1.0f, 1.0f};
    // Multiplies the colour when set.
    std::shared_ptr<const Texture2D> albedo_texture;
    // Multiplies the colour by the vertex colour (and, for multi-meshes, the instance colour).
    bool vertex_color = false;
    float roughness = 1.0f;
    // Strength of the specular reflection; highlights are drawn only when switched on.
    float specular = 0.5f;
    bool specular_highlights = true;
    // Rim light strength; 0 is no rim.
    float rim = 0.0f;
    // Every vertex pushed out along its normal by this much, in the mesh's own units (the outline hull).
    float grow = 0.0f;
};

} // namespace plat
