#pragma once

#include <memory>

#include "platform/scene/material.h"
#include "platform/scene/shader.h"
#include "platform/scene/uniform_set.h"

namespace plat {

// A material drawn by our own shader code with named uniform values, and the same render state as every
// material. Uniforms the material does not set keep the default the shader code gives them; a mesh
// instance may override a value for itself alone (MeshInstance3D::set_instance_uniform).
class ShaderMaterial : public Material {
public:
    explicit ShaderMaterial(std::shared_ptr<const Shader> shader = nullptr)
        : Material(Kind::SHADER), shader(std::move(shader)) {}

    std::shared_ptr<Material> duplicate() const override { return std::make_shared<ShaderMaterial>(*this); }
    std::shared_ptr<ShaderMaterial> duplicate_shader() const {
        return std::make_shared<ShaderMaterial>(*this);
    }

    std::shared_ptr<const Shader> shader;
    UniformSet uniforms;
};

} // namespace plat
