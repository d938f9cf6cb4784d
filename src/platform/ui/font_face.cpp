/*
 * Opens font files through FreeType, pairs each face with a HarfBuzz font and renders glyph images
 * on demand. A single process-wide registry owns the FreeType library, the faces and one atlas per
 * pixel size, and remembers lookups by file and by character, failed ones included. A face has one
 * current size shared by FreeType and HarfBuzz, so measuring, shaping and rendering each have to
 * set the size first.
 */
#include "platform/ui/font_face.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>

namespace plat {

namespace {

// The faces vector owns the FontFace objects; by_path and by_codepoint hold plain pointers to
// them, which stay valid because faces are removed only in the destructor.
struct Registry {
    FT_Library library = nullptr;
    std::vector<std::unique_ptr<FontFace>> faces;
    std::map<std::string, FontFace*> by_path;
    std::map<uint32_t, FontFace*> by_codepoint; // system faces for characters, null when none has it
    std::map<int, GlyphAtlas> atlases;

    Registry() { FT_Init_FreeType(&library); }
    ~Registry() {
        // FT_Done_FreeType also frees the faces still open, so a FontFace destroyed after it would
        // release its face twice.
        faces.clear(); // faces before the library
        if (library) FT_Done_FreeType(library);
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

} // namespace

FontFace* FontFace::open(const std::string& path, int index) {
    Registry& r = registry();
    // A collection file holds several faces, so the index is part of the key, as in "a.ttc#1".
    std::string key = path + "#" + std::to_string(index);
    if (auto it = r.by_path.find(key); it != r.by_path.end()) return it->second;
    FontFace* result = nullptr;
    FT_Face face = nullptr;
    if (r.library && FT_New_Face(r.library, path.c_str(), index, &face) == 0) {
        if (FT_IS_SCALABLE(face)) {
            std::unique_ptr<FontFace> f(new FontFace());
            f->_path = path;
            f->_face = face;
            f->_hb = hb_ft_font_create_referenced(face);
            result = f.get();
            r.faces.push_back(std::move(f));
        } else {
            FT_Done_Face(face);
        }
    }
    r.by_path[key] = result; // a failure is remembered too
    return result;
}

FontFace* FontFace::system_face_for(uint32_t codepoint) {
    Registry& r = registry();
    if (auto it = r.by_codepoint.find(codepoint); it != r.by_codepoint.end()) return it->second;
    FontFace* result = nullptr;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* set = FcCharSetCreate();
    FcCharSetAddChar(set, codepoint);
    FcPatternAddCharSet(pattern, FC_CHARSET, set);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult res;
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &res);
    if (fonts) {
        for (int i = 0; i < fonts->nfont && !result; ++i) {
            FcCharSet* cs = nullptr;
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &cs) != FcResultMatch ||
                !FcCharSetHasChar(cs, codepoint))
                continue;
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
            FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
            FontFace* f = open(reinterpret_cast<const char*>(file), index);
            // fontconfig's coverage is checked against the face's own character map; when they
            // disagree the search goes on.
            if (f && f->has_char(codepoint)) result = f;
        }
        FcFontSetDestroy(fonts);
    }
    FcCharSetDestroy(set);
    FcPatternDestroy(pattern);
    // Null is stored as well, so a character that no font has costs one search.
    r.by_codepoint[codepoint] = result;
    return result;
}

FontFace::~FontFace() {
    if (_hb) hb_font_destroy(_hb);
    if (_face) FT_Done_Face(_face);
}

std::string FontFace::family_name() const {
    return _face->family_name ? _face->family_name : "";
}

bool FontFace::has_char(uint32_t codepoint) const {
    return FT_Get_Char_Index(_face, codepoint) != 0;
}

void FontFace::use_size(int size) {
    if (_size == size) return;
    FT_Set_Pixel_Sizes(_face, 0, FT_UInt(size));
    // HarfBuzz keeps its own copy of the scale and must be told after each FreeType size change.
    hb_ft_font_changed(_hb);
    _size = size;
}

float FontFace::ascent(int size) {
    use_size(size);
    return float(_face->size->metrics.ascender) / 64.0f;
}

float FontFace::descent(int size) {
    use_size(size);
    // FreeType's descender is negative below the baseline, in 1/64 pixel: -320 becomes 5.
    return float(-_face->size->metrics.descender) / 64.0f;
}

GlyphAtlas& FontFace::atlas(int size) {
    return registry().atlases[size];
}

const FontFace::Glyph& FontFace::glyph(uint32_t glyph_index, int size, int outline) {
    outline = std::clamp(outline, 0, 255);
    // Size, outline and glyph index take separate bits. The clamp keeps the outline within its
    // eight; without it 256 would spill into the size bits.
    uint64_t key = (uint64_t(size) << 40) | (uint64_t(outline) << 32) | glyph_index;
    if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;
    // Inserted before rendering, so a glyph that fails to load is kept with page -1 and not tried
    // again.
    Glyph& g = _glyphs[key];
    use_size(size);
    if (FT_Load_Glyph(_face, glyph_index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) return g;
    FT_Glyph ft_glyph = nullptr;
    if (FT_Get_Glyph(_face->glyph, &ft_glyph) != 0) return g;
    if (outline > 0 && ft_glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(registry().library, &stroker) == 0) {
            // The outline reaches half its thickness beyond the glyph's edge on either side.
            FT_Stroker_Set(stroker, FT_Fixed(outline * 32), FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            // The false selects the outer border; the true frees the source glyph and leaves the
            // stroked one in ft_glyph. An outline of 2 gives a radius of 64, which is one pixel.
            FT_Glyph_StrokeBorder(&ft_glyph, stroker, false, true);
            FT_Stroker_Done(stroker);
        }
    }
    if (FT_Glyph_To_Bitmap(&ft_glyph, FT_RENDER_MODE_NORMAL, nullptr, true) == 0) {
        FT_BitmapGlyph bg = reinterpret_cast<FT_BitmapGlyph>(ft_glyph);
        const FT_Bitmap& bm = bg->bitmap;
        // A space has no pixels, so its slot keeps page -1 and draw_shaped skips it.
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.width > 0 && bm.rows > 0)
            g.slot = atlas(size).add(bm.buffer, int(bm.width), int(bm.rows), bm.pitch);
        g.bearing = Vec2(float(bg->left), float(bg->top));
    }
    FT_Done_Glyph(ft_glyph);
    return g;
}

} // namespace plat
