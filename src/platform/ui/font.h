#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/ui/canvas_draw_list.h"

namespace plat {

class FontFace;

// One glyph of shaped text, from one of the faces the font reached (its own, a fallback's, the system's).
struct ShapedGlyph {
    FontFace* face = nullptr;
    uint32_t glyph = 0;
    uint32_t cluster = 0; // byte offset of the character it comes from
    float x = 0.0f;       // pen position of the glyph's origin from the start of the text
    float x_offset = 0.0f;
    float y_offset = 0.0f;
    float advance = 0.0f;
};

struct ShapedText {
    std::vector<ShapedGlyph> glyphs;
    float width = 0.0f;
};

enum class HorizontalAlignment { LEFT, CENTER, RIGHT, FILL };

// A typeface at any pixel size: FreeType faces shaped with HarfBuzz, with a chain of fallback fonts for
// characters its own face lacks, and the system's fonts (through fontconfig) after those. Shared by
// std::shared_ptr; glyph images are cached in one atlas per size.
class Font {
public:
    ~Font();

    // A font file; null when it cannot be read.
    static std::shared_ptr<Font> load_file(const std::string& path);
    // The best installed match for the first family of the list that the system has (in list order), at
    // the weight (100 thin .. 400 regular .. 900 black). Null only when the system has no font at all.
    static std::shared_ptr<Font> system(const std::vector<std::string>& families, int weight = 400);
    // The interface's default font: the system sans-serif at regular weight (cached).
    static const std::shared_ptr<Font>& default_font();

    // Fonts tried, in order, for characters this font lacks.
    void set_fallbacks(std::vector<std::shared_ptr<Font>> fallbacks);
    const std::vector<std::shared_ptr<Font>>& fallbacks() const { return _fallbacks; }
    // The family name of the main face.
    std::string family_name() const;
    const std::string& file_path() const;

    // Line metrics of the main face at a pixel size.
    float ascent(int size) const;
    float descent(int size) const;
    float height(int size) const { return ascent(size) + descent(size); }

    // Shaped text, cached. Sizes are clamped to 1..MAX_SIZE.
    static constexpr int MAX_SIZE = 512;
    const ShapedText& shape(std::string_view text, int size) const;
    float string_width(std::string_view text, int size) const { return shape(text, size).width; }
    Vec2 string_size(std::string_view text, int size) const {
        return Vec2(string_width(text, size), height(size));
    }
    // Whether a face of the chain (the system fallbacks included) has the character.
    bool has_char(uint32_t codepoint) const;
    // The file of the face that draws the character (the chain's first face that has it).
    std::string face_file_for(uint32_t codepoint) const;

    // Adds the glyph quads of shaped text with its baseline starting at `origin`. A positive
    // `outline_size` draws the glyphs' outlines of that thickness instead of the glyphs. `skew` slants
    // the glyphs (a synthetic italic, about 0.2).
    void draw_shaped(CanvasDrawList& list, const ShapedText& text, Vec2 origin, int size, const Color& color,
                     int outline_size = 0, float skew = 0.0f) const;

private:
    explicit Font(FontFace* face) : _face(face) {}
    const std::vector<FontFace*>& _chain() const;

    FontFace* _face_for(uint32_t codepoint) const;

    FontFace* _face = nullptr; // faces live as long as the process
    std::vector<std::shared_ptr<Font>> _fallbacks;
    mutable std::vector<FontFace*> _chain_cache;
    mutable bool _chain_dirty = true;
    mutable std::map<int, std::map<std::string, ShapedText, std::less<>>> _shape_cache; // by size, text
    mutable size_t _shape_cache_count = 0;
};

} // namespace plat
