#pragma once

#include <string>
#include <string_view>

// One line of a how-to-play lesson read by its small grammar: "caption | text" is a table row, "# " a
// sub-heading, "•" a bullet whose short lead-in up to the first colon is bold, an empty line nothing,
// anything else a paragraph. Positions are counted in characters, not bytes.
struct HelpLine {
    enum class Kind { NOTHING, ROW, HEADING, BULLET, PARAGRAPH };
    // A bullet's lead-in is bold when its colon stands before this character.
    static constexpr size_t MAX_LEAD = 28;

    Kind kind = Kind::NOTHING;
    std::string lead; // a row's caption, a bullet's bold lead-in with its colon
    std::string text; // the rest

    static HelpLine parse(std::string_view line);
};
