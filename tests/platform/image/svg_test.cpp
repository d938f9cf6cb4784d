/*
 * Renders small SVG documents held in strings and checks single pixels, sizes and error texts. A
 * document is drawn either at a scale or to a fixed pixel size; success gives an image with
 * straight alpha, and failure gives none and, when a string is passed, fills it with a message.
 * Pixels are sampled well inside flat areas where possible, so edge smoothing doesn't affect the
 * result.
 */
#include <gtest/gtest.h>

#include "platform/image/svg.h"

using plat::Color;
using plat::Image;
using plat::Svg;

namespace {

// The default tolerance of 0.02 is about five steps of a byte channel, enough for rounding in the
// renderer. It also covers half alpha, which can't be stored exactly in a byte: 128 / 255 is
// 0.502.
void expect_near(const Image& img, int x, int y, Color want, float tol = 0.02f) {
    Color c = img.get_pixel(x, y);
    EXPECT_NEAR(c.r, want.r, tol) << "r at " << x << "," << y << " is #" << c.to_hex(true);
    EXPECT_NEAR(c.g, want.g, tol) << "g at " << x << "," << y << " is #" << c.to_hex(true);
    EXPECT_NEAR(c.b, want.b, tol) << "b at " << x << "," << y << " is #" << c.to_hex(true);
    EXPECT_NEAR(c.a, want.a, tol) << "a at " << x << "," << y << " is #" << c.to_hex(true);
}

} // namespace

TEST(Svg, KnownDocumentGivesExpectedStraightAlphaPixels) {
    // A 100-unit icon box with no width or height: the view box gives the size.
    const char* doc = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
        <rect x="0" y="0" width="50" height="100" fill="#ff0000"/>
        <rect x="50" y="0" width="50" height="50" fill="#0000ff" fill-opacity="0.5"/>
    </svg>)svg";
    std::string error;
    // Scale 0.2 turns 100 units into 20 pixels, so one pixel spans 5 units. Pixel (3, 10) has its
    // centre at unit (17.5, 52.5), inside the red half, and (15, 4) is at (77.5, 22.5), inside the
    // blue quarter.
    auto img = Svg::rasterize(doc, 0.2f, &error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->width(), 20);
    EXPECT_EQ(img->height(), 20);
    expect_near(*img, 3, 10, Color{1, 0, 0, 1});
    // Half-transparent blue comes out straight, not premultiplied.
    expect_near(*img, 15, 4, Color{0, 0, 1, 0.5f});
    // Unit (77.5, 77.5) is covered by neither rectangle and must stay fully transparent.
    expect_near(*img, 15, 15, Color{0, 0, 0, 0});
}

TEST(Svg, TargetSizeAndExplicitSize) {
    const char* doc = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">
        <rect width="40" height="20" fill="#00ff00"/></svg>)svg";
    // 40 x 20 at 1.5 gives 60 x 30.
    auto scaled = Svg::rasterize(doc, 1.5f);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->width(), 60);
    EXPECT_EQ(scaled->height(), 30);
    auto sized = Svg::rasterize_to_size(doc, plat::Vec2i(96, 48));
    ASSERT_TRUE(sized);
    EXPECT_EQ(sized->width(), 96);
    // The last pixel of the corner is green only if the drawing was stretched by 96 / 40 = 2.4 to
    // fill the target, rather than placed at its own size on a larger canvas.
    expect_near(*sized, 95, 47, Color{0, 1, 0, 1});
}

TEST(Svg, GradientsClipPathsStrokeOpacityAndFiltersRender) {
    // Two stops share offset 0.5, which makes a hard step in the linear gradient, so samples at x
    // 10 and x 90 sit in flat colour. The shapes are laid out so that each sampled point shows a
    // single feature.
    const char* doc = R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
      <defs>
        <linearGradient id="g" x1="0" y1="0" x2="1" y2="0">
          <stop offset="0" stop-color="#ff0000"/><stop offset="0.5" stop-color="#ff0000"/>
          <stop offset="0.5" stop-color="#0000ff" stop-opacity="0.5"/><stop offset="1" stop-color="#0000ff" stop-opacity="0.5"/>
        </linearGradient>
        <radialGradient id="r" cx="0.5" cy="0.5" r="0.5">
          <stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#000000"/>
        </radialGradient>
        <clipPath id="c"><rect x="0" y="50" width="50" height="50"/></clipPath>
        <filter id="blur" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="3"/></filter>
      </defs>
      <rect x="0" y="0" width="100" height="25" fill="url(#g)"/>
      <circle cx="75" cy="40" r="10" fill="url(#r)"/>
      <rect x="0" y="30" width="100" height="70" fill="#00ff00" clip-path="url(#c)"/>
      <line x1="60" y1="70" x2="100" y2="70" stroke="#ffff00" stroke-width="10" stroke-opacity="0.5"
            stroke-linecap="round"/>
      <rect x="70" y="85" width="10" height="10" fill="#ffffff" filter="url(#blur)"/>
    </svg>)svg";
    std::string error;
    auto img = Svg::rasterize(doc, 1.0f, &error);
    ASSERT_TRUE(img) << error;
    expect_near(*img, 10, 10, Color{1, 0, 0, 1});    // gradient, first band
    expect_near(*img, 90, 10, Color{0, 0, 1, 0.5f}); // gradient, second band with stop opacity
    // The circle has radius 10 around (75, 40). The centre of pixel (75, 48) lies about 8.5 units
    // out, so roughly 15 percent of white is left there, against about 93 percent at the middle
    // pixel.
    Color centre = img->get_pixel(75, 40), rim = img->get_pixel(75, 48);
    EXPECT_GT(centre.r, 0.9f);                       // radial gradient: white centre
    EXPECT_LT(rim.r, centre.r - 0.5f);               // darker towards the rim
    expect_near(*img, 25, 75, Color{0, 1, 0, 1});    // inside the clip
    expect_near(*img, 95, 45, Color{0, 0, 0, 0});    // clipped away (beside the circle)
    expect_near(*img, 40, 45, Color{0, 0, 0, 0});    // clipped away above the clip rect
    expect_near(*img, 80, 70, Color{1, 1, 0, 0.5f}); // stroke at half opacity
    // The square covers x 70 to 80 and y 85 to 95, so row 83 lies just above it and gets alpha
    // only from the blur. The bounds are wide because renderers may approximate a Gaussian in
    // different ways.
    Color blurred_centre = img->get_pixel(75, 90), blurred_edge = img->get_pixel(75, 83);
    EXPECT_GT(blurred_centre.a, 0.4f);
    EXPECT_LT(blurred_centre.a, 0.95f); // the blur softened the square
    EXPECT_GT(blurred_edge.a, 0.05f);   // and spread it beyond its edge
}

TEST(Svg, BrokenDocumentsReportAnErrorAndGiveNoImage) {
    const char* cases[] = {
        "", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect", "not xml at all",
        "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/></svg>", // no size
    };
    for (const char* doc : cases) {
        // A fresh string per document, so a message from an earlier case can't satisfy the check.
        std::string error;
        auto img = Svg::rasterize(doc, 1.0f, &error);
        EXPECT_FALSE(img) << doc;
        EXPECT_FALSE(error.empty()) << doc;
    }
    std::string error;
    // The document itself has a usable size here; the zero scale alone must cause the refusal.
    EXPECT_FALSE(
        Svg::rasterize("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"/>", 0.0f, &error));
    EXPECT_FALSE(error.empty());
    // Cleared so that the next check proves the second call wrote its own message. At scale 1e6
    // the 10-unit box would be 10,000,000 pixels on a side.
    error.clear();
    EXPECT_FALSE(
        Svg::rasterize("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"/>", 1e6f, &error));
    EXPECT_FALSE(error.empty());
}
