#pragma once

#include "platform/render/gl_handle.h"
#include "platform/scene/gpu_slot.h"

namespace plat {

class Texture2D;

// A texture's image on the GPU, kept in its GPU slot. Colour images are stored as sRGB, so shaders read
// linear values; linear filtering uses mipmaps.
class GpuTexture : public GpuResource {
public:
    // Uploads the image when it is missing, from a closed context or older than the texture's version;
    // 0 for an empty image. Needs a current context.
    static unsigned fetch(const Texture2D& texture);

private:
    GlHandle _texture;
    uint64_t _version = 0;
};

} // namespace plat
