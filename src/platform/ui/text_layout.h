#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/font.h"

namespace plat {

// Breaking text into lines and shortening it to fit, measured in a font at a size.
struct TextLayout {
    // The lines of the text: one per paragraph (split at '\n', blank lines kept), and with `autowrap`
    // and a width above 0 each paragraph broken between words so that lines fit the width. A word wider
    // than the width is broken between characters.
    static std::vector<std::string> wrap(const Font& font, int size, std::string_view text, float width,
                                         bool autowrap);
    // The text itself when it fits the width, else as many whole characters as fit followed by "…".
    static std::string ellipsize(const Font& font, int size, std::string_view text, float width);
};

} // namespace plat
