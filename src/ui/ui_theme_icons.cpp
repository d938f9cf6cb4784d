/*
 * Paints the theme's small icons by asking a rule for the colour of each pixel. Every icon
 * function hands pixel_icon a rule that measures the distance from the pixel to strokes, circles
 * or a rounded square and picks a colour by threshold. Shapes are laid out in fractions of the
 * icon's side, so one rule serves different sizes.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include "ui/ui_theme.h"

using plat::Color;
using plat::Vec2;

namespace {

using Shade = std::function<Color(Vec2 p, float s)>;

// A size x size image coloured by `shade` at each pixel's centre; hard thresholds, so no smoothing.
std::shared_ptr<const plat::Texture2D> pixel_icon(int size, const Shade& shade) {
    plat::Image img = plat::Image::create(size, size);
    float s = float(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) img.set_pixel(x, y, shade(Vec2(float(x) + 0.5f, float(y) + 0.5f), s));
    return std::make_shared<plat::Texture2D>(std::move(img), plat::Texture2D::Filter::NEAREST);
}

// Distance from p to the segment a-b. Clamping t stops the projection at the ends, which gives
// strokes round caps; when a equals b, t stays 0 and the result is the distance to that point.
float seg_dist(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Signed distance to a square of half side `half` with quarter-circle corners of radius r (negative inside).
float rbox_dist(Vec2 p, Vec2 centre, float half, float r) {
    // With half 10 and r 4, a point 13 to the right of the centre gives q = (7, -6) and a distance
    // of 7 + 0 - 4 = 3.
    Vec2 q = glm::abs(p - centre) - Vec2(half - r);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

Color with_alpha(Color c, float a) {
    c.a = a;
    return c;
}

} // namespace

std::shared_ptr<const plat::Texture2D> UiTheme::check_icon(bool ticked, int size) {
    return pixel_icon(size, [ticked](Vec2 p, float s) {
        float d = rbox_dist(p, Vec2(s * 0.5f), 0.46f * s, 0.22f * s);
        Color c{0, 0, 0, 0};
        if (d < 0.0f) c = ticked ? GOLD : Color{0.124f, 0.08f, 0.048f, 0.9f};
        if (!ticked) {
            // Tints a band along the edge, mostly inside it: at size 20 the test holds for d
            // between -2.5 and 0.5.
            if (std::abs(d + 0.05f * s) - 0.05f * s < 0.5f) c = with_alpha(GOLD, 0.9f);
            return c;
        }
        if (d > -0.5f && d < 0.8f) c = INK;
        float tick = std::min(seg_dist(p, Vec2(0.27f, 0.52f) * s, Vec2(0.43f, 0.68f) * s),
                              seg_dist(p, Vec2(0.43f, 0.68f) * s, Vec2(0.74f, 0.33f) * s));
        if (d < 0.0f && tick <= 0.075f * s) c = INK;
        return c;
    });
}

std::shared_ptr<const plat::Texture2D> UiTheme::knob_icon(int size) {
    return pixel_icon(size, [](Vec2 p, float s) {
        float d = glm::length(p - Vec2(s * 0.5f));
        if (d <= 0.3f * s) return Color::hex("fff7e2");
        if (d <= 0.45f * s) return INK;
        return Color{0, 0, 0, 0};
    });
}

std::shared_ptr<const plat::Texture2D> UiTheme::arrow_icon(int size) {
    return pixel_icon(size, [](Vec2 p, float s) {
        float d = std::min(seg_dist(p, Vec2(0.2f, 0.35f) * s, Vec2(0.5f, 0.65f) * s),
                           seg_dist(p, Vec2(0.5f, 0.65f) * s, Vec2(0.8f, 0.35f) * s));
        return d <= 0.1f * s ? INK : Color{0, 0, 0, 0};
    });
}
