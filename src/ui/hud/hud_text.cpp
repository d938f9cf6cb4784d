#include "ui/hud/hud_text.h"

#include "core/defs.h"
#include "platform/core/format.h"
#include "platform/core/utf8.h"

using plat::Color;

namespace {

bool valid_team(int team) { return team >= 0 && team < Defs::team_count && team < Defs::MAX_TEAMS; }

} // namespace

Color HudText::team_light(int team) {
    return valid_team(team) ? Color::hex(Defs::TEAM_LIGHT[size_t(team)]) : Color::hex("d8d0c0");
}

Color HudText::team_color(int team) {
    return valid_team(team) ? Color::hex(Defs::TEAM_COLOR[size_t(team)]) : Color::hex("a09890");
}

std::string HudText::plain_name(std::string_view name) {
    std::string out;
    size_t pos = 0;
    size_t chars = 0;
    while (pos < name.size() && chars < NAME_CHARS) {
        uint32_t cp = plat::Utf8::decode(name, pos);
        if (cp < 0x20 || cp == 0x7f || (cp >= 0x80 && cp < 0xa0)) continue;
        plat::Utf8::append(out, cp);
        ++chars;
    }
    return out;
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
