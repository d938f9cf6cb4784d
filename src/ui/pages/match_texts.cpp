/*
 * Turns the values of a match configuration into translated text. The tables hold source strings
 * marked with N_, and the lookup through Defs::t() happens at each call, so the text follows the
 * language in use then.
 */
#include "ui/pages/match_texts.h"

#include <algorithm>
#include <array>

#include "platform/core/format.h"
#include "platform/core/translation.h"

namespace {

// The entries are indexed by the mode's number, so their order must follow the Mode enum.
constexpr std::array<const char*, Defs::MODE_COUNT> MODE_DESCRIPTION = {
    N_("Eierraub: Stiehl das feindliche Ei und bring es zu deinem Altar."),
    N_("Gemetzel: Kein Eierraub – wer zuerst genug Gegner besiegt, gewinnt. Drachen schlüpfen trotzdem."),
    N_("Ballschlacht: Schieß den Ball durch das offene Tor der Gegner. Die Tore sind immer offen, gekämpft "
       "wird "
       "trotzdem."),
    N_("Seelenernte: Jeder Gefallene lässt eine Seele zurück. Trag Seelen zu deinem Altar – wer zuerst genug "
       "sammelt, gewinnt. Priester können Verbündete lieber wiederbeleben."),
    N_("Siege: your team storms a reinforced castle – one raid wins. Then sides swap; the faster break-in "
       "takes "
       "the match."),
};
constexpr std::array<const char*, 3> DIFFICULTY_NAME = {N_("Leicht"), N_("Normal"), N_("Schwer")};

} // namespace

std::string MatchTexts::team_size_text(int n, int teams) {
    if (teams > 2) return plat::format(Defs::t("%d vs %d vs %d"), n, n, n);
    return plat::format(Defs::t("%d gegen %d"), n, n);
}

std::string MatchTexts::time_text(int seconds) {
    if (seconds <= 0) return Defs::t("Unbegrenzt");
    // 480 seconds divide evenly and give "8 Min"; 450 leave a remainder of 30 and go through
    // format_time().
    if (seconds % 60 == 0) return plat::format(Defs::t("%d Min"), seconds / 60);
    return Defs::format_time(float(seconds));
}

std::string MatchTexts::difficulty_name(int difficulty) {
    // The clamp keeps the index inside the three names: 5 reads as 2, "Schwer", and -1 as 0,
    // "Leicht".
    return Defs::t(DIFFICULTY_NAME[size_t(std::clamp(difficulty, 0, 2))]);
}

std::string MatchTexts::mode_description(Defs::Mode mode) {
    // The mode is used as an index without a clamp, so it must be a valid one.
    return Defs::t(MODE_DESCRIPTION[size_t(mode)]);
}

// The count tested for the singular must be the same one the branch below prints, so a new mode
// with a goal of captures has to be added in both places.
std::string MatchTexts::goal_text(const MatchConfig& cfg) {
    // A goal of one reads in the singular: "1 Raubzug", not "1 Raubzüge".
    const bool one = (cfg.mode == Defs::Mode::RAID || cfg.mode == Defs::Mode::BALL ? cfg.captures_to_win
                                                                                   : cfg.kill_target) == 1;
    switch (cfg.mode) {
    case Defs::Mode::RAID:
        return plat::format(one ? Defs::t("%d Raubzug") : Defs::t("%d Raubzüge"), cfg.captures_to_win);
    case Defs::Mode::BALL:
        return plat::format(one ? Defs::t("%d Tor") : Defs::t("%d Tore"), cfg.captures_to_win);
    case Defs::Mode::REAPER:
        return plat::format(one ? Defs::t("%d Seele") : Defs::t("%d Seelen"), cfg.kill_target);
    default:
        return plat::format(one ? Defs::t("%d Kill") : Defs::t("%d Kills"), cfg.kill_target);
    }
}
