#include "platform/ui/text_layout.h"

#include "platform/core/utf8.h"

namespace plat {

namespace {

// The widths of the text's prefixes that end on a character boundary, from one shaping of the text:
// (byte offset of the end, width up to it), ascending.
std::vector<std::pair<size_t, float>> prefix_widths(const Font& font, int size, std::string_view text) {
    const ShapedText& shaped = font.shape(text, size);
    std::vector<std::pair<size_t, float>> out;
    // A prefix ends where a glyph of a later cluster starts; glyphs of one cluster stay together.
    for (size_t g = 0; g < shaped.glyphs.size(); ++g) {
        uint32_t c = shaped.glyphs[g].cluster;
        if (c > 0 && (out.empty() || out.back().first < c)) out.push_back({c, shaped.glyphs[g].x});
    }
    out.push_back({text.size(), shaped.width});
    return out;
}

// The longest prefix (in whole characters, at least one) that fits the width.
size_t fitting_prefix(const Font& font, int size, std::string_view word, float width) {
    size_t best = 0;
    for (const auto& [end, w] : prefix_widths(font, size, word)) {
        if (w > width) break;
        best = end;
    }
    return best > 0 ? best : Utf8::offset_of(word, 1);
}

} // namespace

std::vector<std::string> TextLayout::wrap(const Font& font, int size, std::string_view text, float width,
                                          bool autowrap) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
        if (!autowrap || width <= 0.0f || font.string_width(para, size) <= width) {
            lines.emplace_back(para);
        } else {
            std::string line;
            size_t i = 0;
            while (i < para.size()) {
                size_t sp = para.find(' ', i);
                std::string_view word =
                    para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
                i = sp == std::string_view::npos ? para.size() : sp + 1;
                std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                if (font.string_width(candidate, size) <= width) {
                    line = std::move(candidate);
                    continue;
                }
                if (!line.empty()) lines.push_back(std::move(line));
                line.clear();
                // The word alone: broken between characters while it is too wide.
                while (!word.empty() && font.string_width(word, size) > width) {
                    size_t cut = fitting_prefix(font, size, word, width);
                    lines.emplace_back(word.substr(0, cut));
                    word.remove_prefix(cut);
                }
                line = std::string(word);
            }
            lines.push_back(std::move(line));
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

std::string TextLayout::ellipsize(const Font& font, int size, std::string_view text, float width) {
    if (font.string_width(text, size) <= width) return std::string(text);
    const std::string ELLIPSIS = "\xE2\x80\xA6";
    float room = width - font.string_width(ELLIPSIS, size);
    size_t keep = 0;
    for (const auto& [end, w] : prefix_widths(font, size, text)) {
        if (w > room) break;
        keep = end;
    }
    std::string_view kept = text.substr(0, keep);
    while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
    return std::string(kept) + ELLIPSIS;
}

} // namespace plat
