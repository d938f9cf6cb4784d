/*
 * Builds the SVG text of icons from short keys, on a canvas of 100 by 100 units. raw_svg splits
 * the key, checks its family and fields, and calls the builder for that family, which joins shapes
 * as strings and hands them to wrap with their gradients. Later shapes paint over earlier ones, so
 * the order of concatenation is the layering. Fills refer to gradients by id, so a helper that
 * uses url(#...) depends on its caller having defined that id in the same document. A key that
 * cannot be used yields the placeholder, not an error.
 */
#include "ui/icon_catalog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "core/defs.h"
#include "ui/svg_build.h"

using namespace svg;

namespace {

// Expects the bare hex digits of the Defs tables and adds the "#" that SVG needs.
std::string def_colour(const char* hex6) {
    return std::string("#") + hex6;
}

// Kept as one std::string so that it can be joined with + and returned by reference.
const std::string& ink() {
    static const std::string s = IconCatalog::INK;
    return s;
}

// The placeholder of an unknown key: a magenta disc.
std::string placeholder() {
    return IconCatalog::wrap("", circle(50, 50, 40, fill("#ff00ff")));
}

// Egg ---------------------------------------------------------------------------------------------------

std::string egg(int team) {
    // The index is not checked here; raw_svg passes a team already clamped to 0..2.
    const auto& c = IconCatalog::EGG_COLORS[size_t(team)];
    const std::string egg_d = IconCatalog::EGG_PATH;
    // The egg's outline serves twice, as the visible shape and as the clip path for the markings.
    std::string defs = radial("eb", 0.36, 0.3, 0.78, {{0, c[0]}, {0.55, c[1]}, {1, c[2]}}) +
                       "<clipPath id=\"ec\">" + path(egg_d, "") + "</clipPath>";
    std::string d = path(egg_d, " fill=\"url(#eb)\"");
    std::string spots = ellipse(68, 72, 8, 6, fill(c[2], 0.35)) + ellipse(32, 80, 6, 4.5, fill(c[2], 0.3)) +
                        ellipse(62, 24, 4, 3, fill(c[2], 0.25));
    const std::string crack = "M 6 51 L 22 44 L 35 57 L 50 45 L 63 58 L 77 46 L 94 52";
    // The same zigzag is stroked three times, from wide and faint to narrow, which gives a soft
    // band, a line and a thin core.
    spots += path(crack, stroke(c[3], 12, 0.35)) + path(crack, stroke(c[3], 5)) + path(crack, stroke(c[4], 1.8));
    // The clip keeps the spots and the wide crack strokes inside the shell. The outline comes
    // afterwards so that it covers their cut edges, and the two highlights go on top of that.
    d += group(" clip-path=\"url(#ec)\"", spots);
    d += path(egg_d, " fill=\"none\"" + outline(6));
    d += ellipse(36, 27, 7, 12, fill("#ffffff", 0.78) + " transform=\"rotate(-24 36 27)\"");
    d += circle(28, 45, 3.2, fill("#ffffff", 0.55));
    return IconCatalog::wrap(defs, d);
}

// Resources -----------------------------------------------------------------------------------------------

std::string log_art(double x, double y, double w, double h) {
    // Needs the gradients "bark" and "cut" from its caller. The cut face is centred on the right
    // edge of the rectangle, so the log reaches 11 units beyond x + w, plus the outline:
    // log_art(24, 16, 60, 30) puts the face at (84, 31) with radii 11 and 16.
    std::string d = rect(x, y, w, h, 12, " fill=\"url(#bark)\"" + outline(5));
    d += path("M " + pt(x + 10, y + h * 0.4) + " L " + pt(x + w - 16, y + h * 0.4), stroke("#5a2f14", 3, 0.55));
    d += path("M " + pt(x + 14, y + h * 0.66) + " L " + pt(x + w - 20, y + h * 0.66), stroke("#5a2f14", 3, 0.55));
    d += path("M " + pt(x + 9, y + 5.5) + " L " + pt(x + w - 14, y + 5.5), stroke("#ffe0a8", 3, 0.5));
    double cx = x + w, cy = y + h / 2.0;
    d += ellipse(cx, cy, 11, h / 2.0 + 1.0, " fill=\"url(#cut)\"" + outline(5));
    d += ellipse(cx, cy, 5, h / 4.0, stroke("#a86f36", 2.2));
    return d;
}

std::string wood() {
    std::string defs = linear("bark", 0, 0, 0, 1, {{0, "#d39457"}, {1, "#7a4422"}}) +
                       radial("cut", 0.5, 0.5, 0.5, {{0, "#fbe2b0"}, {0.75, "#e3b373"}, {1, "#b47a3e"}});
    std::string d = log_art(24, 16, 60, 30) + log_art(8, 50, 64, 32);
    d += path("M 42 17 C 38 8 44 2 55 2 C 55 11 50 16 42 17 Z", fill("#7fd36a") + outline(3.5));
    return IconCatalog::wrap(defs, d);
}

// Uses the gradient "cry", which ore defines.
std::string crystal(const Points& p) {
    return path(poly(p), " fill=\"url(#cry)\"" + outline(4));
}

std::string ore() {
    std::string defs = linear("rock", 0.3, 0, 0.6, 1, {{0, "#bcb8c8"}, {1, "#5d5a6c"}}) +
                       linear("cry", 0, 0, 1, 1, {{0, "#f6e4ff"}, {0.5, "#b98aff"}, {1, "#6534c9"}});
    std::string d;
    // These two crystals come before the rock, which hides their feet; the tall one is added after
    // it and stands in front.
    d += crystal({{26, 50}, {32, 30}, {42, 47}});
    d += crystal({{64, 48}, {80, 24}, {78, 52}});
    d += path(poly({{12, 64}, {22, 40}, {44, 33}, {70, 35}, {88, 55}, {81, 84}, {49, 92}, {20, 86}}),
              " fill=\"url(#rock)\"" + outline(5));
    d += path(poly({{22, 41}, {44, 34}, {70, 36}, {87, 55}, {46, 52}}), fill("#e2deec", 0.55));
    // Faint edges run from the inner corner (46, 52) to corners of the rock and split its front
    // into facets.
    for (auto [x, y] : Points{{22, 40}, {87, 55}, {49, 91}, {13, 64}})
        d += path("M 46 52 L " + pt(x, y), stroke(ink(), 2.5, 0.3));
    d += crystal({{43, 46}, {54, 10}, {65, 44}});
    d += path("M 52 19 L 48 36", stroke("#ffffff", 2.5, 0.8));
    d += path("M 77 31 L 73 41", stroke("#ffffff", 2, 0.7));
    return IconCatalog::wrap(defs, d);
}

std::string shard() {
    // The third value of a stop is its opacity, so the glow fades out towards the rim without a
    // visible edge.
    std::string defs = radial("glow", 0.5, 0.5, 0.5, {{0, "#aef9ff", 0.75}, {1, "#aef9ff", 0}});
    std::string d = circle(50, 50, 48, " fill=\"url(#glow)\"");
    // A light left half and a darker right half meet on the line x = 50. The translucent polygon
    // then shades the lower facets of both, and the outline goes over the seams at the border.
    d += path(poly({{50, 6}, {24, 46}, {50, 94}}), fill("#e6ffff"));
    d += path(poly({{50, 6}, {76, 46}, {50, 94}}), fill("#5cc8e6"));
    d += path(poly({{24, 46}, {50, 58}, {76, 46}, {50, 94}}), fill("#2f97c2", 0.6));
    d += path(poly({{50, 6}, {76, 46}, {50, 94}, {24, 46}}), " fill=\"none\"" + outline(5));
    d += path("M 44 17 L 33 36", stroke("#ffffff", 3.5));
    d += path("M 84 18 L 86 24 L 92 26 L 86 28 L 84 34 L 82 28 L 76 26 L 82 24 Z", fill("#ffffff"));
    return IconCatalog::wrap(defs, d);
}

// Rune stones ------------------------------------------------------------------------------------------

std::string rune(int id) {
    // An id outside the colour table gets white instead of reading past the table.
    std::string c = (id >= 0 && id < Defs::RUNE_COUNT) ? def_colour(Defs::RUNE_COLOR[size_t(id)]) : "#ffffff";
    std::string defs = radial("stone", 0.4, 0.32, 0.8, {{0, "#6f5e78"}, {1, "#2a2032"}});
    std::string d = circle(50, 50, 44, " fill=\"url(#stone)\"" + outline(5));
    d += circle(50, 50, 36, stroke(c, 4, 0.85));
    // For closed symbols. The opacity sits on the group, so the fill and the wide stroke of the
    // halo blend as one shape and do not darken where they overlap; the sharp symbol follows on
    // top.
    auto filled = [&](const std::string& g) {
        return group(" opacity=\"0.35\"", path(g, " fill=\"" + c + "\" stroke=\"" + c +
                                                   "\" stroke-width=\"10\" stroke-linejoin=\"round\"")) +
               path(g, fill(c) + outline(3.5));
    };
    // For symbols made of lines, which have no area to fill: a 13 wide stroke at 30% serves as the
    // glow under the 6.5 wide line.
    auto stroked = [&](const std::string& g) { return path(g, stroke(c, 13, 0.3)) + path(g, stroke(c, 6.5)); };
    switch (Defs::Rune(id)) {
    case Defs::Rune::STONE:
        d += filled("M 24 68 L 30 52 L 38 41 L 46 50 L 58 30 L 70 45 L 76 68 Z");
        break;
    case Defs::Rune::FIRE:
        d += filled("M 50 20 C 58 32 68 40 68 56 C 68 70 60 78 50 78 C 40 78 32 70 32 58 C 32 48 37 42 42 35 "
                    "C 44 43 46 47 50 49 C 51 40 45 30 50 20 Z");
        d += path("M 50 56 C 56 62 60 66 58 71 C 56 75 44 75 42 71 C 40 66 45 62 50 56 Z", fill("#fff3b0"));
        break;
    case Defs::Rune::FROST:
        d += stroked("M 50 24 L 50 76 M 27.5 37 L 72.5 63 M 27.5 63 L 72.5 37 M 43 29 L 50 36 L 57 29 "
                     "M 43 71 L 50 64 L 57 71");
        break;
    case Defs::Rune::WIND:
        d += stroked("M 22 40 L 56 40 C 66 40 70 32 64 27 C 58 23 52 30 57 34 M 22 56 L 60 56 C 70 56 74 64 68 69 "
                     "C 62 73 56 66 61 62 M 30 70 L 46 70");
        break;
    case Defs::Rune::ILLUSION:
        d += stroked("M 22 50 C 34 34 66 34 78 50 C 66 66 34 66 22 50 Z");
        d += circle(50, 50, 9, fill(c)) + circle(53, 47, 3, fill("#ffffff"));
        break;
    default:
        // Ids without a symbol of their own get a plain bar, so the stone is never blank.
        d += stroked("M 34 50 L 66 50");
        break;
    }
    // The gloss is added after the symbol, so it lies over stone and symbol alike.
    d += ellipse(36, 22, 12, 5, fill("#ffffff", 0.18) + " transform=\"rotate(-25 36 22)\"");
    return IconCatalog::wrap(defs, d);
}

// Class badges -----------------------------------------------------------------------------------------

std::string rotated(double deg, const std::string& content) {
    // Turns about the centre of the canvas, so a shape can be written upright and tilted
    // afterwards. Positive angles turn clockwise, because y grows downwards in SVG.
    return group(" transform=\"rotate(" + n(deg) + " 50 50)\"", content);
}

// Returns only the symbol. It relies on the gradients "metal" and "gold" from class_badge and adds
// its own for the mage and the priest. An upgrade adds a part or changes colours, depending on the
// class.
std::string class_symbol(Defs::Cls cls, bool upgraded) {
    const std::string o = outline(3.5);
    switch (cls) {
    case Defs::Cls::TINKER: {
        std::string s = rotated(38, rect(45, 38, 10, 46, 5, fill("#c08a52") + o) +
                                        rect(28, 20, 44, 20, 4, " fill=\"url(#metal)\"" + o) +
                                        rect(28, 20, 10, 20, 3, fill("#7d8496") + o));
        // Added outside the rotated group, so these coordinates are final and the part lies over
        // the tool.
        if (upgraded)
            s += circle(30, 70, 9, fill("#3a3040") + o) + path("M 36 63 C 38 58 42 59 45 55", stroke("#ffcf3a", 3));
        return s;
    }
    case Defs::Cls::KNIGHT: {
        std::string s;
        if (upgraded)
            s += path("M 22 30 L 56 30 L 56 52 C 56 70 44 80 39 85 C 34 80 22 70 22 52 Z", fill("#6a7086") + o);
        s += rotated(40, path("M 43 62 L 43 22 L 50 9 L 57 22 L 57 62 Z", " fill=\"url(#metal)\"" + o) +
                             path("M 50 20 L 50 58", stroke("#9aa3b8", 2)) +
                             rect(34, 60, 32, 8, 3, " fill=\"url(#gold)\"" + o) +
                             rect(46, 68, 8, 13, 2, fill("#6b3f22") + o) +
                             circle(50, 86, 5, " fill=\"url(#gold)\"" + o));
        return s;
    }
    case Defs::Cls::SCOUT: {
        const std::string limb = "M 36 18 C 70 30 70 70 36 82";
        const std::string arrow = "M 22 50 L 70 50";
        // An open line cannot carry a border, so it is stroked in ink first and in colour on top:
        // 11 under 5.5 leaves 2.75 units of ink on each side.
        return path("M 36 18 L 36 82", stroke("#fbeed0", 2)) + path(limb, stroke(ink(), 11)) +
               path(limb, stroke(upgraded ? "#e8c070" : "#c08a52", 5.5)) + path(arrow, stroke(ink(), 8)) +
               path(arrow, stroke("#fbeed0", 3.5)) + path("M 68 43 L 82 50 L 68 57 Z", " fill=\"url(#metal)\"" + o) +
               path("M 32 50 L 22 42 L 16 44 L 22 50 L 16 56 L 22 58 Z", fill("#e8463a") + outline(2.5));
    }
    case Defs::Cls::MAGE: {
        const char* a = upgraded ? "#f0ffff" : "#fff3b0";
        const char* b = upgraded ? "#8fe4ff" : "#ff8a2a";
        const char* c = upgraded ? "#2a7fd0" : "#c8361c";
        const std::string staff = "M 30 82 L 58 38";
        // Its colours depend on the upgrade, so the gradient is defined right here; SVG accepts a
        // defs element inside the drawing too.
        return "<defs>" + radial("orb", 0.4, 0.35, 0.7, {{0, a}, {0.5, b}, {1, c}}) + "</defs>" +
               path(staff, stroke(ink(), 11)) + path(staff, stroke("#a8703e", 5.5)) + circle(63, 31, 21, fill(b, 0.35)) +
               circle(63, 31, 13, " fill=\"url(#orb)\"" + o) + circle(59, 27, 3.5, fill("#ffffff", 0.85));
    }
    case Defs::Cls::PRIEST: {
        const char* top = upgraded ? "#efd9ff" : "#fff6c4";
        const char* low = upgraded ? "#a66cf0" : "#f0b52e";
        return "<defs>" + linear("moon", 0, 0, 0, 1, {{0, top}, {1, low}}) + "</defs>" +
               path("M 58 20 A 31 31 0 1 0 58 80 C 34 70 34 30 58 20 Z", " fill=\"url(#moon)\"" + o) +
               path("M 68 34 L 70.5 41.5 L 78 44 L 70.5 46.5 L 68 54 L 65.5 46.5 L 58 44 L 65.5 41.5 Z",
                    fill("#ffffff") + outline(2));
    }
    case Defs::Cls::ROGUE: {
        std::string blade = upgraded ? fill("#c9a8ff") : std::string(" fill=\"url(#metal)\"");
        std::string dagger = path("M 44 58 L 44 24 L 50 11 L 56 24 L 56 58 Z", blade + o) +
                             rect(37, 57, 26, 7, 3, fill("#5a4a6a") + o) + rect(46, 64, 8, 14, 2, fill("#3a2a3a") + o) +
                             circle(50, 82, 4.5, fill("#5a4a6a") + o);
        // One dagger drawn twice at mirrored angles; the second lies on top where they cross.
        return rotated(-38, dagger) + rotated(38, dagger);
    }
    default: {
        const std::string skin = fill("#ffd7b5") + o;
        std::string s = rect(34, 70, 32, 12, 3, fill("#8a5a34") + o) + rect(30, 38, 40, 34, 12, skin);
        // The rectangles are 11 wide at steps of 11, so they stand edge to edge from x = 28 to 72.
        for (double x : {28.0, 39.0, 50.0, 61.0}) s += rect(x, 28, 11, 18, 5.5, skin);
        s += path("M 31 50 C 21 49 21 62 32 64 L 47 64 C 52 64 52 57 47 56 Z", skin);
        return s;
    }
    }
}

// The team indexes three colour tables unchecked, so it must lie in range; raw_svg clamps it.
std::string class_badge(int cls, bool upgraded, int team) {
    std::string light = def_colour(Defs::TEAM_LIGHT[size_t(team)]);
    std::string main = def_colour(Defs::TEAM_COLOR[size_t(team)]);
    std::string dark = def_colour(Defs::TEAM_DARK[size_t(team)]);
    std::string defs = radial("team", 0.4, 0.3, 0.8, {{0, main}, {1, dark}}) +
                       linear("metal", 0, 0, 1, 1, {{0, "#ffffff"}, {1, "#9aa3b8"}}) +
                       linear("gold", 0, 0, 0, 1, {{0, "#fff6c4"}, {1, "#e8a52a"}});
    // The outer disc becomes the rim, since the team disc covers it up to radius 36. An upgrade
    // turns the rim gold.
    std::string d = circle(50, 50, 44, fill(upgraded ? "#ffcf3a" : light) + outline(5));
    d += circle(50, 50, 36, " fill=\"url(#team)\"" + outline(2.5));
    // The ends lie on a circle of radius 30 about the centre, 30 degrees above the horizontal: 50
    // ± 25.98 and 50 - 15.
    d += path("M 24.02 35 A 30 30 0 0 1 75.98 35", stroke("#ffffff", 5, 0.18));
    // Numbers outside 1..6 become the squire, so the cast below yields a known class and an odd
    // key still gives a badge.
    Defs::Cls c = (cls >= 1 && cls <= 6) ? Defs::Cls(cls) : Defs::Cls::SQUIRE;
    d += class_symbol(c, upgraded);
    // Added last so that the star overlaps both the rim and the symbol.
    if (upgraded) d += path(star(82, 21, 15, 6.5), " fill=\"url(#gold)\"" + outline(3.5));
    return IconCatalog::wrap(defs, d);
}

// Glyphs of the touch controls ----------------------------------------------------------------------------

struct Glyph {
    std::string shapes;  // drawn as a dark halo, then in white
    std::string details; // drawn on top
};

// Left without a fill on purpose: the colour comes from the group that glyph puts around it.
std::string face() {
    return circle(50, 50, 40, "");
}

// The shapes carry no colours, because glyph draws them twice in groups that set the fill, and a
// fill on the shape itself would override the group's. Details bring their own colours and are
// drawn once. An unknown name returns empty shapes.
Glyph glyph_art(std::string_view name) {
    const std::string i = ink();
    // The detail line is turned by the same 45 degrees as the blade, or it would not lie on it.
    if (name == "sword")
        return {rotated(45, path("M 42 62 L 42 20 L 50 5 L 58 20 L 58 62 Z", "") + rect(30, 60, 40, 9, 3, "") +
                                rect(45, 69, 10, 16, 2, "") + circle(50, 89, 6, "")),
                rotated(45, path("M 50 18 L 50 58", stroke("#c8cbd6", 3)))};
    if (name == "star") return {path(star(50, 52, 44, 18), ""), ""};
    if (name == "follow")
        return {path("M 50 10 L 84 44 L 64 44 L 64 58 L 36 58 L 36 44 L 16 44 Z", "") + rect(36, 66, 28, 8, 2, "") +
                    rect(36, 80, 28, 8, 2, ""),
                ""};
    if (name == "flag")
        return {rect(12, 10, 9, 84, 3, "") + path("M 21 10 C 42 0 62 18 86 8 L 86 56 C 62 66 42 50 21 62 Z", ""), ""};
    if (name == "hand") {
        std::string s = rect(24, 48, 50, 46, 18, "");
        const double xs[4] = {26, 38.5, 51, 63.5}, lens[4] = {40, 48, 46, 38};
        // The fingers differ in length but all end at y = 62, inside the palm that starts at 48.
        // The second one, 48 long, runs from 14 to 62.
        for (int k = 0; k < 4; ++k) s += rect(xs[k], 62 - lens[k], 11, lens[k], 5.5, "");
        // The pivot (30, 86) is the middle of the thumb's lower end, so that end stays in the palm
        // while the tip swings out.
        s += rect(24.5, 54, 11, 32, 5.5, " transform=\"rotate(-35 30 86)\"");
        return {s, ""};
    }
    if (name == "shield")
        return {path("M 14 8 L 86 8 L 86 40 C 86 66 66 84 50 94 C 34 84 14 66 14 40 Z", ""),
                path("M 50 20 L 50 78 M 28 38 L 72 38", stroke("#c8cbd6", 6))};
    if (name == "smile")
        return {face(), circle(36, 40, 6, fill(i)) + circle(64, 40, 6, fill(i)) +
                            path("M 32 58 C 40 72 60 72 68 58", stroke(i, 7))};
    if (name == "emote0") {
        Points p;
        const double radii[12] = {46, 22, 40, 25, 47, 20, 41, 24, 45, 21, 39, 26};
        for (int k = 0; k < 12; ++k) {
            // Twelve corners at steps of 30 degrees, starting at the top; long and short radii
            // alternate and make uneven spikes. k = 0 gives (50, 4) and k = 3 gives (75, 50).
            double a = -std::numbers::pi / 2.0 + double(k) * std::numbers::pi / 6.0;
            p.emplace_back(50 + radii[k] * std::cos(a), 50 + radii[k] * std::sin(a));
        }
        return {path(poly(p), ""), ""};
    }
    if (name == "emote1")
        return {face(), path("M 27 45 L 41 38 M 73 45 L 59 38", stroke(i, 6)) +
                            path("M 30 56 C 36 80 64 80 70 56 Z", fill(i) + outline(3)) +
                            ellipse(50, 70, 9, 5, fill("#ff7a8a"))};
    if (name == "emote2")
        return {rect(14, 18, 72, 50, 16, "") + path("M 26 62 L 18 86 L 44 66 Z", ""),
                path("M 50 28 L 50 46", stroke(i, 9)) + circle(50, 57, 5, fill(i))};
    if (name == "emote3")
        return {face(), path("M 27 40 L 42 40 M 58 34 L 70 46 M 70 34 L 58 46", stroke(i, 6)) +
                            path("M 55 62 C 55 78 68 78 68 61 Z", fill("#ff7a8a") + outline(3)) +
                            path("M 32 60 C 44 67 58 65 70 56", stroke(i, 6))};
    return {"", ""};
}

std::string glyph(std::string_view name) {
    Glyph g = glyph_art(name);
    // An unknown glyph becomes an empty document, not the magenta disc, so nothing is visible in
    // its place.
    if (g.shapes.empty()) return IconCatalog::wrap("", "");
    // The stroke of 12 is centred on the edge, so the halo shows 6 units beyond the white shape.
    // Opacity on the group keeps overlapping parts from adding up.
    std::string halo = group(" fill=\"" + ink() + "\" stroke=\"" + ink() +
                                 "\" stroke-width=\"12\" stroke-linejoin=\"round\" opacity=\"0.55\"",
                             g.shapes);
    return IconCatalog::wrap("", halo + group(" fill=\"#ffffff\"", g.shapes) + g.details);
}

// Medals -----------------------------------------------------------------------------------------------

std::string medal(bool earned) {
    // The same drawing serves both states: a medal not yet earned takes greys for the disc, and
    // its ribbons are muted below.
    std::string a = earned ? "#fff3b0" : "#c9c3cf", b = earned ? "#f2c35b" : "#8f8899",
                c = earned ? "#b9781e" : "#5d5766";
    std::string defs = radial("disc", 0.38, 0.32, 0.8, {{0, a}, {0.55, b}, {1, c}});
    // The ribbons go in first, so the disc hides their lower ends.
    std::string d = path("M 21 6 L 39 6 L 62 42 L 44 42 Z", fill(earned ? "#e8463a" : "#6d6575") + outline(4));
    d += path("M 61 6 L 79 6 L 56 42 L 38 42 Z", fill(earned ? "#3b78c9" : "#575060") + outline(4));
    d += circle(50, 62, 31, " fill=\"url(#disc)\"" + outline(5));
    d += circle(50, 62, 23, stroke(c, 2.5, 0.45));
    if (earned) {
        d += path(star(50, 63, 17, 7.5), fill("#fff8d8") + outline(3));
    } else {
        // An unearned medal carries a padlock where the star would be; the body is drawn after the
        // shackle and covers its ends.
        d += path("M 42 61 L 42 55 C 42 45 58 45 58 55 L 58 61", stroke(ink(), 5));
        d += rect(37, 59, 26, 20, 4, fill("#4a4452") + outline(4));
        d += circle(50, 68, 3, fill(ink()));
    }
    d += ellipse(38, 48, 7, 4, fill("#ffffff", 0.55) + " transform=\"rotate(-30 38 48)\"");
    return IconCatalog::wrap(defs, d);
}

// Menu icons -------------------------------------------------------------------------------------------

std::string inked(const std::string& d, double ink_w, std::string_view colour, double w) {
    // Gives an open line an ink border by stroking it twice. The border is half the difference of
    // the widths: 13 and 6 leave 3.5 on each side.
    return path(d, stroke(ink(), ink_w)) + path(d, stroke(colour, w));
}

// Needs the gradients "metal" and "gold", which menu_icon supplies for the battle icon.
std::string sword_art(double deg) {
    const std::string o = outline(5);
    return rotated(deg, path("M 43 60 L 43 20 L 50 7 L 57 20 L 57 60 Z", " fill=\"url(#metal)\"" + o) +
                            rect(34, 58, 32, 8, 3, " fill=\"url(#gold)\"" + o) +
                            rect(46, 66, 8, 14, 2, fill("#6b3f22") + o) + circle(50, 85, 5, " fill=\"url(#gold)\"" + o));
}

// Scaling happens before the shift, so x and y place the corner of the shrunken canvas:
// small_egg(46, 46, 1) covers 46 to 98. The outline of 9 shrinks to about 4.7, close to the 5 used
// elsewhere. The gradient "egg" plus the team number must already be defined.
std::string small_egg(double x, double y, int team) {
    return group(" transform=\"translate(" + n(x) + " " + n(y) + ") scale(0.52)\"",
                 path(IconCatalog::EGG_PATH, " fill=\"url(#egg" + std::to_string(team) + ")\"" + outline(9)));
}

std::string cog_outline() {
    Points p;
    // Corner angles as fractions of one tooth step of 45 degrees, with their radii. A tooth rises
    // from radius 32 at -12.15 degrees to 43 at -7.2, then falls symmetrically; eight teeth make
    // 32 corners.
    const double f[4] = {-0.27, -0.16, 0.16, 0.27}, r[4] = {32, 43, 43, 32};
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k) {
            double a = (double(i) + f[k]) * std::numbers::pi / 4.0;
            p.emplace_back(50 + r[k] * std::cos(a), 50 + r[k] * std::sin(a));
        }
    return poly(p);
}

// Returns the shapes and appends any extra gradients to defs, so it has to run before defs is
// wrapped. An unknown name returns an empty string and leaves defs alone.
std::string menu_drawing(std::string_view name, std::string& defs) {
    const std::string o = outline(5);
    if (name == "campaign") {
        defs += linear("sheet", 0, 0, 0, 1, {{0, "#fdf0cc"}, {1, "#d9b47a"}}) +
                linear("roll", 0, 0, 1, 0, {{0, "#d0a468"}, {1, "#8e6634"}});
        std::string d = rect(18, 22, 64, 60, 2, " fill=\"url(#sheet)\"" + o);
        // stroke returns attribute text, so a further attribute for the dashes can simply be
        // joined on.
        d += path("M 30 72 C 40 62 50 72 55 54 C 59 42 64 40 68 36", stroke("#b5432f", 4) + " stroke-dasharray=\"6 5\"");
        d += path("M 65 26 L 75 36 M 75 26 L 65 36", stroke("#b5432f", 6));
        d += path("M 30 72 L 30 55", stroke(ink(), 2.5)) + path("M 30 55 L 41 59 L 30 63 Z", fill("#3b78c9") + outline(2));
        // The rolls cover x from 12 to 26 and from 74 to 88, hiding the side edges of the sheet,
        // which spans 18 to 82.
        for (double x : {12.0, 74.0}) {
            d += rect(x, 14, 14, 76, 7, " fill=\"url(#roll)\"" + outline(4.5));
            d += path("M " + pt(x + 4, 21) + " L " + pt(x + 4, 83), stroke("#f0d6a0", 2.5, 0.7));
        }
        return d;
    }
    if (name == "battle") {
        defs += linear("shield", 0, 0, 0, 1, {{0, "#ff7a62"}, {1, "#9a221a"}});
        // The shield follows the two crossed swords and hides the place where they meet.
        return sword_art(-42) + sword_art(42) +
               path("M 28 44 L 72 44 L 72 62 C 72 78 60 88 50 93 C 40 88 28 78 28 62 Z", " fill=\"url(#shield)\"" + o) +
               path("M 50 51 L 50 85 M 35 60 L 65 60", stroke("#ffd27a", 5, 0.85)) +
               path("M 34 50 L 34 62", stroke("#ffffff", 3, 0.6));
    }
    if (name == "friends") {
        // The ids formed here must match those small_egg refers to.
        for (int team : {0, 1}) {
            const auto& c = IconCatalog::EGG_COLORS[size_t(team)];
            defs += radial("egg" + std::to_string(team), 0.36, 0.3, 0.78, {{0, c[0]}, {0.55, c[1]}, {1, c[2]}});
        }
        // The first egg spans x from 2 to 54 and the second from 46 to 98, so the second overlaps
        // it slightly.
        return small_egg(2, 38, 0) + small_egg(46, 46, 1) +
               inked("M 26 8 L 35 30 L 44 8", 13, "#ffcf3a", 6) +
               inked("M 74 10 C 60 6 56 18 64 20 C 72 22 70 33 56 30", 13, "#ffcf3a", 6);
    }
    if (name == "wardrobe") {
        defs += linear("metal", 0, 0, 1, 1, {{0, "#ffffff"}, {1, "#8f96ab"}});
        std::string d = path("M 60 22 C 64 6 84 2 92 14 C 82 12 74 16 68 28 Z", fill("#e8463a") + outline(4));
        d += path("M 22 58 C 22 30 36 16 50 16 C 64 16 78 30 78 58 Z", " fill=\"url(#metal)\"" + o);
        d += rect(22, 54, 56, 30, 10, " fill=\"url(#metal)\"" + o);
        d += rect(28, 50, 44, 9, 4, fill(ink()));
        d += path("M 50 19 L 50 48", stroke("#9aa3b8", 3));
        for (double x : {36.0, 43.0, 50.0, 57.0, 64.0}) d += circle(x, 71, 1.8, fill("#9aa3b8"));
        d += ellipse(36, 32, 5, 9, fill("#ffffff", 0.45) + " transform=\"rotate(25 36 32)\"");
        return d;
    }
    if (name == "howto") {
        std::string d = rect(8, 26, 84, 60, 6, fill("#8a4a2a") + o);
        d += path("M 50 32 C 40 25 24 25 13 29 L 13 79 C 24 75 40 75 50 81 Z", fill("#fbeed0") + outline(3.5));
        d += path("M 50 32 C 60 25 76 25 87 29 L 87 79 C 76 75 60 75 50 81 Z", fill("#efd9a8") + outline(3.5));
        // Four lines of text at y = 40, 49, 58 and 67, each dropping by one unit towards the fold.
        for (int k = 0; k < 4; ++k) {
            double y = 40 + k * 9.0;
            d += path("M " + pt(20, y) + " L " + pt(43, y + 1), stroke("#c9a066", 3));
        }
        d += path("M 61 46 C 61 35 78 35 78 45 C 78 53 69 52 69 61", stroke("#3b78c9", 6));
        d += circle(69, 70, 3.5, fill("#3b78c9"));
        return d;
    }
    if (name == "trophy") {
        // The handles come first, so the cup covers their inner ends.
        std::string d = inked("M 31 22 C 12 20 14 46 33 46", 12, "#f2c35b", 5) +
                        inked("M 69 22 C 88 20 86 46 67 46", 12, "#f2c35b", 5);
        d += path("M 28 14 L 72 14 L 70 40 C 68 56 58 64 50 66 C 42 64 32 56 30 40 Z", " fill=\"url(#gold)\"" + o);
        d += rect(44, 64, 12, 13, 2, " fill=\"url(#gold)\"" + o);
        d += rect(28, 76, 44, 14, 3, fill("#8a4a2a") + o);
        d += path(star(50, 37, 11, 4.8), fill("#fff8d8"));
        d += path("M 36 20 L 38 40", stroke("#ffffff", 4, 0.5));
        return d;
    }
    if (name == "options") {
        defs += linear("cog", 0, 0, 1, 1, {{0, "#e6e3ee"}, {1, "#6d6a7c"}});
        // The disc at the centre only looks like a hole; it is a dark fill over the cog. The short
        // bright arc after it follows the pale ring of radius 24.
        return path(cog_outline(), " fill=\"url(#cog)\"" + o) + circle(50, 50, 24, stroke("#ffffff", 3, 0.35)) +
               circle(50, 50, 14, fill("#3a2a24") + outline(4)) +
               path("M 30.37 36.24 A 24 24 0 0 1 43.79 26.82", stroke("#ffffff", 4, 0.6));
    }
    if (name == "quit") {
        defs += linear("door", 0, 0, 0, 1, {{0, "#c58f55"}, {1, "#7a4422"}});
        // Frame, door leaf, planks and knob are layered from back to front, and the arrow goes
        // over them all.
        std::string d = path("M 16 92 L 16 36 C 16 12 64 12 64 36 L 64 92 Z", fill("#5a3218") + o);
        d += path("M 24 92 L 24 38 C 24 22 56 22 56 38 L 56 92 Z", " fill=\"url(#door)\"" + outline(3.5));
        d += path("M 35 29 L 35 90 M 45 28 L 45 90", stroke("#4e2a14", 2.5, 0.6));
        d += circle(50, 62, 3.5, fill("#ffcf3a") + outline(2));
        d += inked("M 58 60 L 86 60 M 76 49 L 88 60 L 76 71", 13, "#ffcf3a", 6);
        return d;
    }
    if (name == "lock") {
        // The shackle ends at y = 46, below the body's top edge at 42, so the body drawn
        // afterwards hides its open ends.
        return inked("M 32 46 L 32 34 C 32 12 68 12 68 34 L 68 46", 13, "#9aa3b8", 6) +
               rect(20, 42, 60, 46, 9, " fill=\"url(#gold)\"" + o) + circle(50, 60, 6, fill(ink())) +
               rect(47, 62, 6, 14, 2, fill(ink()));
    }
    if (name == "wifi") {
        std::string d = path("M 20 94 L 80 94", stroke(ink(), 3, 0.35));
        for (double r : {18.0, 33.0, 48.0}) {
            // 0.7071 is the cosine of 45 degrees, so each arc is a quarter circle about (50, 80).
            // Radius 18 runs from about (37.3, 67.3) to (62.7, 67.3). The radii are 15 apart, the
            // same as the ink width, so neighbouring ink bands just touch.
            double dx = r * 0.7071;
            d += inked("M " + pt(50 - dx, 80 - dx) + " A " + n(r) + " " + n(r) + " 0 0 1 " + pt(50 + dx, 80 - dx), 15,
                       "#8ccfff", 7);
        }
        return d + circle(50, 80, 11, fill("#ffcf3a") + o);
    }
    if (name == "vibrate") {
        std::string d = inked("M 22 30 L 13 38 L 22 46 L 13 54 L 22 62 L 13 70", 10, "#ffcf3a", 4.5) +
                        inked("M 78 30 L 87 38 L 78 46 L 87 54 L 78 62 L 87 70", 10, "#ffcf3a", 4.5);
        d += rect(32, 12, 36, 76, 8, fill("#4a4e63") + o);
        d += rect(37, 20, 26, 52, 3, fill("#8ccfff"));
        d += circle(50, 80, 3.5, fill("#d8dcea"));
        return d;
    }
    return "";
}

std::string menu_icon(std::string_view name) {
    // Every menu icon starts from the shared gold and metal.
    std::string defs = linear("gold", 0, 0, 0, 1, {{0, "#fff3b0"}, {0.5, "#f2c35b"}, {1, "#b9781e"}});
    // The wardrobe drawing defines "metal" itself, and an id may occur only once in a document.
    if (name != "wardrobe") defs += linear("metal", 0, 0, 1, 1, {{0, "#ffffff"}, {1, "#8f96ab"}});
    std::string d = menu_drawing(name, defs);
    // An unknown name reaches this point with gradients but no shapes and gives an invisible icon
    // instead of the placeholder.
    return IconCatalog::wrap(defs, d);
}

} // namespace

// Keys ---------------------------------------------------------------------------------------------------

IconCatalog::Key IconCatalog::Key::parse(std::string_view key) {
    Key k;
    // "cls:5:1:2" becomes the family "cls" with the fields 5, 1 and 2. Without a colon the whole
    // key is the family and there are no fields, while "egg:" has one empty field.
    size_t colon = key.find(':');
    k.family = key.substr(0, colon);
    while (colon != std::string_view::npos) {
        size_t next = key.find(':', colon + 1);
        k.fields.push_back(key.substr(colon + 1, next == std::string_view::npos ? std::string_view::npos
                                                                                 : next - colon - 1));
        colon = next;
    }
    return k;
}

// The whole field has to be a number: "", "12a" and "+1" give nothing, as does a value too large
// for int, while "-1" is accepted.
std::optional<int> IconCatalog::Key::integer(size_t index) const {
    if (index >= fields.size()) return std::nullopt;
    std::string_view f = fields[index];
    int v = 0;
    auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
    if (ec != std::errc() || end != f.data() + f.size() || f.empty()) return std::nullopt;
    return v;
}

// Clamping keeps the result usable as an index into the colour tables: "7" becomes 2 and "-1"
// becomes 0. A missing or unreadable field stays empty, so raw_svg can tell it from a valid team.
std::optional<int> IconCatalog::Key::team(size_t index) const {
    auto v = integer(index);
    if (!v) return std::nullopt;
    return std::clamp(*v, 0, 2);
}

// A branch whose fields do not fit falls through to the placeholder at the end. Wood, ore and
// shard accept no fields, while egg, rune and cls ignore surplus ones, so "egg:1:9" draws the same
// as "egg:1".
std::string IconCatalog::raw_svg(std::string_view key) {
    Key k = Key::parse(key);
    if (k.family == "egg") {
        if (auto team = k.team(0)) return egg(*team);
    } else if (k.family == "wood" && k.fields.empty()) {
        return wood();
    } else if (k.family == "ore" && k.fields.empty()) {
        return ore();
    } else if (k.family == "shard" && k.fields.empty()) {
        return shard();
    } else if (k.family == "rune") {
        if (auto id = k.integer(0)) return rune(*id);
    } else if (k.family == "cls") {
        auto cls = k.integer(0);
        auto team = k.team(2);
        // The team is the third field, so "cls:5:1" lacks it and ends in the placeholder.
        if (cls && k.fields.size() >= 2 && team) return class_badge(*cls, k.flag(1), *team);
    } else if (k.family == "glyph" && k.fields.size() == 1) {
        return glyph(k.fields[0]);
    } else if (k.family == "medal" && k.fields.size() == 1) {
        return medal(k.flag(0));
    } else if (k.family == "menu" && k.fields.size() == 1) {
        return menu_icon(k.fields[0]);
    }
    return placeholder();
}

// Both parts are inserted as they are, without escaping, so they must already be valid SVG. The
// fixed view box of 100 units is what IconArt::tex relies on when it divides the bucket by 100.
std::string IconCatalog::wrap(std::string_view defs, std::string_view drawing) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\"><defs>" + std::string(defs) + "</defs>" +
           std::string(drawing) + "</svg>";
}

std::string IconCatalog::hex(const plat::Color& c) {
    return "#" + c.to_hex(false);
}
