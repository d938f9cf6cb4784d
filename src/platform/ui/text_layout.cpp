#include "platform/ui/text_layout.h"

#include "platform/ui/utf8.h"

namespace plat {

namespace {

// The longest prefix (in whole characters, at least one) that fits the width.
size_t fitting_prefix(const Font& font, int size, std::string_view word, float width) {
    size_t best = Utf8::offset_of(word, 1);
    size_t pos = best;
    while (pos < word.size()) {
        size_t next = pos;
        Utf8::decode(word, next);
        if (font.string_width(word.substr(0, next), size) > width) break;
        best = pos = next;
    }
    return best;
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
    std::string_view kept;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t next = pos;
        Utf8::decode(text, next);
        if (font.string_width(text.substr(0, next), size) > room) break;
        kept = text.substr(0, next);
        pos = next;
    }
    while (!kept.empty() && kept.back() == ' ') kept.remove_suffix(1);
    return std::string(kept) + ELLIPSIS;
}

} // namespace plat
