/*
 * Collects triangles into shared vertex and index arrays and splits them into batches by texture,
 * clip and layer. Both add_triangles and append first ask _batch_for for a batch, then push
 * vertices and indices and raise that batch's index_count. Only the last batch can grow, so each
 * batch owns one unbroken run of indices. The current layer and clip are list state that the next
 * triangles pick up.
 */
#include "platform/ui/canvas_draw_list.h"

#include <algorithm>

namespace plat {

void CanvasDrawList::clear() {
    _vertices.clear();
    _indices.clear();
    _batches.clear();
    _layer = 0;
    _clipped = false;
}

CanvasDrawList::Batch& CanvasDrawList::_batch_for(const CanvasTexture& texture, bool& uv_override) {
    uv_override = false;
    if (!_batches.empty()) {
        Batch& last = _batches.back();
        // The rectangles are compared only while clipping is on, because _clip keeps its old value
        // after clear_clip().
        bool same_clip =
            last.clipped == _clipped &&
            (!_clipped || (last.clip.position == _clip.position && last.clip.size == _clip.size));
        if (last.layer == _layer && same_clip) {
            if (last.texture == texture) return last;
            // Plain triangles and an atlas page share one batch through the page's white texel.
            if (texture.is_plain() && last.texture.has_white()) {
                uv_override = true;
                return last;
            }
            if (texture.has_white() && last.texture.is_plain()) {
                // Until now the batch held only plain triangles, so all its vertices can move to
                // the white texel before the batch takes over the page.
                for (size_t i = last.first_vertex; i < _vertices.size(); ++i)
                    _vertices[i].uv = texture.white_uv;
                last.texture = texture;
                return last;
            }
        }
    }
    Batch b;
    b.first_vertex = static_cast<uint32_t>(_vertices.size());
    b.layer = _layer;
    b.texture = texture;
    b.clipped = _clipped;
    b.clip = _clip;
    b.first_index = static_cast<uint32_t>(_indices.size());
    _batches.push_back(std::move(b));
    return _batches.back();
}

void CanvasDrawList::add_triangles(const CanvasTexture& texture, std::span<const CanvasVertex> vertices,
                                   std::span<const uint32_t> indices) {
    if (indices.empty() || vertices.empty()) return;
    bool uv_override = false;
    Batch& b = _batch_for(texture, uv_override);
    uint32_t base = static_cast<uint32_t>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    if (uv_override)
        for (size_t i = base; i < _vertices.size(); ++i) _vertices[i].uv = b.texture.white_uv;
    // An index past the input is pulled back to its last vertex: with 4 vertices and base 100,
    // index 9 becomes 103.
    for (uint32_t i : indices)
        _indices.push_back(base + std::min<uint32_t>(i, uint32_t(vertices.size() - 1)));
    b.index_count += static_cast<uint32_t>(indices.size());
}

void CanvasDrawList::append(const CanvasDrawList& other, const Transform2D& xform, const Color& modulate) {
    bool plain = modulate == Color{1, 1, 1, 1};
    for (const Batch& ob : other._batches) {
        bool uv_override = false;
        Batch& b = _batch_for(ob.texture, uv_override);
        uint32_t base = static_cast<uint32_t>(_vertices.size());
        // Copy only the vertices the batch uses: its indices span a contiguous range in the source.
        uint32_t lo = UINT32_MAX, hi = 0;
        for (uint32_t k = 0; k < ob.index_count; ++k) {
            uint32_t i = other._indices[ob.first_index + k];
            lo = std::min(lo, i);
            hi = std::max(hi, i);
        }
        // A source batch without indices leaves lo above hi and adds nothing.
        if (lo > hi) continue;
        for (uint32_t i = lo; i <= hi; ++i) {
            CanvasVertex v = other._vertices[i];
            v.position = xform.xform(v.position);
            if (uv_override) v.uv = b.texture.white_uv;
            if (!plain) {
                v.color.r *= modulate.r;
                v.color.g *= modulate.g;
                v.color.b *= modulate.b;
                v.color.a *= modulate.a;
            }
            _vertices.push_back(v);
        }
        // Moves indices from the source range to the new one: with lo 10 and base 100, index 12
        // becomes 102.
        for (uint32_t k = 0; k < ob.index_count; ++k)
            _indices.push_back(base + other._indices[ob.first_index + k] - lo);
        b.index_count += ob.index_count;
    }
}

std::vector<const CanvasDrawList::Batch*> CanvasDrawList::ordered_batches() const {
    std::vector<const Batch*> out;
    out.reserve(_batches.size());
    for (const Batch& b : _batches)
        if (b.index_count > 0) out.push_back(&b);
    // The sort must be stable to keep the order of adding within a layer. The pointers lead into
    // _batches, so they hold only until the list next changes.
    std::stable_sort(out.begin(), out.end(),
                     [](const Batch* a, const Batch* b) { return a->layer < b->layer; });
    return out;
}

} // namespace plat
