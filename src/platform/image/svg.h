#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/image/image.h"
#include "platform/math/math.h"

namespace plat {

// SVG documents rasterised with librsvg and cairo into straight-alpha images. The document's size is its
// width and height, or its view box when it gives none. External files are never loaded. A document that
// cannot be read or drawn gives no image and a reason in `error`.
class Svg {
public:
    // Documents larger than this are refused unread.
    static constexpr size_t MAX_DOCUMENT_BYTES = 8 << 20;

    // The document at `scale` pixels per unit; the image is the document's size times the scale, rounded.
    static std::optional<Image> rasterize(std::string_view svg, float scale, std::string* error = nullptr);
    // The document drawn into `size` pixels, placed as its preserveAspectRatio says (by default centred
    // with its aspect kept).
    static std::optional<Image> rasterize_to_size(std::string_view svg, Vec2i size,
                                                  std::string* error = nullptr);
};

} // namespace plat
