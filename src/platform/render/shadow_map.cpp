/*
 * Keeps a square depth texture with a framebuffer around it, and works out which of its texels a
 * box in light space covers. Passes need a successful ensure() first. A pass leaves the shadow
 * framebuffer and viewport in place until the caller sets others.
 */
#include "platform/render/shadow_map.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

namespace plat {

bool ShadowMap::ensure(int size) {
    if (is_ready() && _size == size) return true;
    // The old pair goes first, so a refused size leaves is_ready() false and the next call tries
    // again.
    _framebuffer.reset();
    _depth.reset();
    if (size <= 0) return false;
    _size = size;
    _depth = GlHandle(GlHandle::Kind::TEXTURE);
    glBindTexture(GL_TEXTURE_2D, _depth.id());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The map is fitted around everything in view, so no lookup falls outside it; clamping to the edge
    // costs a software rasteriser less per lookup than a border colour.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);

    _framebuffer = GlHandle(GlHandle::Kind::FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer.id());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _depth.id(), 0);
    // There is no colour attachment, so colour output and reading are switched off; GL 3.3 would
    // otherwise count the framebuffer as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        _framebuffer.reset();
        _depth.reset();
    }
    return complete;
}

ShadowMap::Region ShadowMap::region_of(Vec2 clip_lo, Vec2 clip_hi) const {
    const float half = float(_size) * 0.5f;
    auto texel = [&](float clip) { return std::clamp(clip * half + half, 0.0f, float(_size)); };
    Region r;
    // On a map of 1024, clip -0.5 to 0.5 gives texels 256 to 768, widened to 255 and 769, the end
    // being exclusive.
    r.x0 = std::max(int(std::floor(texel(clip_lo.x))) - 1, 0);
    r.y0 = std::max(int(std::floor(texel(clip_lo.y))) - 1, 0);
    r.x1 = std::min(int(std::ceil(texel(clip_hi.x))) + 1, _size);
    r.y1 = std::min(int(std::ceil(texel(clip_hi.y))) + 1, _size);
    return r;
}

// The bounding rectangle of both. Empty regions are not skipped: a default one pulls the low
// corner to (0, 0).
ShadowMap::Region ShadowMap::Region::merged(const Region& o) const {
    return Region{std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

void ShadowMap::begin_pass(bool clear) {
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer.id());
    glViewport(0, 0, _size, _size);
    // glClear obeys the depth mask, so depth writing must be on before it.
    glDepthMask(GL_TRUE);
    if (clear) glClear(GL_DEPTH_BUFFER_BIT);
}

// The mode stays on the texture, so after a raw read it must be set back to true before a shadow
// sampler uses it.
void ShadowMap::set_compare(bool compare) const {
    glBindTexture(GL_TEXTURE_2D, _depth.id());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, compare ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE);
}

} // namespace plat
