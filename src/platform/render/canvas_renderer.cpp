/*
 * Turns a CanvasDrawList into OpenGL draw calls. A draw streams the list's vertices and indices
 * into two buffers, then walks the ordered batches, setting clip and texture before drawing each
 * index range. The texture is a viewport's picture, a cached upload or a white texel. The GL
 * objects belong to one context generation, and draw runs init itself when there is no program or
 * the generation has changed.
 */
#include "platform/render/canvas_renderer.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace plat {

namespace {

// UI space has y pointing down and clip space has it pointing up, hence the minus sign: with a
// u_ui_size of 800 × 600, the point (400, 150) becomes ndc (0, -0.5) and lands at (0, 0.5), in the
// upper half.
const char* VERTEX_SOURCE = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_ui_size;
out vec2 v_uv;
out vec4 v_color;
void main() {
    vec2 ndc = a_position / u_ui_size * 2.0 - 1.0;
    gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
    v_uv = a_uv;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
}
)";

// Both factors must be premultiplied before they are multiplied, so that the product is too: white
// at alpha 0.5 times white at alpha 0.5 gives 0.25 in all four channels, ready for the blend
// function.
const char* FRAGMENT_SOURCE = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform bool u_straight; // the texture holds straight alpha (a viewport's picture)
out vec4 frag_color;
void main() {
    vec4 t = texture(u_texture, v_uv);
    if (u_straight) t.rgb *= t.a;
    frag_color = t * v_color;
}
)";

void upload(const Texture2D& texture, unsigned id) {
    Image img = texture.image();
    // Premultiplying before the upload keeps linear filtering from bleeding the colour of fully
    // transparent texels into their neighbours.
    img.premultiply_alpha();
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width(), img.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img.data());
    GLint filter = texture.filter() == Texture2D::Filter::NEAREST ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace

bool CanvasRenderer::init(std::string* error) {
    _program = ShaderProgram::build("canvas", VERTEX_SOURCE, FRAGMENT_SOURCE, error);
    if (!_program) return false;
    _loc_ui_size = _program->location("u_ui_size");
    _loc_texture = _program->location("u_texture");
    _loc_straight = _program->location("u_straight");
    _vao = GlHandle(GlHandle::Kind::VERTEX_ARRAY);
    _vbo = GlHandle(GlHandle::Kind::BUFFER);
    _ibo = GlHandle(GlHandle::Kind::BUFFER);
    _white = GlHandle(GlHandle::Kind::TEXTURE);
    // The cached texture ids belong to the context they were made in, so a rebuild forgets them
    // and each texture is uploaded again when next drawn.
    _textures.clear();
    _generation = GlHandle::context_generation();

    // The vertex array records the index buffer binding and, at each glVertexAttribPointer call,
    // the buffer then bound to GL_ARRAY_BUFFER. Both buffers must therefore be bound after it and
    // before the attributes are set.
    glBindVertexArray(_vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, _vbo.id());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo.id());
    const GLsizei stride = sizeof(CanvasVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(CanvasVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(CanvasVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(CanvasVertex, color)));
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, _white.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; without this setting the one-level texture
    // would be incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

// Returns 0 for a viewport when no lookup is set, and draw then skips the batch. A missing or
// zero-width texture gets the white texel, which leaves the plain vertex colour. The cache is
// keyed by address and holds only a weak reference, so it does not keep a texture alive.
unsigned CanvasRenderer::_texture_for(const CanvasTexture& t) {
    if (t.viewport) return _viewport_lookup ? _viewport_lookup(t.viewport) : 0;
    if (!t.texture || t.texture->width() <= 0) return _white.id();
    Uploaded& u = _textures[t.texture.get()];
    // A different texture at the address of a freed one, or a changed image: upload again.
    if (u.texture.lock() != t.texture || !u.handle.is_valid()) {
        u.texture = t.texture;
        u.handle = GlHandle(GlHandle::Kind::TEXTURE);
        u.version = 0;
    }
    if (u.version != t.texture->version()) {
        upload(*t.texture, u.handle.id());
        u.version = t.texture->version();
    }
    return u.handle.id();
}

void CanvasRenderer::_prune() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.texture.expired())
            it = _textures.erase(it);
        else
            ++it;
    }
}

size_t CanvasRenderer::texture_count() {
    _prune();
    return _textures.size();
}

void CanvasRenderer::draw(const CanvasDrawList& list, Vec2 ui_size, Vec2i px) {
    // Reset before the early returns, so a frame that draws nothing reports 0.
    _draw_calls = 0;
    if (GlHandle::context_generation() == 0) return;
    if (!_program || GlHandle::context_generation() != _generation) {
        // A new context (the window was made again): its objects are built anew.
        std::string error;
        // A failed build leaves _program null, so the next draw tries again.
        if (!init(&error)) return;
    }
    // Runs before the empty-list return, so entries of freed textures go even while nothing is
    // drawn.
    _prune();
    if (list.empty() || px.x <= 0 || px.y <= 0 || ui_size.x <= 0 || ui_size.y <= 0) return;

    GLboolean srgb = glIsEnabled(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_FRAMEBUFFER_SRGB); // interface colours are already display colours
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, px.x, px.y);

    _program->use();
    _program->set(_loc_ui_size, ui_size);
    _program->set(_loc_texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_vao.id());
    glBindBuffer(GL_ARRAY_BUFFER, _vbo.id());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices().size() * sizeof(CanvasVertex)),
                 list.vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo.id());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices().size() * sizeof(uint32_t)),
                 list.indices().data(), GL_STREAM_DRAW);

    Vec2 scale(float(px.x) / ui_size.x, float(px.y) / ui_size.y);
    bool scissor_on = false;
    bool straight_on = false;
    // Uniforms keep their value between draws and the last frame may have ended on a viewport
    // batch, so the shader is brought in line with straight_on here.
    _program->set(_loc_straight, 0);
    for (const CanvasDrawList::Batch* b : list.ordered_batches()) {
        if (b->clipped) {
            // Whole pixels covering the clip; OpenGL counts rows from the bottom.
            int x0 = int(std::floor(b->clip.position.x * scale.x)),
                x1 = int(std::ceil(b->clip.end().x * scale.x));
            int y0 = int(std::floor(b->clip.position.y * scale.y)),
                y1 = int(std::ceil(b->clip.end().y * scale.y));
            // An empty clip shows nothing, and glScissor rejects a negative size.
            if (x1 <= x0 || y1 <= y0) continue;
            if (!scissor_on) glEnable(GL_SCISSOR_TEST), scissor_on = true;
            // For example, at scale 2 with px.y 1200, a clip from y 10.2 to 30.2 gives y0 = 20 and
            // y1 = 61, so the scissor starts at row 1139 and is 41 rows high.
            glScissor(x0, px.y - y1, x1 - x0, y1 - y0);
        } else if (scissor_on) {
            glDisable(GL_SCISSOR_TEST);
            scissor_on = false;
        }
        unsigned tex = _texture_for(b->texture);
        if (tex == 0) continue;
        glBindTexture(GL_TEXTURE_2D, tex);
        bool straight = b->texture.viewport != nullptr;
        if (straight != straight_on) {
            _program->set(_loc_straight, straight ? 1 : 0);
            straight_on = straight;
        }
        // With an index buffer bound, the pointer argument is a byte offset into it: first_index 6
        // becomes 24.
        glDrawElements(GL_TRIANGLES, GLsizei(b->index_count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(b->first_index) * sizeof(uint32_t)));
        ++_draw_calls;
    }
    // The last batch may have been clipped, and a scissor left on would also cut later clears and
    // draws.
    if (scissor_on) glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (srgb) glEnable(GL_FRAMEBUFFER_SRGB);
}

} // namespace plat
