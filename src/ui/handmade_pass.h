#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <cmath>

#include <glm/glm.hpp>

// Makes clean SVG art look drawn by hand before it is rasterised: smooth gradients become flat colour
// bands, circles, ellipses and rectangles become paths, every outline wobbles a little and long straight
// lines bend gently; icons also shrink a little and tilt. Works on the document text, so it only reads
// what the icon catalogue writes: gradient stops as offset, stop-color, stop-opacity; self-closing
// shapes; absolute path commands. Anything it cannot read passes through unchanged.
struct HandmadePass {
    using Point = glm::dvec2;

    // Amplitude of the point warp and largest tilt of an icon, in document units and degrees.
    static constexpr double WOBBLE = 1.7;
    static constexpr double TILT = 4.0;
    // Control arm of a cubic quarter circle per unit radius.
    static constexpr double K = 0.5523;
    // Straight segments longer than this bend.
    static constexpr double BEND_LENGTH = 12.0;

    // The seed of a key: (hash mod 997) × 0.37, the same in every run and on every device.
    static double seed(std::string_view seed_text);
    // The whole pass: bands, shapes to paths, warp, and the tilt when asked for.
    static std::string run(std::string_view doc, std::string_view seed_text, bool tilt);

    static std::string step_gradients(std::string_view doc);
    static std::string shapes_to_paths(std::string_view doc);
    // Rewrites every d attribute; data it cannot read stays as it was.
    static std::string warp_paths(std::string_view doc, double s);
    // The warped path data, or nothing when the data uses anything but absolute commands and plain numbers.
    static std::optional<std::string> warp_d(std::string_view d, double s);
    static Point warp(Point p, double s);
    // Wraps the drawing after the first definitions section in the shrinking, tilting group.
    static std::string tilt(std::string_view doc, double s);
    // The tilt of a seed in degrees, within ±TILT.
    static double tilt_degrees(double s) { return std::sin(3.1 * s) * TILT; }

    // A number for SVG text: plain decimal notation with at most `decimals` places, never an exponent,
    // a leading dot or a plus sign; trailing zeros dropped.
    static std::string num(double v, int decimals = 2);
};
