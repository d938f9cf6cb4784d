/*
 * Turns plain values such as team numbers, names, ping times and shout kinds into the colours and
 * translated strings of the match display. No state is kept, and both team colour lookups share
 * one range check that falls back to a neutral tone.
 */
#include "ui/hud/hud_text.h"

#include "core/defs.h"
#include "platform/core/format.h"
#include "services/net.h"
#include "services/settings.h"

using plat::Color;

namespace {

// Both upper limits count: with a team_count of 2, team 2 is refused, and a team_count above
// MAX_TEAMS still lets no larger index through.
bool valid_team(int team, int team_count) {
    return team >= 0 && team < team_count && team < Defs::MAX_TEAMS;
}

// The colours of a fighter or structure of no team.
const Color NEUTRAL_LIGHT = Color::hex("d8d0c0");
const Color NEUTRAL = Color::hex("a09890");

} // namespace

Color HudText::team_light(int team, int team_count) {
    return valid_team(team, team_count) ? Defs::team_light(team) : NEUTRAL_LIGHT;
}

Color HudText::team_color(int team, int team_count) {
    return valid_team(team, team_count) ? Defs::team_color(team) : NEUTRAL;
}

std::string HudText::plain_name(const std::string& name) {
    return Net::clean_name(name, Settings::MAX_NAME_CHARS);
}

std::string HudText::ping_text(int ms) { return plat::format(Defs::t("Ping %d ms"), ms); }

Color HudText::ping_color(int ms) {
    if (ms < 80) return Color::hex("8ff08a");
    if (ms < 160) return Color::hex("ffe27a");
    return Color::hex("ff8a7a");
}

std::string HudText::shout(std::string_view kind) {
    if (kind == "follow") return Defs::t("Folgt mir!");
    if (kind == "attack") return Defs::t("Angriff!");
    if (kind == "defend") return Defs::t("Verteidigen!");
    return {};
}
