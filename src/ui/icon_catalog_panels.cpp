/*
 * Builds scalable panel backgrounds as SVG text at a size given in units. The entry point at the
 * end splits the key, picks one builder by family and wraps the returned fragment in an svg
 * element. Each builder puts its gradients in a defs block first, then appends shapes from back to
 * front, since later SVG elements paint over earlier ones. The url(#...) fills must match the
 * gradient ids declared in the same builder. Nothing is kept between calls.
 */
#include <algorithm>
#include <cmath>

#include "core/defs.h"
#include "platform/core/rng.h"
#include "ui/icon_catalog.h"
#include "ui/svg_build.h"

using namespace svg;
using plat::Color;

namespace {

std::string line(double x1, double y1, double x2, double y2) {
    return "M " + pt(x1, y1) + " L " + pt(x2, y2);
}

std::string board(int w, int h) {
    // The same size always gives the same board.
    plat::Rng rng(uint64_t(w) * 31u + uint64_t(h));
    std::string d = "<defs>" + linear("wood", 0, 0, 0, 1, {{0, "#b07a45"}, {0.5, "#8a5530"}, {1, "#683b1f"}}) + "</defs>";
    d += rect(1.5, 1.5, w - 3.0, h - 3.0, 10, " fill=\"url(#wood)\"" + outline(3));
    // The seam halves the height and the knots below sit a quarter of the height to either side:
    // for h = 80, the seam is at 40 and the knots at 20 and 60.
    const double seam = h / 2.0;
    for (int i = 0; i < w / 34; ++i) {
        double y = rng.randf_range(6.0f, float(h) - 6.0f);
        // Grain too close to the seam is dropped after one draw instead of three. Moving this test
        // or reordering the draws would change the later grain and knots for the same size.
        if (std::abs(y - seam) <= 4.0) continue;
        double x = rng.randf_range(8.0f, float(w) - 60.0f);
        double l = rng.randf_range(26.0f, 70.0f);
        // T mirrors the control point of Q, so the streak rises in its first half and dips in its
        // second.
        d += path("M " + pt(x, y) + " Q " + pt(x + l / 4.0, y - 2.0) + " " + pt(x + l / 2.0, y) + " T " + pt(x + l, y),
                  stroke("#4e2a14", 1.4, 0.45));
    }
    for (int side : {-1, 1}) {
        double x = rng.randf_range(0.15f * float(w), 0.85f * float(w));
        d += ellipse(x, seam + side * h / 4.0, 4.5, 2.2, fill("#5a3218", 0.55));
    }
    d += path(line(6, seam, w - 6.0, seam), stroke("#3f2010", 2, 0.65));
    d += path(line(8, seam + 2.0, w - 8.0, seam + 2.0), stroke("#c8925a", 1.2, 0.45));
    d += path(line(12, 5, w - 12.0, 5), stroke("#e6b47c", 1.6, 0.55));
    return d;
}

std::string irons(int w, int h) {
    std::string d = "<defs>" + linear("iron", 0, 0, 1, 1, {{0, "#9d9aa6"}, {1, "#4a4752"}}) + "</defs>";
    const std::string bracket =
        path("M 1.5 21.5 L 1.5 7 C 1.5 3.96 3.96 1.5 7 1.5 L 21.5 1.5 L 21.5 8 L 8 8 L 8 21.5 Z",
             " fill=\"url(#iron)\"" + outline(2.2)) +
        circle(5, 5, 2.1, fill("#dcdae4") + outline(1));
    // The bracket is drawn once for the top left and mirrored into the other corners. SVG applies
    // the rightmost transform first, so x becomes w - x: at w = 200, 1.5 lands on 198.5. The
    // brackets keep their size whatever the panel's.
    const std::string corners[4] = {"", "translate(" + n(w) + " 0) scale(-1 1)",
                                    "translate(0 " + n(h) + ") scale(1 -1)",
                                    "translate(" + n(w) + " " + n(h) + ") scale(-1 -1)"};
    for (const auto& t : corners) d += t.empty() ? bracket : group(" transform=\"" + t + "\"", bracket);
    return d;
}

std::string banner(int team, int w, int h, bool flash) {
    Color main_c = Defs::team_color(team);
    Color low_c = Defs::team_dark(team);
    std::string main = IconCatalog::hex(main_c), top = IconCatalog::hex(main_c.lightened(0.18f)),
                low = IconCatalog::hex(low_c);
    if (flash) {
        top = "#fff6d8";
        main = "#ffe08a";
        low = "#e8a52a";
        // The fold and top strip colours are derived from low_c, so it has to change along with
        // the gradient text.
        low_c = Color::hex("e8a52a");
    }
    std::string d = "<defs>" + linear("cloth", 0, 0, 0, 1, {{0, top}, {0.45, main}, {1, low}}) + "</defs>";
    // One point per 34 units or so, but at least two. For w = 170 that gives 5 points, each 33.2
    // wide.
    int points = std::max(2, int(std::lround(w / 34.0)));
    double p = (w - 4.0) / points;
    std::string cloth = "M 2 2 L " + pt(w - 2.0, 2) + " L " + pt(w - 2.0, h - 9.0);
    // The hem runs right to left, each step going down to a tip and up to the next notch. With w =
    // 170, the first tip is at x = 151.4 and its notch at 134.8; the last notch is at x = 2, where
    // Z closes the left side.
    for (int i = points - 1; i >= 0; --i)
        cloth += " L " + pt(2 + (i + 0.5) * p, h - 2.0) + " L " + pt(2 + i * p, h - 9.0);
    d += path(cloth + " Z", " fill=\"url(#cloth)\"" + outline(3));
    std::string fold = IconCatalog::hex(low_c.darkened(0.4f));
    for (int i = 1; i < points; ++i) {
        // Folds use the same spacing as the hem, so each one ends at an inner notch.
        double x = 2 + i * p;
        d += path("M " + pt(x, 9) + " Q " + pt(x + 3, h / 2.0) + " " + pt(x, h - 9.0), stroke(fold, 5, 0.16));
    }
    d += rect(3.5, 3.5, w - 7.0, 5, 0, fill(IconCatalog::hex(low_c.darkened(0.3f)), 0.55));
    d += path(line(2, 9, w - 2.0, 9), stroke(IconCatalog::INK, 1.6, 0.8));
    std::string stitch = stroke("#fbeed0", 1.3, 0.6) + " stroke-dasharray=\"3.5 3\"";
    d += path(line(6.5, 13, 6.5, h - 13.0), stitch) + path(line(w - 6.5, 13, w - 6.5, h - 13.0), stitch) +
         path(line(6.5, 12.5, w - 6.5, 12.5), stitch);
    return d;
}

std::string plaque(int w, int h) {
    std::string d = linear("sheet", 0, 0, 0, 1, {{0, "#f8e8c0"}, {0.6, "#e8cb92"}, {1, "#c9a066"}}) +
                    linear("roller", 0, 0, 1, 0, {{0, "#c49a5e"}, {1, "#8e6634"}});
    d = "<defs>" + d + "</defs>";
    d += rect(7, 2, w - 14.0, h - 4.0, 4, " fill=\"url(#sheet)\"" + outline(2.6));
    d += ellipse(0.72 * w, 0.7 * h, 5, 3, fill("#b88a4e", 0.25));
    // The rollers come after the sheet because they cover its side edges: the left one spans 2 to
    // 12, while the sheet starts at 7.
    for (double x : {2.0, w - 12.0}) {
        d += rect(x, 0.8, 10, h - 1.6, 5, " fill=\"url(#roller)\"" + outline(2.2));
        d += path(line(x + 3, 6, x + 3, h - 6.0), stroke("#f0d6a0", 1.4, 0.7));
    }
    return d;
}

std::string ribbon(int w, int h) {
    // Sizes follow the height: for h = 40, tail is 30, the band starts at b = 13.5 and ends at
    // bottom = 30, and the tail notch is at m = 25, midway between 12 and h - 2. The band has a
    // positive width only when w exceeds 0.9 * h.
    const double tail = 0.75 * h, b = 0.6 * tail, bottom = h - 10.0, m = (h + 10.0) / 2.0;
    std::string d = "<defs>" + linear("band", 0, 0, 0, 1, {{0, "#ff7a62"}, {0.5, "#e2443a"}, {1, "#a92a22"}}) + "</defs>";
    for (int side : {0, 1}) {
        double e = side == 0 ? 2.0 : w - 2.0, q = side == 0 ? b + 12.0 : w - b - 12.0;
        double inward = side == 0 ? 1.0 : -1.0, band_edge = side == 0 ? b : w - b;
        d += path(poly({{q, 12}, {e, 12}, {e + inward * 0.42 * tail, m}, {e, h - 2.0}, {q, h - 2.0}}),
                  fill("#8e221b") + outline(3));
        // The dark triangle joins the band's lower corner to the tail's inner edge, which reads as
        // cloth folded behind. The band is drawn afterwards to cover the inner 12 units of each
        // tail.
        d += path(poly({{band_edge, bottom}, {q, bottom}, {q, h - 2.0}}), fill("#4f100c") + outline(2.5));
    }
    d += rect(b, 2, w - 2 * b, bottom - 2.0, 5, " fill=\"url(#band)\"" + outline(3.2));
    std::string stitch = stroke("#ffd27a", 1.6, 0.8) + " stroke-dasharray=\"5 4\"";
    d += path(line(b + 8, 8.5, w - b - 8, 8.5), stitch) + path(line(b + 8, bottom - 6.0, w - b - 8, bottom - 6.0), stitch);
    d += path(line(b + 14, 13, w - b - 14, 13), stroke("#ffffff", 3, 0.22));
    return d;
}

} // namespace

std::string IconCatalog::panel_svg(std::string_view key, int w, int h) {
    Key k = Key::parse(key);
    std::string d;
    if (k.family == "board" && k.fields.empty())
        d = board(w, h);
    else if (k.family == "irons" && k.fields.empty())
        d = irons(w, h);
    else if (k.family == "banner" && (k.fields.size() == 1 || k.fields.size() == 2) && k.team(0))
        d = banner(*k.team(0), w, h, k.flag(1));
    else if (k.family == "plaque" && k.fields.empty())
        d = plaque(w, h);
    else if (k.family == "ribbon" && k.fields.empty())
        d = ribbon(w, h);
    // The viewBox equals the width and height, so one drawing unit is one output unit. With no
    // match d stays empty and the result is still a complete document.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\">" + d +
           "</svg>";
}
