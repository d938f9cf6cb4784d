/*
 * Builds SVG markup by joining strings, from single numbers up to groups and gradients. The style
 * helpers return attribute fragments that start with a space, and the element writers put them
 * straight after their own attributes; poly and star return path data to pass to path. Text is
 * inserted as given, so colours, ids and attributes must already be valid XML.
 */
#include "ui/svg_build.h"

#include <cmath>
#include <numbers>

#include "ui/handmade_pass.h"
#include "ui/icon_catalog.h"

namespace svg {

std::string n(double v) {
    return HandmadePass::num(v, 2);
}

std::string pt(double x, double y) {
    return n(x) + " " + n(y);
}

std::string outline(double width) {
    return std::string(" stroke=\"") + IconCatalog::INK + "\" stroke-width=\"" + n(width) +
           "\" stroke-linejoin=\"round\"";
}

std::string stroke(std::string_view colour, double width, double opacity) {
    std::string s = " fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"" + n(width) +
                    "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    // Full opacity is the SVG default, so it is left out.
    if (opacity < 1.0) s += " opacity=\"" + n(opacity) + "\"";
    return s;
}

std::string fill(std::string_view colour, double opacity) {
    std::string s = " fill=\"" + std::string(colour) + "\"";
    if (opacity < 1.0) s += " opacity=\"" + n(opacity) + "\"";
    return s;
}

// attrs follows the closing quote directly, so it must be empty or begin with a space.
std::string path(std::string_view d, std::string_view attrs) {
    return "<path d=\"" + std::string(d) + "\"" + std::string(attrs) + "/>";
}

std::string circle(double cx, double cy, double r, std::string_view attrs) {
    return "<circle cx=\"" + n(cx) + "\" cy=\"" + n(cy) + "\" r=\"" + n(r) + "\"" + std::string(attrs) + "/>";
}

std::string ellipse(double cx, double cy, double rx, double ry, std::string_view attrs) {
    return "<ellipse cx=\"" + n(cx) + "\" cy=\"" + n(cy) + "\" rx=\"" + n(rx) + "\" ry=\"" + n(ry) + "\"" +
           std::string(attrs) + "/>";
}

std::string rect(double x, double y, double w, double h, double rx, std::string_view attrs) {
    std::string s = "<rect x=\"" + n(x) + "\" y=\"" + n(y) + "\" width=\"" + n(w) + "\" height=\"" + n(h) + "\"";
    if (rx > 0.0) s += " rx=\"" + n(rx) + "\"";
    return s + std::string(attrs) + "/>";
}

std::string group(std::string_view attrs, std::string_view content) {
    return "<g" + std::string(attrs) + ">" + std::string(content) + "</g>";
}

// The first point gets M, the others L: three points give M, L, L and, when closed, Z.
std::string poly(const Points& points, bool closed) {
    std::string d;
    for (size_t i = 0; i < points.size(); ++i) d += (i == 0 ? "M " : " L ") + pt(points[i].first, points[i].second);
    return closed ? d + " Z" : d;
}

std::string star(double cx, double cy, double outer, double inner, int points) {
    Points p;
    for (int i = 0; i < points * 2; ++i) {
        // SVG's y axis points down, so -pi/2 is straight up. Five points make ten corners 36
        // degrees apart, even ones on the outer radius and odd ones on the inner.
        double a = -std::numbers::pi / 2.0 + double(i) * std::numbers::pi / double(points);
        double r = i % 2 == 0 ? outer : inner;
        p.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return poly(p);
}

namespace {

std::string stops_text(const std::vector<Stop>& stops) {
    std::string s;
    // Stops are written in the order given, and SVG expects rising offsets.
    for (const Stop& st : stops) {
        s += "<stop offset=\"" + n(st.offset) + "\" stop-color=\"" + st.colour + "\"";
        if (st.opacity < 1.0) s += " stop-opacity=\"" + n(st.opacity) + "\"";
        s += "/>";
    }
    return s;
}

} // namespace

// No gradientUnits is written, so the coordinates are fractions of the painted shape's bounding
// box. Shapes refer to the gradient as url(#id).
std::string linear(std::string_view id, double x1, double y1, double x2, double y2, const std::vector<Stop>& stops) {
    return "<linearGradient id=\"" + std::string(id) + "\" x1=\"" + n(x1) + "\" y1=\"" + n(y1) + "\" x2=\"" + n(x2) +
           "\" y2=\"" + n(y2) + "\">" + stops_text(stops) + "</linearGradient>";
}

std::string radial(std::string_view id, double cx, double cy, double r, const std::vector<Stop>& stops) {
    return "<radialGradient id=\"" + std::string(id) + "\" cx=\"" + n(cx) + "\" cy=\"" + n(cy) + "\" r=\"" + n(r) +
           "\">" + stops_text(stops) + "</radialGradient>";
}

} // namespace svg
