#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"

// The interface art written as SVG text, one builder per family of keys. Icons are drawn in a 100-unit
// box with the definitions first; panels at their own size in units. Thick ink outlines, gradients of
// two or three stops and plain shapes, made for the hand-made pass that follows.
struct IconCatalog {
    static constexpr const char* INK = "#2b1a14";

    // A key split at ':' into its family and fields.
    struct Key {
        std::string_view family;
        std::vector<std::string_view> fields;

        static Key parse(std::string_view key);
        // The field as a decimal integer, or nothing when missing or malformed.
        std::optional<int> integer(size_t index) const;
        // A team field clamped to the three teams.
        std::optional<int> team(size_t index) const;
        // A flag counts only when it is exactly "1".
        bool flag(size_t index) const { return index < fields.size() && fields[index] == "1"; }
    };

    // The icon document of a key; a key of no known family (or a known one with malformed fields) gives
    // the magenta placeholder.
    static std::string raw_svg(std::string_view key);
    // The panel document of a key at w x h; a key of no known family gives an empty panel.
    static std::string panel_svg(std::string_view key, int w, int h);
    // The icon frame: definitions first, then the drawing.
    static std::string wrap(std::string_view defs, std::string_view drawing);
    // "#" and six lower-case hex digits, without alpha.
    static std::string hex(const plat::Color& c);

    // The egg colours per team: light, mid, shade, crack glow, crack core.
    static constexpr std::array<std::array<const char*, 5>, 3> EGG_COLORS = {{
        {"#f4fcff", "#a9defc", "#3b78c9", "#5fd2ff", "#e9fdff"},
        {"#c9663f", "#7d2f22", "#3a1411", "#ff8a2a", "#ffe28a"},
        {"#f7ffec", "#bfe8a1", "#4b9440", "#64e86a", "#efffd8"},
    }};
    // The egg outline: pointed top at (50, 6), widest at height 61, bottom at (50, 95).
    static constexpr const char* EGG_PATH =
        "M 50 6 C 67 6 87 37 87 61 C 87 82 70 95 50 95 C 30 95 13 82 13 61 C 13 37 33 6 50 6 Z";

    // The glyph and menu names the catalogue draws.
    static constexpr std::array<const char*, 11> GLYPHS = {"sword", "star", "follow", "flag", "hand", "shield",
                                                           "smile", "emote0", "emote1", "emote2", "emote3"};
    static constexpr std::array<const char*, 11> MENU_ICONS = {"campaign", "battle", "friends", "wardrobe",
                                                               "howto",    "trophy", "options", "quit",
                                                               "lock",     "wifi",   "vibrate"};
};
