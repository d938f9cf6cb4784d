#pragma once

#include <cmath>

#include "platform/ui/canvas_item.h"

// Colour checks on what a canvas item recorded, within the rounding of 8-bit colour.
inline bool same_color(const plat::Color& a, const plat::Color& b, float tol = 0.004f) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

// Whether anything drawn into the item has this colour.
inline bool drew(const plat::CanvasItem& item, const plat::Color& c) {
    for (const auto& v : item.recording().vertices())
        if (same_color(v.color, c)) return true;
    return false;
}
