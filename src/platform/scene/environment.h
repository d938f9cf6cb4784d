#pragma once

#include "platform/math/math.h"

namespace plat {

// How a world is drawn around and over its objects: the background, the ambient light and the final
// colour grading. The renderer lights in linear HDR and maps the result to the screen.
class Environment {
public:
    enum class ToneMap { LINEAR, FILMIC };

    Color background_color{0.3f, 0.3f, 0.3f, 1.0f};
    // Light from every direction, added to the directional lights.
    Color ambient_color{0.0f, 0.0f, 0.0f, 1.0f};
    float ambient_energy = 1.0f;

    ToneMap tone_map = ToneMap::LINEAR;
    // Colours are multiplied by the exposure before mapping; the white point is the input level that
    // maps to full white.
    float exposure = 1.0f;
    float white = 1.0f;

    // 1 leaves the colours alone; 0 gives grey (saturation) or flat mid-grey (contrast).
    float saturation = 1.0f;
    float contrast = 1.0f;
};

} // namespace plat
