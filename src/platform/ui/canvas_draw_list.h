#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/image/texture_2d.h"
#include "platform/math/math.h"
#include "platform/ui/transform_2d.h"

namespace plat {

class Viewport3D;

// A vertex of the 2D interface, in UI space (or an item's own space while it records). The colour is
// straight (not premultiplied) alpha and multiplies the texture.
struct CanvasVertex {
    Vec2 position{0.0f};
    Vec2 uv{0.0f};
    Color color;
};

// What a batch samples: a texture, the colour target of an off-screen viewport, or neither (plain white).
// A texture with a white texel (a glyph atlas page) names it in `white_uv`, so plain triangles can join
// its batch by sampling there.
struct CanvasTexture {
    std::shared_ptr<const Texture2D> texture;
    const Viewport3D* viewport = nullptr;
    Vec2 white_uv{-1.0f};
    bool is_plain() const { return !texture && !viewport; }
    bool has_white() const { return white_uv.x >= 0.0f; }
    bool operator==(const CanvasTexture& o) const { return texture == o.texture && viewport == o.viewport; }
};

// The triangles of a frame of the interface, as plain data: vertices, indices and batches that share a
// texture, a scissor clip and a canvas layer. Consecutive triangles with the same state join one batch.
// The renderer draws layers in ascending order and, within a layer, batches in the order they were added.
class CanvasDrawList {
public:
    struct Batch {
        int layer = 0;
        CanvasTexture texture;
        bool clipped = false;
        Rect2 clip; // in the list's space
        uint32_t first_index = 0;
        uint32_t index_count = 0;
        uint32_t first_vertex = 0; // its vertices run from here to the next batch's
    };

    void clear();

    void set_layer(int layer) { _layer = layer; }
    int layer() const { return _layer; }
    // Triangles added from now on are cut to the rectangle (or not at all).
    void set_clip(const Rect2& clip) {
        _clipped = true;
        _clip = clip;
    }
    void clear_clip() { _clipped = false; }

    // Indices count from the first of the given vertices.
    void add_triangles(const CanvasTexture& texture, std::span<const CanvasVertex> vertices,
                       std::span<const uint32_t> indices);
    // Appends another list's triangles, transformed and with their colours multiplied by `modulate`; its
    // layers and clips are replaced by this list's current ones.
    void append(const CanvasDrawList& other, const Transform2D& xform, const Color& modulate);

    const std::vector<CanvasVertex>& vertices() const { return _vertices; }
    const std::vector<uint32_t>& indices() const { return _indices; }
    const std::vector<Batch>& batches() const { return _batches; }
    // The batches in drawing order: by layer, then in the order they were added.
    std::vector<const Batch*> ordered_batches() const;
    bool empty() const { return _indices.empty(); }

private:
    // The batch new triangles go to; sets `uv_override` when they must sample the batch's white texel.
    Batch& _batch_for(const CanvasTexture& texture, bool& uv_override);

    std::vector<CanvasVertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<Batch> _batches;
    int _layer = 0;
    bool _clipped = false;
    Rect2 _clip;
};

} // namespace plat
