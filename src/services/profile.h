#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/defs.h"
#include "platform/core/node.h"
#include "platform/core/signal.h"
#include "platform/core/translation.h"
#include "platform/core/value.h"
#include "services/service.h"

// The player's lasting record: statistics over all matches, campaign progress, achievements, the classes
// played, the equipped skin and the daily quests, all in `data`, which is kept in the profile file. The
// progression rules (experience and levels, skins, daily quests, recording a match) live here too.
// Runs while the game is paused.
class Profile : public Service<Profile>, public plat::Node {
public:
    struct Achievement {
        const char* id;
        const char* title;
        const char* description;
    };
    struct Quest {
        const char* id;
        const char* text; // one %d for the target
        const char* key;  // the gain of a match that counts
        int target;
        int xp;
    };
    struct QuestState {
        const Quest* quest;
        double progress;
        bool done;
    };
    struct LevelInfo {
        int level;
        double into; // experience into the current level
        double need; // experience from the start of this level to the next
    };

    static constexpr const char* FILE_NAME = "profile.json";
    static constexpr std::array<const char*, 15> STAT_KEYS = {
        "matches", "wins",      "losses",   "draws", "kills",         "deaths",   "captures", "shards",
        "runes",   "resources", "upgrades", "gates", "dragons_slain", "playtime", "xp"};
    static constexpr std::array<Achievement, 17> ACHIEVEMENTS = {{
        {"first_win", N_("Erster Sieg"), N_("Gewinne ein Gefecht.")},
        {"first_capture", N_("Eierdieb"), N_("Bringe ein feindliches Drachenei zu deinem Altar.")},
        {"pass", N_("Steilpass"), N_("Wirf das Ei einem Verbündeten zu.")},
        {"outpost", N_("Fahnenträger"), N_("Erobere selbst einen Außenposten.")},
        {"hatch", N_("Brutpflege"), N_("Erlebe, wie das Ei deines Teams schlüpft.")},
        {"dragon_slayer", N_("Drachentöter"), N_("Besiege ein feindliches Drachenjunges.")},
        {"runesmith", N_("Runenschmied"), N_("Graviere insgesamt 5 Runen.")},
        {"gatherer", N_("Fleißiges Bienchen"), N_("Sammle insgesamt 40 Rohstoffe.")},
        {"streak5", N_("Unaufhaltsam"), N_("Erziele 5 Kills in Folge, ohne zu sterben.")},
        {"all_classes", N_("Ausrüstungssammler"), N_("Spiele jede Klasse mindestens einmal.")},
        {"upgrader", N_("Ingenieur"), N_("Schließe eine Waffenständer-Verbesserung ab.")},
        {"gate_breaker", N_("Rammbock"), N_("Gib den letzten Schlag gegen ein feindliches Tor.")},
        {"hard_win", N_("Eiserne Krone"), N_("Gewinne ein Gefecht auf Schwer.")},
        {"campaign", N_("Held der Glimmermark"), N_("Schließe den gesamten Feldzug ab.")},
        {"revive", N_("Seelenretter"), N_("Hol einen Verbündeten mit dem Mondpriester ins Leben zurück.")},
        {"reaper", N_("Seelenernter"), N_("Gewinne eine Seelenernte.")},
        {"trapper", N_("Fallensteller"), N_("Lege eine Mine, die einen Gegner trifft.")},
    }};
    static constexpr std::array<const char*, 6> SKIN_NAMES = {N_("Standard"),   N_("Fuchsrot"),
                                                              N_("Nachtwache"), N_("Goldrausch"),
                                                              N_("Frostwache"), N_("Schattenjagd")};
    static constexpr std::array<int, 6> SKIN_LEVELS = {1, 2, 4, 6, 8, 10};
    static constexpr std::array<Quest, 7> DAILY_POOL = {{
        {"kills", N_("Besiege %d Gegner"), "kills", 8, 60},
        {"captures", N_("Bringe %d Ei heim"), "captures", 1, 90},
        {"resources", N_("Sammle %d Rohstoffe"), "resources", 10, 50},
        {"wins", N_("Gewinne %d Gefecht"), "wins", 1, 70},
        {"shards", N_("Liefere %d Splitter"), "shards", 12, 50},
        {"gates", N_("Zerstöre %d Tor"), "gates", 1, 60},
        {"runes", N_("Graviere %d Runen"), "runes", 2, 50},
    }};
    static constexpr int DAILY_COUNT = 3;
    // The campaign's chapters.
    static constexpr int CHAPTER_COUNT = 6;
    // Experience beyond this is not counted, so a damaged file cannot make the level curve run for ever.
    static constexpr double MAX_XP = 1e12;
    // The most a stat may hold, and what one match record may add to a count.
    static constexpr double MAX_STAT = 1e12;
    static constexpr double MAX_RECORD_COUNT = 1e6;
    static constexpr size_t MAX_FILE_BYTES = 1 << 20;
    static constexpr size_t MAX_EXTRA_STATS = 64;

    // Resets to the defaults and loads `path` (default: profile.json in the user data folder).
    explicit Profile(std::string path = {});
    ~Profile() override;

    plat::Dict data;
    int skin = 0;
    std::string save_path;

    // Set by record_match for the results screen.
    int last_xp_gain = 0;
    bool last_level_up = false;
    std::vector<const Quest*> last_daily_done;

    plat::Signal<std::string> achievement_unlocked;

    static const Achievement* find_achievement(std::string_view id);
    static const Quest* find_quest(std::string_view id);

    double stat(std::string_view key) const;
    // Does not save.
    void add_stat(std::string_view key, double amount);
    bool has_achievement(std::string_view id) const;
    // Unlocks a catalogue achievement not held yet: records it, emits achievement_unlocked and saves.
    void unlock(std::string_view id);
    // Notes a class the player's fighter took; the sixth playable class unlocks "all_classes".
    void note_class(Defs::Cls cls);
    int chapter_unlocked() const;
    int chapter_stars(int index) const;
    void complete_chapter(int index, int stars);

    // A file that does not parse is kept aside (renamed to profile.json.damaged, or .damaged.2 ... when
    // that is taken) at the first save; one that cannot be read is never written over.
    void load_profile();
    // Writes the whole profile. Inside a running tree the write waits for the end of the frame, so the
    // saves of one tick (achievements) cost one write; outside a tree it happens at once.
    void save_profile();
    void reset_profile();
    bool save_pending() const { return _save_pending; }

    static LevelInfo level_info(double xp);
    int level() const;
    bool skin_unlocked(int index) const;
    // False (nothing changes) for a skin that is locked or out of range.
    bool set_skin(int index);

    // Today's three quests in drawing order, drawn first when the stored ones are of another day.
    std::vector<QuestState> daily_quests();
    // The dictionary a finished match passes: "outcome" (1, 0, -1), "difficulty" and the counts.
    void record_match(const plat::Dict& record);

    // Where the day comes from (YYYY-MM-DD); the system's local date unless a test sets another.
    void set_date_source(std::function<std::string()> today) { _today = std::move(today); }

private:
    void _reset();
    void _write();
    plat::Dict& _section(const char* key);
    const plat::Dict* _section(const char* key) const;
    void _set_stat(std::string_view key, double value);
    // Makes sure "daily" holds today's quests.
    plat::Dict& _ensure_daily();
    std::vector<const Quest*> _advance_daily(const plat::Dict& gains);

    bool _save_pending = false;
    // The file did not parse: it is renamed aside before the first write, so nothing of it is lost.
    bool _damaged = false;
    // The file is there but could not be read: it is never written over.
    bool _keep_file = false;
    std::function<std::string()> _today;
};
