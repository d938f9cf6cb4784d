#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Small writers of SVG elements for the icon catalogue. Every number goes through one formatter, so
// path data never holds an exponent, a leading dot or a plus sign.
namespace svg {

struct Stop {
    double offset;
    std::string colour;
    double opacity = 1.0;
};
using Points = std::vector<std::pair<double, double>>;

std::string n(double v);
std::string pt(double x, double y);
// ` stroke="ink" stroke-width="w" stroke-linejoin="round"`
std::string outline(double width);
// A plain stroke with round caps and joins and no fill.
std::string stroke(std::string_view colour, double width, double opacity = 1.0);
std::string fill(std::string_view colour, double opacity = 1.0);

std::string path(std::string_view d, std::string_view attrs);
std::string circle(double cx, double cy, double r, std::string_view attrs);
std::string ellipse(double cx, double cy, double rx, double ry, std::string_view attrs);
std::string rect(double x, double y, double w, double h, double rx, std::string_view attrs);
std::string group(std::string_view attrs, std::string_view content);
// A closed outline through the points, or an open line.
std::string poly(const Points& points, bool closed = true);
// A five-pointed star (or any number of points) centred on (cx, cy), first point straight up.
std::string star(double cx, double cy, double outer, double inner, int points = 5);

std::string linear(std::string_view id, double x1, double y1, double x2, double y2, const std::vector<Stop>& stops);
std::string radial(std::string_view id, double cx, double cy, double r, const std::vector<Stop>& stops);

} // namespace svg
