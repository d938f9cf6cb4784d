/*
 * Holds the campaign's chapters as one table and turns a row into a match configuration. A
 * chapter's index is its position in the table, and the configuration carries that index along
 * with the settings copied from the row. Optional settings are written only when the row has them;
 * otherwise the defaults of MatchConfig stand. Rating a finished chapter does not read the table.
 */
#include "core/campaign.h"

#include <algorithm>

using Cls = Defs::Cls;
using Difficulty = Defs::Difficulty;
using Mode = Defs::Mode;
using Rune = Defs::Rune;

// Rows are filled by position in the field order of Chapter, so a field added in the middle shifts
// the values after it. Some stories repeat the target in words, 25 knockouts in the fourth row and
// three raids in the last, so change text and target together.
const std::array<Campaign::Chapter, Campaign::COUNT> Campaign::CHAPTERS = {{
    {N_("Das Ei der Glutfeste"),
     N_("Zwischen den Wiesen der Glimmermark liegen sich Azurhorst und die Glutfeste seit jeher gegenüber. "
        "In beiden Burgen ruht ein lebendiges Drachenei.\n\n"
        "Hol dir an einem Waffenständer eine Ausrüstung, brich das Tor der Glutfeste auf und trag ihr "
        "Glutei zu deinem Altar."),
     "meadow",
     Mode::RAID,
     3,
     1,
     420.0f,
     Difficulty::EASY,
     std::nullopt,
     {},
     Rune::NONE},
    {N_("Holz, Erz und Runen"),
     N_("Am Kratersee haben die Glutfeste ihr Ei mit einer Steinschale umhüllt. Ohne Vorräte kommt Azurhorst "
        "nicht weit.\n\n"
        "Sammle Holz und Erz, lass Tüftler die Steinschale knacken und schmiede eine Rune auf dein eigenes "
        "Ei."),
     "twin",
     Mode::RAID,
     4,
     2,
     480.0f,
     Difficulty::NORMAL,
     std::nullopt,
     {},
     Rune::STONE},
    {N_("Funkenschlucht"),
     N_("In der Funkenschlucht liegen elementare Splitter zwischen den Felsen, und das Frostei ist schon "
        "halb erwacht.\n\n"
        "Bring Splitter aus der Schlucht zu deinem Nest, bis dein Ei schlüpft, und setz das kurzlebige "
        "Drachenjunge klug ein."),
     "canyon",
     Mode::RAID,
     5,
     2,
     480.0f,
     Difficulty::NORMAL,
     std::array<float, 2>{70.0f, 40.0f},
     {},
     Rune::NONE},
    {N_("Gemetzel am Kratersee"),
     N_("Am Kratersee ist der Streit um die Eier vergessen: Azurhorst und die Glutfeste wollen nur noch "
        "wissen, wer stärker ist.\n\n"
        "Gewinne das Gemetzel: Wer zuerst 25 Gegner niederstreckt, siegt."),
     "twin",
     Mode::BRAWL,
     5,
     25,
     420.0f,
     Difficulty::NORMAL,
     std::nullopt,
     {},
     Rune::NONE},
    {N_("Die Belagerung"),
     N_("Die Glutfeste hat sich in der Schlucht verschanzt: Verbesserte Recken und Späher stehen auf ihren "
        "Mauern, und auf ihrem Ei brennt eine Feuerrune.\n\n"
        "Verbessere schnell deine Waffenständer und lösch das Feuer des Glutei mit Frost."),
     "canyon",
     Mode::RAID,
     6,
     2,
     540.0f,
     Difficulty::NORMAL,
     std::nullopt,
     {Cls::KNIGHT, Cls::SCOUT},
     Rune::FIRE},
    {N_("Der Himmel über der Glimmermark"),
     N_("Über der Glimmermark ziehen Gewitter auf. Beide Eier sind voller Energie, beide Burgen voll "
        "gerüstet.\n\n"
        "Die letzte Schlacht: Drei Raubzüge entscheiden, wer die Glimmermark beherrscht."),
     "meadow",
     Mode::RAID,
     6,
     3,
     600.0f,
     Difficulty::HARD,
     std::array<float, 2>{50.0f, 50.0f},
     {},
     Rune::NONE},
}};

MatchConfig Campaign::make_config(int index) {
    // An index of -1 gives the first chapter and 6 the last, which keeps the table access below in
    // range.
    const int i = std::clamp(index, 0, COUNT - 1);
    const Chapter& ch = CHAPTERS[size_t(i)];
    MatchConfig c;
    c.chapter = i;
    c.map_id = ch.map;
    c.mode = ch.mode;
    c.team_size = ch.size;
    c.time_limit = ch.time;
    c.difficulty = ch.difficulty;
    c.player_team = int(Defs::Team::AZURE);
    // Only the limit that fits the mode is set; the other keeps its default.
    if (ch.mode == Mode::BRAWL)
        c.kill_target = ch.target;
    else
        c.captures_to_win = ch.target;
    if (ch.energy) c.start_energy = {(*ch.energy)[0], (*ch.energy)[1]};
    // Entries are ordered by Team value: the empty first list is AZURE's, the second EMBER's.
    if (!ch.enemy_upgrades.empty()) c.start_upgrades = {{}, ch.enemy_upgrades};
    if (ch.enemy_rune != Rune::NONE) c.start_runes = {Rune::NONE, ch.enemy_rune};
    return c;
}

// A loss returns before the bonuses, so player_star alone earns nothing. A win with 210 of 420
// seconds left has the ratio 0.5 and earns 2 stars, or 3 with player_star.
int Campaign::rate(bool won, float time_left_ratio, bool player_star) {
    if (!won) return 0;
    int stars = 1;
    if (time_left_ratio > TIME_STAR_RATIO) stars += 1;
    if (player_star) stars += 1;
    return stars;
}
