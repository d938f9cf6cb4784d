#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/render/shader_program.h"
#include "platform/render/shader_variant.h"

namespace plat {

class Shader;

// Builds the renderer's programs on first use and keeps them: the scene shader in each variant (with a
// shader material's own fragment code spliced in when given), and the full-screen tone-mapping pass.
// A program that does not compile is reported once on stderr with the driver's log and then skipped.
class ShaderLibrary {
public:
    // Vertex attribute locations shared by every mesh and program.
    static constexpr int ATTRIB_POSITION = 0;
    static constexpr int ATTRIB_NORMAL = 1;
    static constexpr int ATTRIB_COLOR = 2;
    static constexpr int ATTRIB_UV = 3;
    static constexpr int ATTRIB_INSTANCE = 4; // a mat4: locations 4 to 7
    static constexpr int ATTRIB_INSTANCE_COLOR = 8;

    // Null when the variant does not compile. Custom programs live with their Shader and go with it.
    const ShaderProgram* scene_program(const ShaderVariant& variant, const Shader* custom = nullptr);
    // Only what the environment asks for is compiled in: the filmic curve, the saturation and contrast
    // adjustment, and keeping the alpha of a transparent background.
    struct TonemapVariant {
        bool filmic = false;
        bool adjust = false;
        bool transparent = false;
    };
    const ShaderProgram* tonemap_program(const TonemapVariant& variant);
    // Copies depths from u_depth into the bound depth target over rectangles given in clip space, one
    // instance each: u_rects[instance] holds (x0, y0, x1, y1).
    static constexpr int DEPTH_COPY_RECTS = 64;
    const ShaderProgram* depth_copy_program();
    // The error of the last program that failed to build; empty when none did.
    const std::string& last_error() const { return _last_error; }

private:
    std::unique_ptr<ShaderProgram> _build(const std::string& name, const std::string& vertex,
                                          const std::string& fragment);

    std::map<uint32_t, std::unique_ptr<ShaderProgram>> _scene;
    std::map<uint32_t, std::unique_ptr<ShaderProgram>> _tonemap;
    std::unique_ptr<ShaderProgram> _depth_copy;
    bool _depth_copy_built = false;
    std::string _last_error;
};

} // namespace plat
