/*
 * Picks the wording of announcements. A Key leads through lines to a fixed pool of source texts,
 * and line draws one at random and translates it with its %s still open. The caller fills them
 * without knowing which text was drawn, so all texts of a pool must take the same number of names
 * in the same order. who supplies the name of a fighter for such a placeholder.
 */
#include "game/announcer.h"

#include "core/defs.h"
#include "game/game_services.h"
#include "platform/core/rng.h"
#include "units/unit.h"

namespace {

// First the thief, then the loot. The article "das" is part of the text, so the second filler must
// be a neuter noun.
constexpr const char* STEAL[] = {N_("%s hat das %s geschnappt!"), N_("%s schnappt sich das %s – und rennt!"),
                                 N_("Zu spät: %s hat das %s!"), N_("%s trägt das %s davon – hinterher!")};
constexpr const char* DROP[] = {N_("Das %s liegt am Boden!"), N_("Das %s ist runtergepurzelt!"),
                                N_("Hoppla – das %s kullert herum!")};
constexpr const char* RETURN[] = {N_("%s bringt das %s zurück in den Hort."), N_("%s rettet das %s – puh!"),
                                  N_("%s trägt das %s heim ins Nest.")};
constexpr const char* CAPTURE[] = {N_("%s raubt das %s!"), N_("Raubzug! %s klaut das %s!"),
                                   N_("%s schlägt zu: Das %s ist weg!")};
// The filler follows "von" in two texts and is the subject of a singular verb in the third, so it
// must fit both places.
constexpr const char* GATE[] = {N_("Das Tor von %s ist gefallen!"),
                                N_("Krach! Das Tor von %s ist jetzt Brennholz!"),
                                N_("%s hat kein Tor mehr – Zutritt frei!")};
// The same word stands after "das" and after "dem", so it must read the same in both cases.
constexpr const char* HATCH[] = {N_("Das %s schlüpft! Ein Drachenjunges erscheint!"),
                                 N_("Knack! Aus dem %s krabbelt ein Drache!"),
                                 N_("Das %s ist ausgebrütet – Vorsicht, Feuer!")};
// The 20 is plain text and doesn't follow a change to the reward itself.
constexpr const char* SLAY[] = {N_("%s besiegt das Drachenjunge! (+20 Energie)"),
                                N_("%s legt den Drachen um! (+20 Energie)"),
                                N_("Drachenjagd! %s erlegt das Junge. (+20 Energie)")};
// The reviver comes first, the revived fighter second.
constexpr const char* REVIVE[] = {N_("%s holt %s aus dem Jenseits zurück!"),
                                  N_("%s weckt %s auf – Schlafen gilt nicht!"),
                                  N_("Wunderheilung! %s belebt %s wieder.")};
constexpr const char* SOUL[] = {N_("%s liefert eine Seele ab!"), N_("Seelenfang! %s kassiert ab."),
                                N_("Eine Seele mehr für den Altar – dank %s!")};
constexpr const char* FIRST_BLOOD[] = {N_("Erstes Blut! %s erwischt %s."),
                                       N_("%s eröffnet das Gemetzel – %s hat Pech gehabt.")};
// No placeholders here: the texts are complete as drawn.
constexpr const char* MINUTE[] = {N_("Noch eine Minute!"), N_("Letzte Minute – jetzt oder nie!"),
                                  N_("60 Sekunden! Gebt alles!")};
constexpr const char* TRAP[] = {N_("%s ist in eine Mine getappt!"), N_("Bumm! %s hat die Mine gefunden."),
                                N_("%s hat gerade Bekanntschaft mit einer Mine gemacht.")};
constexpr const char* BARRICADE[] = {N_("%s zimmert eine Barrikade!"),
                                     N_("Hier kommt keiner durch: %s baut eine Barrikade.")};

bool blank(const std::string& s) {
    // An empty string counts as blank too, since nothing is found in it.
    return s.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

} // namespace

const std::array<Announcer::Pool, Announcer::KEY_COUNT>& Announcer::pools() {
    // Built once, on first use. The loop turns 0 to KEY_COUNT - 1 into keys, so the enum must stay
    // without gaps and BARRICADE must stay last, or KEY_COUNT must change. The spans point at the
    // constant arrays above and stay valid for the whole run.
    static const std::array<Pool, KEY_COUNT> POOLS = [] {
        std::array<Pool, KEY_COUNT> out{};
        for (int k = 0; k < KEY_COUNT; ++k) out[size_t(k)] = Pool{Key(k), lines(Key(k))};
        return out;
    }();
    return POOLS;
}

std::span<const char* const> Announcer::lines(Key key) {
    switch (key) {
    case Key::STEAL:
        return STEAL;
    case Key::DROP:
        return DROP;
    case Key::RETURN:
        return RETURN;
    case Key::CAPTURE:
        return CAPTURE;
    case Key::GATE:
        return GATE;
    case Key::HATCH:
        return HATCH;
    case Key::SLAY:
        return SLAY;
    case Key::REVIVE:
        return REVIVE;
    case Key::SOUL:
        return SOUL;
    case Key::FIRST_BLOOD:
        return FIRST_BLOOD;
    case Key::MINUTE:
        return MINUTE;
    case Key::TRAP:
        return TRAP;
    case Key::BARRICADE:
        return BARRICADE;
    }
    // Reached only by a number cast to Key that matches no enumerator, such as Key(99).
    return {};
}

std::string Announcer::line(Key key) {
    std::span<const char* const> pool = lines(key);
    // Guards the draw below, which needs at least one line to choose from.
    if (pool.empty()) return {};
    return Defs::t(pool[plat::Rng::global().below(uint32_t(pool.size()))]);
}

std::string Announcer::who(const Combatant* c) {
    if (!c) return {};
    // The cast gives null for a combatant that isn't a Unit, which then goes by its display name,
    // as does a player whose chosen name is blank.
    if (const Unit* u = dynamic_cast<const Unit*>(c); u && u->is_player) {
        std::string name = GameServices::get().player_name();
        if (!blank(name)) return name;
    }
    return c->display_name;
}
