#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "platform/math/math.h"
#include "platform/render/gl_handle.h"

namespace plat {

// A linked GLSL 3.30 core program with its uniform locations looked up once by name.
class ShaderProgram {
public:
    // Compiles both stages and links them. On failure gives null and writes to `error` the program's
    // name, the failing stage, the driver's log and the source lines the log points at.
    static std::unique_ptr<ShaderProgram> build(std::string_view name, const std::string& vertex_source,
                                                const std::string& fragment_source, std::string* error);

    unsigned id() const { return _program.id(); }
    const std::string& name() const { return _name; }
    // False once the context it was made in has closed.
    bool is_valid() const { return _program.is_valid(); }
    void use() const;

    // -1 when the program has no active uniform of that name (the driver drops unused ones).
    int location(std::string_view uniform) const;
    // Each sampler the program uses reads its own texture unit, fixed when it was linked; -1 for a name
    // that is not an active sampler. Bind the texture to GL_TEXTURE0 + unit.
    int texture_unit(std::string_view sampler) const;
    void set(int location, float v) const;
    void set(int location, int v) const;
    void set(int location, Vec2 v) const;
    void set(int location, Vec3 v) const;
    void set(int location, Vec4 v) const;
    void set(int location, const glm::mat3& m) const;
    void set(int location, const glm::mat4& m) const;
    // A uniform array of vec4, from its first element.
    void set_array(int location, const Vec4* values, int count) const;
    template <class T> void set(std::string_view uniform, const T& v) const { set(location(uniform), v); }

private:
    ShaderProgram() = default;

    std::string _name;
    GlHandle _program;
    std::vector<std::pair<std::string, int>> _locations;
    std::vector<std::pair<std::string, int>> _units;
};

} // namespace plat
