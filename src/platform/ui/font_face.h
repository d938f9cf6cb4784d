#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"
#include "platform/ui/glyph_atlas.h"

struct FT_FaceRec_;
struct hb_font_t;

namespace plat {

// One FreeType face of a font file with its HarfBuzz font and its cached glyph images. Faces are opened
// once per file and kept for the whole run (fonts are few and shared).
class FontFace {
public:
    // The face of a file; null when FreeType cannot read it as a scalable font.
    static FontFace* open(const std::string& path, int index = 0);
    // The system's face for a character no font of a chain has (fontconfig), or null.
    static FontFace* system_face_for(uint32_t codepoint);

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& path() const { return _path; }
    std::string family_name() const;
    bool has_char(uint32_t codepoint) const;

    // Sets the face's current pixel size (FreeType and HarfBuzz).
    void use_size(int size);
    hb_font_t* hb_font() const { return _hb; }
    float ascent(int size);
    float descent(int size);

    struct Glyph {
        GlyphAtlas::Slot slot;
        Vec2 bearing{0.0f}; // left and top of the image from the pen position (top counts upwards)
    };
    // The glyph's image in the atlas of its size, rendered on first use; `outline` > 0 renders its
    // outline of that thickness instead.
    const Glyph& glyph(uint32_t glyph_index, int size, int outline);
    // The atlas pages of a size (shared by every face).
    static GlyphAtlas& atlas(int size);

private:
    FontFace() = default;

    std::string _path;
    FT_FaceRec_* _face = nullptr;
    hb_font_t* _hb = nullptr;
    int _size = 0;
    std::map<uint64_t, Glyph> _glyphs; // by size, outline and glyph index
};

} // namespace plat
