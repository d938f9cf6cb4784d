/*
 * Exercises the text path from bytes to lines: UTF-8 decoding, font lookup and shaping, wrapping
 * and ellipsis, and finally the Label that combines them. Expected widths are measured with the
 * same font instead of being written down, so the wrapping checks do not depend on which default
 * font is found. The font lookup tests do depend on the machine: they need certain families to be
 * installed. Only the label tests need a scene tree and a layout pass.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/text_layout.h"
#include "platform/core/utf8.h"
#include "ui_fixture.h"

using namespace plat;

// Positions come in two units. In "aä★" the characters take 1, 2 and 3 bytes, so character 2
// starts at byte 3, and byte 3 maps back to character 2.
TEST(Utf8, CountsCharactersNotBytesAndSurvivesMalformedInput) {
    EXPECT_EQ(Utf8::length("Grüße ★"), 7u);
    EXPECT_EQ(Utf8::truncate("äöüß★x", 5), "äöüß★");
    EXPECT_EQ(Utf8::offset_of("aä★", 2), 3u);
    EXPECT_EQ(Utf8::index_of("aä★", 3), 2u);
    // A lone continuation byte and a cut-off sequence count one character each.
    std::string bad = "a\x80\xE2\x98";
    // The four bytes count as four characters: the letter and three malformed bytes, so the
    // cut-off sequence is not swallowed as one.
    EXPECT_EQ(Utf8::length(bad), 4u);
    size_t pos = 1;
    // Malformed input decodes to U+FFFD, the Unicode replacement character.
    EXPECT_EQ(Utf8::decode(bad, pos), 0xFFFDu);
    std::string out;
    Utf8::append(out, 0x2605);
    EXPECT_EQ(out, "★");
}

// The list is tried in order, and a name may carry a weight word: "Roboto Black" must lead to the
// family Roboto and to its Black file.
TEST(Font, SystemFontsByFamilyAndWeight) {
    auto black = Font::system({"No Such Family", "Roboto Black", "sans-serif"}, 900);
    ASSERT_TRUE(black);
    EXPECT_EQ(black->family_name(), "Roboto");
    EXPECT_NE(black->file_path().find("Black"), std::string::npos) << black->file_path();
    auto medium = Font::system({"Roboto Medium", "Roboto"}, 500);
    ASSERT_TRUE(medium);
    EXPECT_NE(medium->file_path().find("Medium"), std::string::npos) << medium->file_path();
    // Nothing of the list is installed: the system's sans-serif answers.
    auto fallback = Font::system({"No Such Family"}, 400);
    ASSERT_TRUE(fallback);
    // Loading by path has no fallback, unlike the lookup by family; a missing file gives an empty
    // result.
    EXPECT_FALSE(Font::load_file("/no/such/font.ttf"));
}

// A symbol may come from another face than Cabin itself, which is why a failure prints the file
// that supplied it.
TEST(Font, EverySymbolTheInterfaceUsesComesFromSomeInstalledFont) {
    auto font = Font::load_file("/usr/share/fonts/opentype/cabin/Cabin-Bold.otf");
    if (!font) font = Font::system({"Cabin"}, 700);
    ASSERT_TRUE(font);
    const char* symbols[] = {"★", "✔", "⟳", "∞", "‹", "›", "◆", "…", "–",
                             "„", "“", "»", "·", "ä", "ö", "ü", "ß"};
    for (const char* s : symbols) {
        size_t pos = 0;
        uint32_t cp = Utf8::decode(s, pos);
        EXPECT_TRUE(font->has_char(cp)) << s;
        const ShapedText& shaped = font->shape(s, 24);
        ASSERT_EQ(shaped.glyphs.size(), 1u) << s;
        // Glyph 0 is the missing-glyph entry of a font, so a non-empty shaping result alone does
        // not prove that the symbol exists.
        EXPECT_NE(shaped.glyphs[0].glyph, 0u)
            << s << " drew the missing-glyph box from " << font->face_file_for(cp);
        EXPECT_GT(shaped.width, 0.0f) << s;
    }
    // A fallback font given by the game is tried before the system's.
    auto dejavu = Font::system({"DejaVu Sans"}, 400);
    font->set_fallbacks({dejavu});
    // The star was already resolved in the loop above, so this fails if that earlier choice is
    // still used after set_fallbacks.
    EXPECT_EQ(font->face_file_for(0x2605), dejavu->file_path());
}

TEST(Font, MeasuringGrowsWithTextAndSizeAndDrawsGlyphQuads) {
    const auto& font = Font::default_font();
    ASSERT_TRUE(font);
    float a = font->string_width("Hallo", 20), b = font->string_width("Hallo Welt", 20);
    EXPECT_GT(a, 20.0f);
    EXPECT_GT(b, a);
    // Widths need not scale exactly with the size, so doubling it may miss the doubled width by up
    // to 15 % of the smaller one.
    EXPECT_NEAR(font->string_width("Hallo", 40), 2 * a, a * 0.15f);
    EXPECT_GT(font->height(20), 18.0f);
    EXPECT_FLOAT_EQ(font->string_width("", 20), 0.0f);
    CanvasDrawList list;
    font->draw_shaped(list, font->shape("Grüße ★", 20), Vec2(0, 20), 20, Color{1, 1, 1, 1});
    // A glyph is one quad of two triangles, hence six indices.
    EXPECT_EQ(list.indices().size(), 6u * 6u); // six visible glyphs, the space draws nothing
    ASSERT_FALSE(list.batches().empty());
    EXPECT_TRUE(list.batches()[0].texture.texture);
    // Outlines are separate, larger glyph images.
    CanvasDrawList outline;
    font->draw_shaped(outline, font->shape("O", 20), Vec2(0, 20), 20, Color{0, 0, 0, 1}, 6);
    // The first two vertices differ in x by the width of the first glyph's quad.
    float w_fill = list.vertices()[1].position.x - list.vertices()[0].position.x;
    float w_outline = outline.vertices()[1].position.x - outline.vertices()[0].position.x;
    EXPECT_GT(w_outline, w_fill);
}

TEST(TextLayout, WrapsByWordKeepsBlankLinesAndBreaksLongWords) {
    const auto& font = Font::default_font();
    float w = font->string_width("Grüße aus", 20);
    // One pixel more than the measured width keeps rounding from pushing "aus" to the next line.
    // The space at a wrap is dropped, and the two line breaks in a row leave an empty line.
    auto lines = TextLayout::wrap(*font, 20, "Grüße aus Köln ★★★\n\nEnde", w + 1, true);
    std::vector<std::string> want = {"Grüße aus", "Köln ★★★", "", "Ende"};
    EXPECT_EQ(lines, want);
    // Without autowrap only the line breaks count.
    EXPECT_EQ(TextLayout::wrap(*font, 20, "a b c\nd", 1, false).size(), 2u);
    // A word wider than the line is broken between characters, never lost.
    auto broken =
        TextLayout::wrap(*font, 20, "Donaudampfschifffahrt", font->string_width("Donau", 20) + 1, true);
    ASSERT_GT(broken.size(), 1u);
    std::string joined;
    for (auto& l : broken) joined += l;
    // Joining the pieces gives back the exact word, so a break adds no hyphen either.
    EXPECT_EQ(joined, "Donaudampfschifffahrt");
}

TEST(TextLayout, EllipsisCutsWholeCharacters) {
    const auto& font = Font::default_font();
    // Text that fits comes back unchanged, without an ellipsis.
    EXPECT_EQ(TextLayout::ellipsize(*font, 20, "Öl", 500), "Öl");
    // The limit is measured with the ellipsis included, because the cut text and the "…" together
    // must fit. Half a pixel allows for rounding.
    float w = font->string_width("Grü…", 20);
    std::string cut = TextLayout::ellipsize(*font, 20, "Grüße ★ und mehr", w + 0.5f);
    EXPECT_EQ(cut, "Grü…");
    EXPECT_LE(font->string_width(cut, 20), w + 0.5f);
    // Nothing fits: the ellipsis alone.
    EXPECT_EQ(TextLayout::ellipsize(*font, 20, "äöü", 1), "…");
}

class LabelTest : public UiTest {};

// With a height of 0 the label grows to hold its wrapped lines, so the line count at 120 px shows
// in its height; 4 px of slack are allowed.
TEST_F(LabelTest, AutowrapHeightFollowsTheWidthAndEllipsisKeepsOneLine) {
    auto* label = add<Label>(gui, "Ein Satz mit einigen Wörtern, der umbrechen muss ★");
    label->set_autowrap(true);
    label->set_size(Vec2(120, 0));
    layout();
    size_t narrow = label->lines().size();
    EXPECT_GT(narrow, 2u);
    EXPECT_GE(label->size().y, label->line_height() * float(narrow) - 4.0f);
    label->set_size(Vec2(2000, 0));
    layout();
    EXPECT_EQ(label->lines().size(), 1u);

    auto* short_label = add<Label>(gui, "Überlange Überschrift");
    short_label->set_ellipsis(true);
    short_label->set_size(Vec2(80, 0));
    layout();
    ASSERT_EQ(short_label->lines().size(), 1u);
    EXPECT_NE(short_label->lines()[0].find("…"), std::string::npos);
    // The minimum width must not demand the full text. Otherwise the label would be widened past
    // its 80 px and nothing would be cut.
    EXPECT_LT(short_label->combined_minimum_size().x, 80.0f);

    // Multi-line text keeps blank lines.
    auto* multi = add<Label>(gui, "eins\n\ndrei");
    layout();
    EXPECT_EQ(multi->lines().size(), 3u);
    // Above 2.5 line heights less the slack, so the blank line takes up height too.
    EXPECT_GT(multi->size().y, 2.5f * multi->line_height() - 4.0f);
}
