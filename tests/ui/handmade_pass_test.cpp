/*
 * Feeds small SVG strings to the steps of HandmadePass and compares the text that comes back:
 * gradients become flat bands, shapes become paths, outlines are warped and the drawing is tilted.
 * Expected warped paths are put together from warp and num themselves, so those tests fix the path
 * grammar and the rounding, not the exact wobble at a point. The last tests cover the seed taken
 * from a key and the full run, where the same key must give the same text.
 */
#include "ui/handmade_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/string_hash.h"
#include "ui/svg_text.h"

namespace {

// Flattens each stop to "offset colour opacity" so whole gradients compare as lists. All three
// attributes are dereferenced unchecked, so this suits the output of step_gradients, which writes
// an opacity even where the input had none, and not raw input.
std::vector<std::string> stop_texts(const std::string& doc) {
    std::vector<std::string> out;
    for (const auto& e : SvgText::elements(doc, {"stop"}))
        out.push_back(std::string(*e.attribute("offset")) + " " + std::string(*e.attribute("stop-color")) + " " +
                      std::string(*e.attribute("stop-opacity")));
    return out;
}

std::string gradient(const std::string& stops) {
    return "<svg><defs><linearGradient id=\"g\" x1=\"0\" y2=\"1\">" + stops + "</linearGradient></defs></svg>";
}

} // namespace

// Two stops alone would give one hard edge, so a middle band is added at 0.5 with the mean of both
// ends: red and blue average 127.5 per channel, rounded to 80 hex, and opacity 1 and 0 give 0.50.
// The edges lie halfway between neighbours, at 0.25 and 0.75. Each band is a pair of stops of one
// colour, and the shared offset between two pairs makes the edge hard.
TEST(HandmadeGradients, TwoStopsBecomeThreeFlatBands) {
    std::string doc = gradient("<stop offset=\"0\" stop-color=\"#ff0000\"/>"
                               "<stop offset=\"1\" stop-color=\"#0000ff\" stop-opacity=\"0\"/>");
    std::string out = HandmadePass::step_gradients(doc);
    EXPECT_EQ(stop_texts(out), (std::vector<std::string>{"0.000 #ff0000 1.00", "0.250 #ff0000 1.00",
                                                         "0.250 #800080 0.50", "0.750 #800080 0.50",
                                                         "0.750 #0000ff 0.00", "1.000 #0000ff 0.00"}));
    // The element keeps its name and its own attributes.
    EXPECT_NE(out.find("<linearGradient id=\"g\" x1=\"0\" y2=\"1\">"), std::string::npos);
}

// Four stops give four bands and no extra one, so eight stops come out. The edges are (0 + 0.3) /
// 2 = 0.15, (0.3 + 0.6) / 2 = 0.45 and (0.6 + 1) / 2 = 0.8; the odd entries are the band ends.
TEST(HandmadeGradients, BandsMeetHalfWayBetweenStops) {
    std::string doc = gradient("<stop offset=\"0\" stop-color=\"#000000\"/><stop offset=\"0.3\" stop-color=\"#111111\"/>"
                               "<stop offset=\"0.6\" stop-color=\"#222222\"/><stop offset=\"1\" stop-color=\"#333333\"/>");
    auto stops = stop_texts(HandmadePass::step_gradients(doc));
    ASSERT_EQ(stops.size(), 8u);
    EXPECT_EQ(stops[1].substr(0, 5), "0.150");
    EXPECT_EQ(stops[3].substr(0, 5), "0.450");
    EXPECT_EQ(stops[5].substr(0, 5), "0.800");
    EXPECT_EQ(stops[7].substr(0, 5), "1.000");
}

// The white stop writes its colour before its offset and shares offset 0 with the next one; it
// must not reach the output. The three stops left give six, with edges at 0.55 / 2 = 0.275 and
// (0.55 + 1) / 2 = 0.775. The gradient sits in the drawing, after an empty defs, and is converted
// all the same.
TEST(HandmadeGradients, StopsOutOfOrderAreDroppedAndGradientsInTheDrawingCount) {
    std::string doc = "<svg><defs></defs><g><radialGradient id=\"r\">"
                      "<stop stop-color=\"#ffffff\" offset=\"0\"/>"
                      "<stop offset=\"0\" stop-color=\"#102030\"/><stop offset=\"0.55\" stop-color=\"#405060\"/>"
                      "<stop offset=\"1\" stop-color=\"#708090\"/></radialGradient></g></svg>";
    auto stops = stop_texts(HandmadePass::step_gradients(doc));
    ASSERT_EQ(stops.size(), 6u);
    EXPECT_EQ(stops[0], "0.000 #102030 1.00");
    EXPECT_EQ(stops[1], "0.275 #102030 1.00");
    EXPECT_EQ(stops[3], "0.775 #405060 1.00");
}

// Round shapes become four cubic curves whose handles are 0.5523 of the radius long: radius 10 at
// centre 50, 40 starts at 60 40 with its first handle at 40 + 5.523. The new path data comes first
// and the remaining attributes follow in their old order. In the rounded rect, rx 9 is cut to 5,
// half of height 10, and the straight sides that shrink to nothing stay as zero-length lines.
TEST(HandmadeShapes, CirclesEllipsesAndRectsBecomePathsKeepingOtherAttributes) {
    struct Case {
        const char* shape;
        const char* path;
    };
    const Case cases[] = {
        {"<circle cx=\"50\" cy=\"40\" r=\"10\" fill=\"#fff\" opacity=\"0.5\"/>",
         "<path d=\"M 60 40 C 60 45.523 55.523 50 50 50 C 44.477 50 40 45.523 40 40 C 40 34.477 44.477 30 50 30 "
         "C 55.523 30 60 34.477 60 40 Z\" fill=\"#fff\" opacity=\"0.5\"/>"},
        {"<ellipse transform=\"rotate(-24 36 27)\" cx=\"36\" cy=\"27\" rx=\"7\" ry=\"12\"/>",
         "<path d=\"M 43 27 C 43 33.628 39.866 39 36 39 C 32.134 39 29 33.628 29 27 C 29 20.372 32.134 15 36 15 "
         "C 39.866 15 43 20.372 43 27 Z\" transform=\"rotate(-24 36 27)\"/>"},
        // No radius: sharp corners.
        {"<rect x=\"1\" y=\"2\" width=\"10\" height=\"4\" fill=\"red\"/>",
         "<path d=\"M 1 2 L 11 2 L 11 6 L 1 6 Z\" fill=\"red\"/>"},
        // A radius beyond half the height gives fully round ends.
        {"<rect x=\"0\" y=\"0\" width=\"20\" height=\"10\" rx=\"9\"/>",
         "<path d=\"M 5 0 L 15 0 C 17.761 0 20 2.239 20 5 L 20 5 C 20 7.761 17.761 10 15 10 L 5 10 "
         "C 2.239 10 0 7.761 0 5 L 0 5 C 0 2.239 2.239 0 5 0 Z\"/>"},
        // An element with content is not a shape to convert.
        {"<rect x=\"0\" y=\"0\" width=\"20\" height=\"10\"></rect>", "<rect x=\"0\" y=\"0\" width=\"20\" height=\"10\"></rect>"},
    };
    for (const Case& c : cases) EXPECT_EQ(HandmadePass::shapes_to_paths(c.shape), c.path) << c.shape;
}

// Relative commands, exponents, a bare leading point, a plus sign, missing coordinates, a missing
// first command, unknown letters and numbers after Z all make warp_d return nothing. warp_paths
// must then hand back the document byte for byte, so a path is never left half rewritten.
TEST(HandmadeWarp, UnreadablePathDataStaysUnwarped) {
    for (const char* d : {"m 10 10 l 5 5", "M 1e2 10 L 20 20", "M .5 10 L 20 20", "M +3 10 L 20 20", "M 10",
                          "M 10 10 L 20", "10 10 L 20 20", "M 10 10 X 3", "M 10 10 Z 4", "M -.5 1", "M 1. 2"}) {
        if (std::string(d) == "M 1. 2") {
            EXPECT_TRUE(HandmadePass::warp_d(d, 1.0)) << "a trailing point is a plain number";
            continue;
        }
        EXPECT_FALSE(HandmadePass::warp_d(d, 1.0)) << d;
        std::string doc = std::string("<svg><path d=\"") + d + "\"/></svg>";
        EXPECT_EQ(HandmadePass::warp_paths(doc, 1.0), doc);
    }
}

// A line of length 12 is still short; 12.01 already becomes Q curves. For the bent line only the
// start point and the presence of a curve are checked, so the way it is divided may change without
// breaking this test.
TEST(HandmadeWarp, LongLinesBendShortOnesStayStraight) {
    const double s = 2.0;
    auto w = [&](double x, double y) { return HandmadePass::warp(HandmadePass::Point(x, y), s); };
    auto pt = [](HandmadePass::Point p) { return HandmadePass::num(p.x) + " " + HandmadePass::num(p.y); };
    EXPECT_EQ(*HandmadePass::warp_d("M 0 0 L 12 0", s), "M " + pt(w(0, 0)) + " L " + pt(w(12, 0)));
    std::string bent = *HandmadePass::warp_d("M 0 0 L 12.01 0", s);
    EXPECT_EQ(bent.substr(0, bent.find(" Q")), "M " + pt(w(0, 0)));
    EXPECT_NE(bent.find(" Q "), std::string::npos);
    // H and V are written as full points, a repeated pair after M is a line, Z keeps its place.
    EXPECT_EQ(*HandmadePass::warp_d("M 10 10 15 10 H 20 V 15 17 Z", s),
              "M " + pt(w(10, 10)) + " L " + pt(w(15, 10)) + " L " + pt(w(20, 10)) + " L " + pt(w(20, 15)) + " L " +
                  pt(w(20, 17)) + " Z");
    // Arcs keep radii, rotation and flags as written; only the end point moves.
    EXPECT_EQ(*HandmadePass::warp_d("M 0 0 A 31 31 0 1 0 5 80", s),
              "M " + pt(w(0, 0)) + " A 31 31 0 1 0 " + pt(w(5, 80)));
    // Curves warp every point.
    EXPECT_EQ(*HandmadePass::warp_d("M 0 0 C 1 2 3 4 5 6", s),
              "M " + pt(w(0, 0)) + " C " + pt(w(1, 2)) + " " + pt(w(3, 4)) + " " + pt(w(5, 6)));
}

// The grid reaches 20 units beyond a 0 to 100 drawing on each side, as points may lie outside it.
// Seeds go up to 368 because seed yields at most 996 * 0.37 = 368.52. The limit holds per axis,
// not for the length of the shift, and 1e-9 allows for rounding.
TEST(HandmadeWarp, ShiftStaysWithinTheWobble) {
    for (double s : {0.0, 1.3, 100.0, 368.0})
        for (double x = -20; x <= 120; x += 7.3)
            for (double y = -20; y <= 120; y += 5.1) {
                auto p = HandmadePass::warp(HandmadePass::Point(x, y), s);
                EXPECT_LE(std::abs(p.x - x), 1.45 * HandmadePass::WOBBLE + 1e-9);
                EXPECT_LE(std::abs(p.y - y), 1.45 * HandmadePass::WOBBLE + 1e-9);
            }
}

// The shift must depend on position and seed alone, not on which element holds the path. Otherwise
// a clip would no longer match the shape it was drawn for and would cut into it or leave gaps.
TEST(HandmadeWarp, ClipPathsWobbleLikeTheShapesThatShareTheirOutline) {
    std::string doc = "<svg><defs><clipPath id=\"c\"><path d=\"M 0 0 L 30 0 L 30 30 Z\"/></clipPath></defs>"
                      "<path id=\"shape\" d=\"M 0 0 L 30 0 L 30 30 Z\" fill=\"red\"/></svg>";
    std::string out = HandmadePass::warp_paths(doc, 5.0);
    auto spans = SvgText::attribute_values(out, "d");
    ASSERT_EQ(spans.size(), 2u);
    auto text = [&](const SvgText::Span& sp) { return out.substr(sp.begin, sp.end - sp.begin); };
    EXPECT_EQ(text(spans[0]), text(spans[1]));
    // Without this, two paths left untouched would also count as equal.
    EXPECT_NE(text(spans[0]), "M 0 0 L 30 0 L 30 30 Z");
    EXPECT_NE(out.find("id=\"shape\""), std::string::npos);
}

// Numbers are rounded to two decimals with trailing zeros dropped, and a tiny negative becomes
// "0", not "-0". Large values are written out in full because warp_d does not read exponents. NaN
// and infinity turn into 0, so no such word ends up in path data.
TEST(HandmadeNumbers, PlainDecimalsOnly) {
    struct Case {
        double v;
        const char* text;
    };
    for (Case c : {Case{0.5, "0.5"}, Case{-12.345, "-12.35"}, Case{3.0, "3"}, Case{1e-7, "0"}, Case{-0.001, "0"},
                   Case{1e20, "100000000000000000000"}, Case{NAN, "0"}, Case{INFINITY, "0"}, Case{-40.1, "-40.1"}})
        EXPECT_EQ(HandmadePass::num(c.v), c.text) << c.v;
}

// Scaling by 0.95 and moving by 2.5 keeps the centre in place, 50 * 0.95 + 2.5 = 50, and leaves a
// margin of 2.5 units on each side for the corners the rotation swings outwards.
TEST(HandmadeTilt, WrapsTheDrawingAfterTheDefinitionsAndBeforeTheEnd) {
    std::string doc = "<svg viewBox=\"0 0 100 100\"><defs><linearGradient id=\"g\"></linearGradient></defs>"
                      "<path d=\"M 1 1\"/></svg>";
    for (double s : {0.0, 0.5, 1.0, 300.0}) {
        std::string out = HandmadePass::tilt(doc, s);
        double deg = HandmadePass::tilt_degrees(s);
        EXPECT_LE(std::abs(deg), HandmadePass::TILT);
        char want[128];
        std::snprintf(want, sizeof(want), "</defs><g transform=\"rotate(%.2f 50 50) translate(2.5 2.5) scale(0.95)\">"
                                          "<path d=\"M 1 1\"/></g></svg>", deg);
        EXPECT_EQ(out.substr(out.find("</defs>")), want);
    }
    // Without a closing tag there is nothing to wrap.
    EXPECT_EQ(HandmadePass::tilt("<svg><defs></defs>", 1.0), "<svg><defs></defs>");
}

TEST(HandmadeSeed, SameTextSameArt) {
    // The remainder keeps the seed between 0 and 368.52, whatever the text.
    EXPECT_DOUBLE_EQ(HandmadePass::seed("egg:1"), double(plat::string_hash("egg:1") % 997u) * 0.37);
    std::string doc = "<svg><defs></defs><circle cx=\"50\" cy=\"50\" r=\"40\"/></svg>";
    EXPECT_EQ(HandmadePass::run(doc, "egg:1", true), HandmadePass::run(doc, "egg:1", true));
    EXPECT_NE(HandmadePass::run(doc, "egg:1", true), HandmadePass::run(doc, "egg:2", true));
    // The last argument of run switches the tilt: with false, no wrapping group is written.
    EXPECT_EQ(HandmadePass::run(doc, "board440", false).find("<g transform"), std::string::npos);
}
