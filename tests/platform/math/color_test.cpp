/*
 * Checks how colors are read from and written to hex text, and how they are lightened, darkened
 * and mixed. Channels are floats that may lie outside 0 to 1, and they are clamped when printed as
 * bytes.
 */
#include "platform/math/math.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {

void expect_color_near(const Color& got, const Color& want, float eps = 1e-5f) {
    EXPECT_NEAR(got.r, want.r, eps);
    EXPECT_NEAR(got.g, want.g, eps);
    EXPECT_NEAR(got.b, want.b, eps);
    EXPECT_NEAR(got.a, want.a, eps);
}

TEST(Color, ParsesHexWithOrWithoutHashAndAlpha) {
    struct Case {
        const char* text;
        Color want;
    };
    const Case cases[] = {
        {"8a5a2b", {138 / 255.0f, 90 / 255.0f, 43 / 255.0f, 1.0f}},
        {"#8a5a2b", {138 / 255.0f, 90 / 255.0f, 43 / 255.0f, 1.0f}},
        {"8A5A2B", {138 / 255.0f, 90 / 255.0f, 43 / 255.0f, 1.0f}},
        {"8a5a2b80", {138 / 255.0f, 90 / 255.0f, 43 / 255.0f, 128 / 255.0f}},
        {"#ffffff00", {1, 1, 1, 0}},
        {"000000", {0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        std::optional<Color> got = Color::parse_hex(c.text);
        ASSERT_TRUE(got.has_value()) << c.text;
        expect_color_near(*got, c.want);
        expect_color_near(Color::hex(c.text), c.want);
    }
}

TEST(Color, RejectsMalformedHex) {
    // The bad lengths are 0, 5, 7 and 9 digits. Surrounding spaces, a second hash and a non-hex
    // letter are refused too, rather than skipped.
    for (const char* text :
         {"", "#", "8a5a2", "8a5a2b8", "8a5a2b800", "8g5a2b", "##8a5a2b", " 8a5a2b", "8a5a2b "}) {
        EXPECT_FALSE(Color::parse_hex(text).has_value()) << '"' << text << '"';
        // hex() has no way to report failure, so it returns opaque magenta. Use parse_hex() where
        // bad text must be told apart from a real color.
        EXPECT_EQ(Color::hex(text), (Color{1, 0, 1, 1})) << '"' << text << '"';
    }
}

TEST(Color, PrintsHexAndRoundTrips) {
    // Alpha is left out unless asked for, and the output is lowercase without a hash.
    EXPECT_EQ(Color::hex("8a5a2b").to_hex(), "8a5a2b");
    EXPECT_EQ(Color::hex("#8A5A2B7f").to_hex(true), "8a5a2b7f");
    EXPECT_EQ(Color::hex("8a5a2b").to_hex(true), "8a5a2bff");
    // Bright and negative channels clamp; halves round to nearest.
    EXPECT_EQ((Color{2.5f, -1.0f, 0.5f, 1.0f}).to_hex(), "ff0080");
    // Steps of 17 reach both 0 and 255. Exact equality holds because printing recovers the same
    // byte, and parsing divides it by 255 again.
    for (int v = 0; v < 256; v += 17) {
        Color c{v / 255.0f, (255 - v) / 255.0f, 0.0f, v / 255.0f};
        EXPECT_EQ(Color::hex(c.to_hex(true)), c);
    }
}

TEST(Color, LightenDarkenAndMixKeepTheRules) {
    Color c{0.2f, 0.5f, 1.0f, 0.4f};
    // c + (1 - c) * a, alpha kept
    expect_color_near(c.lightened(0.5f), Color{0.6f, 0.75f, 1.0f, 0.4f});
    // c * (1 - a), alpha kept
    expect_color_near(c.darkened(0.25f), Color{0.15f, 0.375f, 0.75f, 0.4f});
    expect_color_near(c.lightened(0.0f), c);
    expect_color_near(c.darkened(1.0f), Color{0, 0, 0, 0.4f});
    // Channels above 1 are allowed and lighten toward 1.
    expect_color_near((Color{3.0f, 1.0f, 0.0f, 1.0f}).lightened(0.5f), Color{2.0f, 1.0f, 0.5f, 1.0f});

    Color d{1.0f, 0.0f, 0.0f, 0.0f};
    // Unlike lightening and darkening, mixing also blends alpha: halfway from 0.4 to 0 is 0.2.
    expect_color_near(c.lerp(d, 0.5f), Color{0.6f, 0.25f, 0.5f, 0.2f});
    expect_color_near(c.lerp(d, 0.0f), c);
    expect_color_near(c.lerp(d, 1.0f), d);
    EXPECT_EQ(c.to_vec4(), Vec4(0.2f, 0.5f, 1.0f, 0.4f));
    EXPECT_EQ((Color{0.1f, 0.2f, 0.3f}).a, 1.0f);
}

} // namespace
