/*
 * An image is uploaded as an sRGB texture on first use, and the kept name is returned until the
 * texture's version or the context changes. Filter and wrap settings are applied only during an
 * upload.
 */
#include "platform/render/gpu_texture.h"

#include <epoxy/gl.h>

#include "platform/image/texture_2d.h"

namespace plat {

unsigned GpuTexture::fetch(const Texture2D& texture) {
    if (texture.image().is_empty()) return 0;
    auto* gpu = texture.gpu_slot().get_as<GpuTexture>();
    if (!gpu) {
        texture.gpu_slot().set(std::make_unique<GpuTexture>());
        gpu = texture.gpu_slot().get_as<GpuTexture>();
    }
    if (gpu->_texture.is_valid() && gpu->_version == texture.version()) return gpu->_texture.id();
    gpu->_texture = GlHandle(GlHandle::Kind::TEXTURE);
    gpu->_version = texture.version();
    const Image& image = texture.image();
    glBindTexture(GL_TEXTURE_2D, gpu->_texture.id());
    // Rows are read without padding, whatever alignment an earlier upload left set.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, image.width(), image.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.data());
    const bool linear = texture.filter() == Texture2D::Filter::LINEAR;
    // The mipmapped filter below needs the smaller levels, or the texture is incomplete; nearest
    // filtering reads level 0 alone.
    if (linear) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return gpu->_texture.id();
}

} // namespace plat
