/*
 * Builds the logo and the icon as SVG text. Both go through document(), which adds the size and
 * the shared gradients around a body; the logo's body is emblem and word, the icon's the emblem
 * alone. SVG paints in document order, so the order in which strings are appended decides what
 * covers what.
 */
#include "logo_art.h"

#include <cstdio>
#include <tuple>

namespace logo {

namespace {

constexpr const char* INK = "#2b1a14";

// Two decimals are all that reaches the SVG: the logo's emblem scale, 330 / 256 = 1.2890625, is
// written as 1.29.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// The gradients the emblem and the word are painted with.
std::string defs() {
    return R"(<defs>
  <radialGradient id="egg" cx="0.4" cy="0.35" r="0.75">
    <stop offset="0" stop-color="#fff6d8"/><stop offset="0.55" stop-color="#f6cf6a"/><stop offset="1" stop-color="#d9862a"/>
  </radialGradient>
  <linearGradient id="gold" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#fff2a8"/><stop offset="0.5" stop-color="#f2c35b"/><stop offset="1" stop-color="#e0902a"/>
  </linearGradient>
  <linearGradient id="azure" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#6fb0f2"/><stop offset="1" stop-color="#2a68b8"/>
  </linearGradient>
  <linearGradient id="ember" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#f59458"/><stop offset="1" stop-color="#c24c1a"/>
  </linearGradient>
</defs>
)";
}

// The emblem in a 256-unit square: a heater shield split azure and ember behind a glowing, veined dragon
// egg with a crack, two sparkles above.
std::string emblem(double x, double y, double size) {
    // Everything below is drawn in 256-unit coordinates; the group's transform alone places and
    // sizes it.
    double s = size / 256.0;
    std::string g = "<g transform=\"translate(" + num(x) + " " + num(y) + ") scale(" + num(s) + ")\">\n";
    const char* shield = "M 30 28 L 226 28 L 226 120 Q 226 200 128 244 Q 30 200 30 120 Z";
    // A drop shadow, the two halves, and a gold rim between ink edges.
    g += std::string("<path d=\"") + shield +
         "\" transform=\"translate(0 8)\" fill=\"#000\" fill-opacity=\"0.3\"/>\n";
    // Ids hold for the whole SVG document, so a second emblem in one document would repeat this
    // one.
    g += "<clipPath id=\"shield\"><path d=\"" + std::string(shield) + "\"/></clipPath>\n";
    // The two rectangles meet at x = 128, the shield's middle, and the clip path gives them its
    // outline.
    g += "<g clip-path=\"url(#shield)\"><rect x=\"0\" y=\"0\" width=\"128\" height=\"256\" "
         "fill=\"url(#azure)\"/>"
         "<rect x=\"128\" y=\"0\" width=\"128\" height=\"256\" fill=\"url(#ember)\"/></g>\n";
    // Both strokes follow the same path. The gold one, 12 wide, lies over the ink one, 26 wide,
    // and leaves 7 units of ink visible on either side.
    g += std::string("<path d=\"") + shield + "\" fill=\"none\" stroke=\"" + INK +
         "\" stroke-width=\"26\" stroke-linejoin=\"round\"/>\n";
    g += std::string("<path d=\"") + shield +
         "\" fill=\"none\" stroke=\"#f2c35b\" stroke-width=\"12\" stroke-linejoin=\"round\"/>\n";
    // The egg with its veins, speckles, crack and shine.
    g += "<ellipse cx=\"128\" cy=\"140\" rx=\"58\" ry=\"76\" fill=\"url(#egg)\" stroke=\"" +
         std::string(INK) + "\" stroke-width=\"9\"/>\n";
    g += "<path d=\"M 92 110 Q 108 122 100 140 M 160 96 Q 150 116 166 130 M 140 180 Q 128 196 138 208\" "
         "fill=\"none\" "
         "stroke=\"#e0602a\" stroke-width=\"5\" stroke-linecap=\"round\"/>\n";
    g += "<circle cx=\"112\" cy=\"168\" r=\"6\" fill=\"#e08a3a\"/><circle cx=\"150\" cy=\"154\" r=\"5\" "
         "fill=\"#e08a3a\"/>"
         "<circle cx=\"130\" cy=\"100\" r=\"4\" fill=\"#e08a3a\"/>\n";
    g += "<path d=\"M 84 132 L 100 124 L 110 138 L 124 128 L 136 142 L 150 132 L 164 140 L 172 134\" "
         "fill=\"none\" "
         "stroke=\"" +
         std::string(INK) + "\" stroke-width=\"6\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n";
    g +=
        "<ellipse cx=\"106\" cy=\"96\" rx=\"13\" ry=\"22\" transform=\"rotate(-24 106 96)\" fill=\"#ffffff\" "
        "fill-opacity=\"0.7\"/>\n";
    // Sparkles over the shield's shoulders.
    const char* star = "M 0 -16 Q 3 -3 16 0 Q 3 3 0 16 Q -3 3 -16 0 Q -3 -3 0 -16 Z";
    // The star is drawn around the origin, so scaling does not shift its centre. Its points reach
    // 16 units: 20.8 at scale 1.3 and 14.4 at 0.9, with the stroke scaled alike.
    for (auto [sx, sy, k] : {std::tuple{52.0, 44.0, 1.3}, std::tuple{204.0, 56.0, 0.9}})
        g += "<path d=\"" + std::string(star) + "\" transform=\"translate(" + num(sx) + " " + num(sy) +
             ") scale(" + num(k) + ")\" fill=\"#fff2a8\" stroke=\"" + INK + "\" stroke-width=\"3\"/>\n";
    g += "</g>\n";
    return g;
}

// The word in layers: a soft shadow, a thick ink outline, the gold face and a thin light edge on top.
std::string word(double cx, double baseline, double size) {
    // Shared by all layers so that they line up exactly; cx is the middle of the word because of
    // the anchor. The word stays text, so whatever renders the SVG needs this font to give it the
    // intended shape.
    std::string attrs = "x=\"" + num(cx) + "\" y=\"" + num(baseline) +
                        "\" text-anchor=\"middle\" font-family=\"Cabin\" font-weight=\"bold\" font-size=\"" +
                        num(size) + "\" letter-spacing=\"2\"";
    const char* text = "Quillvarton";
    std::string w;
    w += "<text " + attrs +
         " transform=\"translate(0 10)\" fill=\"#000\" fill-opacity=\"0.35\" stroke=\"#000\" "
         "stroke-opacity=\"0.35\" stroke-width=\"30\" stroke-linejoin=\"round\">" +
         text + "</text>\n";
    // The stroke is centred on the letters' edges, so about 15 units show outside them; the gold
    // face painted next covers the inner half.
    w += "<text " + attrs + " fill=\"" + INK + "\" stroke=\"" + INK +
         "\" stroke-width=\"30\" stroke-linejoin=\"round\">" + text + "</text>\n";
    w +=
        "<text " + attrs + " fill=\"url(#gold)\" stroke=\"#fff6d0\" stroke-width=\"3\">" + text + "</text>\n";
    return w;
}

// The view box equals the size, so one unit of the body is one pixel at natural size.
std::string document(double width, double height, const std::string& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(width) + "\" height=\"" + num(height) +
           "\" viewBox=\"0 0 " + num(width) + " " + num(height) + "\">\n" + defs() + body + "</svg>\n";
}

} // namespace

std::string logo_svg() {
    // The emblem's square spans x 70 to 400 and y 60 to 390. The word is centred at 1280 * 0.645 =
    // 825.6, in the space to its right.
    return document(1280, 400, emblem(70, 60, 330) + word(1280 * 0.645, 326, 160));
}

std::string icon_svg() {
    // A square of 248 placed at 4 leaves a margin of 4 on every side of the 256.
    return document(256, 256, emblem(4, 4, 248));
}

} // namespace logo
