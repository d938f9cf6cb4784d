/*
 * Sorts one line of help text into a kind by testing for a table bar, a blank line, a heading and
 * a bullet in that order and falling back to a paragraph, so a heading or bullet that holds " | "
 * still becomes a row.
 */
#include "ui/pages/help_line.h"

#include "platform/core/utf8.h"

namespace {

std::string_view trim(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

} // namespace

HelpLine HelpLine::parse(std::string_view line) {
    static constexpr std::string_view BAR = " | ";
    static constexpr std::string_view BULLET = "•";
    HelpLine out;
    if (const size_t bar = line.find(BAR); bar != std::string_view::npos) {
        out.kind = Kind::ROW;
        out.lead = line.substr(0, bar);
        out.text = line.substr(bar + BAR.size());
        return out;
    }
    if (trim(line).empty()) return out;
    if (line.rfind("# ", 0) == 0) {
        out.kind = Kind::HEADING;
        out.text = line.substr(2);
        return out;
    }
    if (line.rfind(BULLET, 0) == 0) {
        out.kind = Kind::BULLET;
        const std::string_view rest = trim(line.substr(BULLET.size()));
        const size_t colon = rest.find(':');
        // The colon's byte offset becomes a character index, since "ü" takes two bytes. "• Goal:
        // win" gives p = 4, lead "Goal:" and text " win"; p = 0 or p >= 28 leaves it all in text.
        const size_t p = colon == std::string_view::npos ? 0 : plat::Utf8::index_of(rest, colon);
        if (p > 0 && p < MAX_LEAD) {
            out.lead = rest.substr(0, colon + 1);
            out.text = rest.substr(colon + 1);
        } else {
            out.text = rest;
        }
        return out;
    }
    out.kind = Kind::PARAGRAPH;
    out.text = line;
    return out;
}
