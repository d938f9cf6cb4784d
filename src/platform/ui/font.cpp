/*
 * Turns text into positioned glyphs and draws them as textured quads. A Font wraps one main
 * FontFace, found by path or through fontconfig, and searches it and its fallbacks as one flat
 * list that is rebuilt after set_fallbacks. shape cuts a string into runs by the face that can
 * draw them, has HarfBuzz lay out each run and caches the result by size and text; draw_shaped
 * then fetches each glyph's image and appends its quad. Pass draw_shaped the size the text was
 * shaped at, since the advances are in pixels of that size.
 */
#include "platform/ui/font.h"

#include <fontconfig/fontconfig.h>
#include <hb.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/ui/font_face.h"
#include "platform/core/utf8.h"

namespace plat {

namespace {

// Counts entries over all sizes together; on reaching it shape empties the whole cache rather than
// dropping single entries.
constexpr size_t MAX_CACHED_SHAPES = 4096;

bool same_family(std::string a, std::string b) {
    auto lower = [](std::string& s) {
        for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    };
    lower(a);
    lower(b);
    return a == b;
}

bool is_generic(const std::string& family) {
    return same_family(family, "sans-serif") || same_family(family, "serif") ||
           same_family(family, "monospace") || same_family(family, "sans");
}

// The best match for one family; `exact` tells whether the system really has that family (fontconfig
// always answers with something).
FontFace* match_family(const std::string& family, int weight, bool* exact) {
    *exact = false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // fontconfig has its own weight scale, so the value is converted first; 400 becomes 80 and 700
    // becomes 200.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions to have run: the first applies the configured
    // aliases, the second fills in defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult res;
    FcPattern* match = FcFontMatch(nullptr, pattern, &res);
    FontFace* face = nullptr;
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            face = FontFace::open(reinterpret_cast<const char*>(file), index);
        }
        FcChar8* matched_family = nullptr;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matched_family) == FcResultMatch; ++i) {
            if (same_family(reinterpret_cast<const char*>(matched_family), family)) *exact = true;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    // A generic name is an alias that resolves to a concrete family, so the names need not compare
    // equal; finding a face counts as exact.
    if (is_generic(family)) *exact = face != nullptr;
    return face;
}

} // namespace

Font::~Font() = default;

std::shared_ptr<Font> Font::load_file(const std::string& path) {
    FontFace* face = FontFace::open(path);
    if (!face) return nullptr;
    return std::shared_ptr<Font>(new Font(face));
}

std::shared_ptr<Font> Font::system(const std::vector<std::string>& families, int weight) {
    FontFace* fallback = nullptr;
    for (const std::string& family : families) {
        bool exact = false;
        FontFace* face = match_family(family, weight, &exact);
        if (face && exact) return std::shared_ptr<Font>(new Font(face));
        // Keeps the first near match only. With {"A", "B"} where just B is installed, the face
        // offered for A is held here, then B is exact and is returned.
        if (!fallback) fallback = face;
    }
    if (!fallback) {
        bool exact = false;
        fallback = match_family("sans-serif", weight, &exact);
    }
    if (!fallback) return nullptr;
    return std::shared_ptr<Font>(new Font(fallback));
}

const std::shared_ptr<Font>& Font::default_font() {
    static std::shared_ptr<Font> font = system({"sans-serif"}, 400);
    return font;
}

void Font::set_fallbacks(std::vector<std::shared_ptr<Font>> fallbacks) {
    // A font listed as its own fallback would make _chain call itself without end.
    std::erase_if(fallbacks, [this](const std::shared_ptr<Font>& f) { return !f || f.get() == this; });
    _fallbacks = std::move(fallbacks);
    _chain_dirty = true;
    // Cached texts may hold glyphs from faces that the new fallbacks would replace.
    _shape_cache.clear();
    _shape_cache_count = 0;
}

std::string Font::family_name() const {
    return _face->family_name();
}
const std::string& Font::file_path() const {
    return _face->path();
}

float Font::ascent(int size) const {
    return _face->ascent(std::clamp(size, 1, MAX_SIZE));
}
float Font::descent(int size) const {
    return _face->descent(std::clamp(size, 1, MAX_SIZE));
}

const std::vector<FontFace*>& Font::_chain() const {
    if (_chain_dirty) {
        _chain_cache.clear();
        _chain_cache.push_back(_face);
        for (const auto& f : _fallbacks) {
            // A fallback's own chain follows it; a font appearing twice is tried once.
            for (FontFace* face : f->_chain())
                if (std::find(_chain_cache.begin(), _chain_cache.end(), face) == _chain_cache.end())
                    _chain_cache.push_back(face);
        }
        _chain_dirty = false;
    }
    return _chain_cache;
}

// Never returns null: the factories build a Font only around a face they have checked, so callers
// may use the result directly.
FontFace* Font::_face_for(uint32_t cp) const {
    for (FontFace* f : _chain())
        if (f->has_char(cp)) return f;
    if (FontFace* f = FontFace::system_face_for(cp)) return f;
    return _face; // its missing-glyph box
}

bool Font::has_char(uint32_t cp) const {
    for (FontFace* f : _chain())
        if (f->has_char(cp)) return true;
    return FontFace::system_face_for(cp) != nullptr;
}

std::string Font::face_file_for(uint32_t cp) const {
    return _face_for(cp)->path();
}

const ShapedText& Font::shape(std::string_view text, int size) const {
    size = std::clamp(size, 1, MAX_SIZE);
    auto& by_text = _shape_cache[size];
    if (auto it = by_text.find(text); it != by_text.end()) return it->second;
    if (_shape_cache_count >= MAX_CACHED_SHAPES) {
        _shape_cache.clear();
        _shape_cache_count = 0;
    }
    // Looked up afresh because clearing the cache above destroys the map by_text refers to. The
    // reference returned points into the cache, so it ends when set_fallbacks or a full cache
    // clears it.
    ShapedText& out = _shape_cache[size][std::string(text)];
    ++_shape_cache_count;

    // Split the text into runs that one face can draw; spaces and marks stay with the run before them.
    struct Run {
        FontFace* face;
        size_t begin, end;
    };
    std::vector<Run> runs;
    for (size_t pos = 0; pos < text.size();) {
        size_t start = pos;
        uint32_t cp = Utf8::decode(text, pos);
        FontFace* face = nullptr;
        bool neutral = cp == ' ' || (cp >= 0x300 && cp < 0x370) || cp == 0x200D || cp == 0xFE0F;
        // Keeping a mark in its base letter's run lets HarfBuzz place the two together: "a"
        // followed by U+0301 is one run over bytes 0 to 3. A neutral character at the start has no
        // earlier run and goes through _face_for.
        if (neutral && !runs.empty() && runs.back().face->has_char(cp)) face = runs.back().face;
        if (!face) face = _face_for(cp);
        if (!runs.empty() && runs.back().face == face)
            runs.back().end = pos;
        else
            runs.push_back({face, start, pos});
    }

    hb_buffer_t* buf = hb_buffer_create();
    float pen = 0.0f;
    for (const Run& run : runs) {
        hb_buffer_clear_contents(buf);
        // The whole text is passed with the run as a range, so HarfBuzz sees the neighbouring
        // characters and reports clusters as byte offsets in the full text.
        hb_buffer_add_utf8(buf, text.data(), int(text.size()), unsigned(run.begin), int(run.end - run.begin));
        hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
        // Fills only what is still unset, so the script is guessed per run while the direction
        // stays left to right.
        hb_buffer_guess_segment_properties(buf);
        run.face->use_size(size);
        hb_shape(run.face->hb_font(), buf, nullptr, 0);
        unsigned count = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
        for (unsigned i = 0; i < count; ++i) {
            ShapedGlyph g;
            g.face = run.face;
            g.glyph = info[i].codepoint;
            g.cluster = info[i].cluster;
            g.x = pen;
            // HarfBuzz positions are in 1/64 pixel here, so 640 becomes 10 pixels.
            g.x_offset = float(pos[i].x_offset) / 64.0f;
            g.y_offset = float(pos[i].y_offset) / 64.0f;
            g.advance = float(pos[i].x_advance) / 64.0f;
            pen += g.advance;
            out.glyphs.push_back(g);
        }
    }
    hb_buffer_destroy(buf);
    out.width = pen;
    return out;
}

void Font::draw_shaped(CanvasDrawList& list, const ShapedText& text, Vec2 origin, int size,
                       const Color& color, int outline_size, float skew) const {
    size = std::clamp(size, 1, MAX_SIZE);
    GlyphAtlas& atlas = FontFace::atlas(size);
    CanvasVertex quad[4];
    static const uint32_t QUAD_INDICES[6] = {0, 1, 2, 0, 2, 3};
    for (const ShapedGlyph& g : text.glyphs) {
        const FontFace::Glyph& img = g.face->glyph(g.glyph, size, outline_size);
        if (img.slot.page < 0) continue;
        // Rounding the pen and then adding a whole bearing keeps the image on whole pixels, so it
        // is not blurred: 10.3 + 5.4 gives 16, and a bearing of 1 puts the left edge at 17.
        float x0 = std::round(origin.x + g.x + g.x_offset) + img.bearing.x;
        float y0 = std::round(origin.y - g.y_offset) - img.bearing.y;
        float x1 = x0 + float(img.slot.size.x), y1 = y0 + float(img.slot.size.y);
        float inv = 1.0f / float(GlyphAtlas::PAGE_SIZE);
        Vec2 uv0 = Vec2(img.slot.position) * inv, uv1 = Vec2(img.slot.position + img.slot.size) * inv;
        // The slant moves each corner right by its height above the baseline.
        float top_shift = skew * (origin.y - y0), bottom_shift = skew * (origin.y - y1);
        // With skew 0.2, a top edge 12 above the baseline moves right by 2.4 and a bottom edge 3
        // below it moves left by 0.6.
        quad[0] = {Vec2(x0 + top_shift, y0), uv0, color};
        quad[1] = {Vec2(x1 + top_shift, y0), Vec2(uv1.x, uv0.y), color};
        quad[2] = {Vec2(x1 + bottom_shift, y1), uv1, color};
        quad[3] = {Vec2(x0 + bottom_shift, y1), Vec2(uv0.x, uv1.y), color};
        CanvasTexture tex;
        tex.texture = atlas.page(img.slot.page);
        tex.white_uv = GlyphAtlas::white_uv();
        list.add_triangles(tex, quad, QUAD_INDICES);
    }
}

} // namespace plat
