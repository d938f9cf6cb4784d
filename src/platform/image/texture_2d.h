#pragma once

#include <cstdint>

#include "platform/image/image.h"
#include "platform/scene/gpu_slot.h"

namespace plat {

// An image for drawing. The renderer uploads it on first use and again whenever `version` changed; the
// GPU copy goes with the texture. Shared textures are handed out as std::shared_ptr<const Texture2D>.
class Texture2D {
public:
    enum class Filter { LINEAR, NEAREST };

    Texture2D() = default;
    explicit Texture2D(Image image, Filter filter = Filter::LINEAR)
        : _image(std::move(image)), _filter(filter) {}

    const Image& image() const { return _image; }
    void set_image(Image image) {
        _image = std::move(image);
        ++_version;
    }
    // For an image changed in place (a glyph atlas page): the texture is uploaded again.
    Image& edit_image() {
        ++_version;
        return _image;
    }
    int width() const { return _image.width(); }
    int height() const { return _image.height(); }

    Filter filter() const { return _filter; }
    void set_filter(Filter filter) {
        _filter = filter;
        ++_version;
    }

    uint64_t version() const { return _version; }
    const GpuSlot& gpu_slot() const { return _gpu; }

private:
    Image _image;
    Filter _filter = Filter::LINEAR;
    uint64_t _version = 1;
    GpuSlot _gpu;
};

} // namespace plat
