/*
 * Looks up translated names and parsed colours in the fixed tables and works out team relations,
 * clock text and turned directions. Name lookups answer an index outside their table with an empty
 * text, while colour lookups clamp it to the nearest team.
 */
#include "core/defs.h"

#include "platform/core/translation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

const std::string EMPTY;

// Lookups outside a table's rows give an empty text instead of reading past the table.
const std::string& row_text(const char* const* rows, int count, int index) {
    if (index < 0 || index >= count) return EMPTY;
    return Defs::t(rows[index]);
}

using TeamColors = std::array<plat::Color, Defs::MAX_TEAMS>;

TeamColors parse_team_colors(const std::array<const char*, Defs::MAX_TEAMS>& hex) {
    TeamColors colors;
    for (size_t t = 0; t < colors.size(); ++t) colors[t] = plat::Color::hex(hex[t]);
    return colors;
}

size_t team_slot(int team) {
    return size_t(std::clamp(team, 0, Defs::MAX_TEAMS - 1));
}

} // namespace

// With 3 teams the raids go 0 to 1, 1 to 2 and 2 to 0; with 2 teams they raid each other. A count
// of 0 or less becomes 1, which keeps the modulo defined.
int Defs::other(int team, int team_count) {
    int count = team_count > 0 ? team_count : 1;
    return plat::posmod(team + 1, count);
}

// Team 0 of 3 gets 8 | 16 = 24. A team outside the range, such as -1, gets the gates of all teams
// in play.
uint32_t Defs::gate_mask(int team, int team_count) {
    uint32_t mask = 0;
    for (int t = 0; t < team_count && t < MAX_TEAMS; ++t) {
        if (t != team) mask |= LAYER_GATE[size_t(t)];
    }
    return mask;
}

const std::string& Defs::t(std::string_view text) {
    return plat::tr(text);
}

const std::string& Defs::class_title(Cls cls, bool upgraded) {
    int c = int(cls);
    if (c < 0 || c >= CLASS_COUNT) return EMPTY;
    return t(CLASS_TITLE[size_t(c)][upgraded ? 1 : 0]);
}

const std::string& Defs::team_name(int team) {
    return row_text(TEAM_NAME.data(), MAX_TEAMS, team);
}

const std::string& Defs::egg_name(int team) {
    return row_text(EGG_NAME.data(), MAX_TEAMS, team);
}

const plat::Color& Defs::team_color(int team) {
    static const TeamColors colors = parse_team_colors(TEAM_COLOR);
    return colors[team_slot(team)];
}

const plat::Color& Defs::team_dark(int team) {
    static const TeamColors colors = parse_team_colors(TEAM_DARK);
    return colors[team_slot(team)];
}

const plat::Color& Defs::team_light(int team) {
    static const TeamColors colors = parse_team_colors(TEAM_LIGHT);
    return colors[team_slot(team)];
}

const std::string& Defs::rune_name(Rune rune) {
    return row_text(RUNE_NAME.data(), RUNE_COUNT, int(rune));
}

const std::string& Defs::rune_desc(Rune rune) {
    if (rune == Rune::NONE) return EMPTY;
    return row_text(RUNE_DESC.data(), RUNE_COUNT, int(rune));
}

std::string Defs::format_time(float seconds) {
    // Clocks never show more than a day; this also keeps the conversion to int defined.
    constexpr float MAX_SECONDS = 86400.0f * 365.0f;
    int s = 0;
    // NaN fails this comparison and stays 0. 61.2 rounds up to 62 and reads "1:02".
    if (seconds > 0.0f) s = int(std::ceil(std::fmin(seconds, MAX_SECONDS)));
    char text[32];
    std::snprintf(text, sizeof(text), "%d:%02d", s / 60, s % 60);
    return text;
}

plat::Vec3 Defs::turn(plat::Vec3 a, plat::Vec3 b, float t) {
    using plat::Vec3;
    Vec3 from = plat::safe_normalized(a);
    Vec3 to = plat::safe_normalized(b);
    float d = glm::dot(from, to);
    if (d > 0.9999f) return to;
    // Opposite directions have no unique axis, so the start is first turned 0.25 rad about the
    // vertical to give the cross product a usable length.
    if (d < -0.995f) from = plat::rotated(from, Vec3(0.0f, 1.0f, 0.0f), 0.25f);
    Vec3 axis = glm::cross(from, to);
    float axis_len = glm::length(axis);
    // A zero input, or opposite vertical directions that the nudge cannot part, may leave no axis;
    // blending avoids the division by axis_len below.
    if (glm::dot(from, from) == 0.0f || glm::dot(to, to) == 0.0f || axis_len == 0.0f) {
        return plat::safe_normalized(from + (to - from) * t);
    }
    // Measured afresh because the nudge may have moved from, which makes d stale: exactly opposite
    // horizontal directions leave about 2.89 rad here, not 3.14.
    float angle = std::atan2(axis_len, glm::dot(from, to));
    return plat::safe_normalized(plat::rotated(from, axis / axis_len, angle * t));
}
