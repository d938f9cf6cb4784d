#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/math/math.h"
#include "platform/render/gl_handle.h"
#include "platform/render/shader_program.h"
#include "platform/ui/canvas_draw_list.h"

namespace plat {

class Viewport3D;

// Draws the interface's triangles with OpenGL 3.3 over what the framebuffer holds (the 3D world is drawn
// first): canvas layers in ascending order, each batch with its texture and scissor clip. Textures are
// uploaded premultiplied on first use and again when their version changes (a viewport's picture, which
// holds straight alpha, is premultiplied in the shader); the vertex colours are straight alpha and are
// premultiplied in the shader too, so blending is (1, 1 − source alpha) throughout. UI space
// (0, 0)..ui_size maps onto the whole target. The frame draws the 3D world first (Renderer::draw_frame),
// then this; set_viewport_texture_lookup with Renderer::viewport_texture lets viewport containers show
// off-screen viewports.
class CanvasRenderer {
public:
    CanvasRenderer() = default;
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    // Needs a current OpenGL 3.3 core context; false with the reason when the shaders cannot be built.
    bool init(std::string* error);
    bool is_ready() const { return _program != nullptr; }

    // Draws into the framebuffer bound now, whose size in pixels is `target_pixels`. After the context
    // was made again it builds its objects anew first.
    void draw(const CanvasDrawList& list, Vec2 ui_size, Vec2i target_pixels);

    // The colour texture of an off-screen viewport (from the 3D renderer); 0 draws nothing there.
    using ViewportTextureLookup = std::function<unsigned(const Viewport3D*)>;
    void set_viewport_texture_lookup(ViewportTextureLookup lookup) { _viewport_lookup = std::move(lookup); }

    // Textures uploaded now (drops those whose texture is gone).
    size_t texture_count();
    int draw_calls() const { return _draw_calls; }

private:
    struct Uploaded {
        std::weak_ptr<const Texture2D> texture;
        GlHandle handle;
        uint64_t version = 0;
    };
    unsigned _texture_for(const CanvasTexture& t);
    void _prune();

    std::unique_ptr<ShaderProgram> _program;
    GlHandle _vao, _vbo, _ibo, _white;
    std::map<const Texture2D*, Uploaded> _textures;
    ViewportTextureLookup _viewport_lookup;
    int _loc_ui_size = -1, _loc_texture = -1, _loc_straight = -1;
    int _draw_calls = 0;
    uint64_t _generation = 0;
};

} // namespace plat
