#pragma once

#include "platform/core/translation.h"
#include "platform/math/math.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The game's shared vocabulary: enumerations (their numeric values are stored and sent), the fixed tables
// per team, class and rune, collision layers, shared colours, the live team count, and small helpers.
struct Defs {
    enum class Team : int { AZURE, EMBER, VERDANT };
    enum class Cls : int { SQUIRE, TINKER, KNIGHT, SCOUT, MAGE, PRIEST, ROGUE };
    enum class Tile : uint8_t {
        GRASS,
        DIRT,
        FLOOR,
        WALL,
        WATER,
        BRIDGE,
        TREE,
        ROCK,
        CLIFF,
        GATE,
        MACHINE,
        LEDGE,
        RAMP,
        FORD
    };
    enum class Carry : int { NONE, LOG, ORE, SHARD, EGG };
    enum class Rune : int { NONE, STONE, FIRE, FROST, WIND, ILLUSION };
    enum class Mode : int { RAID, BRAWL, BALL, REAPER, SIEGE };
    enum class Difficulty : int { EASY, NORMAL, HARD };

    static constexpr int CLASS_COUNT = 7;
    static constexpr int RUNE_COUNT = 6;
    static constexpr int MODE_COUNT = 5;
    static constexpr int DIFFICULTY_COUNT = 3;

    static constexpr float TILE = 2.0f;
    static constexpr float RESPAWN_TIME = 5.0f;
    static constexpr float MAX_ENERGY = 100.0f;
    static constexpr int MIN_TEAMS = 2;
    static constexpr int MAX_TEAMS = 3;
    static constexpr int RUNE_ESCALATION = 1;

    static constexpr uint32_t LAYER_WORLD = 1;
    static constexpr uint32_t LAYER_WATER = 2;
    static constexpr std::array<uint32_t, MAX_TEAMS> LAYER_GATE = {4, 8, 16};

    static constexpr const char* OUTLINE = "221820";
    static constexpr const char* SKIN = "ffd7b5";
    static constexpr const char* GOLD = "ffcf3a";

    // Per team (index = Team value).
    static constexpr std::array<const char*, MAX_TEAMS> TEAM_NAME = {N_("Azurhorst"), N_("Glutfeste"),
                                                                     N_("Waldwacht")};
    static constexpr std::array<const char*, MAX_TEAMS> EGG_NAME = {N_("Frostei"), N_("Glutei"),
                                                                    N_("Moosei")};
    static constexpr std::array<Rune, MAX_TEAMS> TEAM_ELEMENT = {Rune::FROST, Rune::FIRE, Rune::WIND};
    static constexpr std::array<const char*, MAX_TEAMS> TEAM_COLOR = {"3c8ce8", "ec6a2c", "4fb85a"};
    static constexpr std::array<const char*, MAX_TEAMS> TEAM_DARK = {"1c3f80", "82301a", "23622b"};
    static constexpr std::array<const char*, MAX_TEAMS> TEAM_LIGHT = {"a9d4ff", "ffc59a", "b9f0ad"};
    static constexpr std::array<const char*, MAX_TEAMS> EGG_BODY = {"d6f1ff", "5c2b22", "dcf3c6"};
    static constexpr std::array<const char*, MAX_TEAMS> EGG_VEIN = {"7fdcff", "ff8a2a", "8aff7a"};

    // Per class (index = Cls value); pairs are [base, upgraded].
    static constexpr std::array<std::array<const char*, 2>, CLASS_COUNT> CLASS_TITLE = {{
        {N_("Knappe"), N_("Knappe")},
        {N_("Tüftler"), N_("Sprengtüftler")},
        {N_("Recke"), N_("Bollwerk")},
        {N_("Späher"), N_("Falkenauge")},
        {N_("Glutwirker"), N_("Frostweber")},
        {N_("Mondpriester"), N_("Schattenmond")},
        {N_("Schleicher"), N_("Phantomklinge")},
    }};
    static constexpr std::array<std::array<float, 2>, CLASS_COUNT> CLASS_HP = {{
        {60.0f, 60.0f},
        {95.0f, 115.0f},
        {150.0f, 205.0f},
        {80.0f, 95.0f},
        {75.0f, 85.0f},
        {85.0f, 100.0f},
        {70.0f, 88.0f},
    }};
    static constexpr std::array<float, CLASS_COUNT> CLASS_SPEED = {5.7f, 5.3f, 4.9f, 5.4f, 5.1f, 5.2f, 5.9f};
    // [wood, ore]; no rack gives SQUIRE, so its row is zero.
    static constexpr std::array<std::array<int, 2>, CLASS_COUNT> UPGRADE_COST = {{
        {0, 0},
        {4, 4},
        {6, 5},
        {5, 5},
        {5, 6},
        {5, 5},
        {5, 5},
    }};

    // Per rune (index = Rune value). NONE is never carved: its cost is zero and its description empty.
    static constexpr std::array<const char*, RUNE_COUNT> RUNE_NAME = {N_("Keine Rune"), N_("Steinrune"),
                                                                      N_("Feuerrune"),  N_("Frostrune"),
                                                                      N_("Windrune"),   N_("Illusionsrune")};
    static constexpr std::array<std::array<int, 2>, RUNE_COUNT> RUNE_COST = {{
        {0, 0},
        {4, 4},
        {3, 5},
        {5, 3},
        {3, 3},
        {4, 4},
    }};
    static constexpr std::array<const char*, RUNE_COUNT> RUNE_COLOR = {"d8d0c0", "9a8f80", "ff6a1f",
                                                                       "7fd8ff", "9ff0b8", "c48cff"};
    static constexpr std::array<const char*, RUNE_COUNT> RUNE_DESC = {
        "",
        N_("Schwere Schutzschale: Das Ei muss erst aufgebrochen werden, bevor man es tragen kann. Konter: "
           "Tüftler-Bomben und Recken. Die Rune zerbricht mit der Schale."),
        N_("Das Ei verbrennt nahe Angreifer und seinen Dieb. Konter: Eine Frostnova löscht es für einige "
           "Sekunden, Priester heilen dagegen an."),
        N_("Diebe werden stark verlangsamt und hinterlassen eine Frostspur, Angreifer am Hort werden "
           "gebremst. "
           "Konter: Ein Flammenring taut den Dieb auf."),
        N_("Fallen gelassen rollt das Ei von selbst heim. Eure Träger feindlicher Eier sind schneller. Keine "
           "Abschreckung am Hort."),
        N_("Erzeugt regelmäßig falsche Eier am Hort. Wer eins greift, wird betäubt. Konter: Schattenpuls und "
           "Treffer lassen Trugbilder platzen."),
    };

    static constexpr std::array<const char*, MODE_COUNT> MODE_NAME = {
        N_("Eierraub"), N_("Gemetzel"), N_("Ballschlacht"), N_("Seelenernte"), N_("Belagerung")};

    // The classes weapon racks give, in the order the snapshot's rack rows and the player panel use. The
    // castle template records its racks in another order (TINKER, KNIGHT, SCOUT, MAGE, ROGUE, PRIEST).
    static constexpr std::array<Cls, 6> PLAYABLE_CLASSES = {Cls::TINKER, Cls::KNIGHT, Cls::SCOUT,
                                                            Cls::MAGE,   Cls::PRIEST, Cls::ROGUE};
    // The carvable runes in the order of the rune menu.
    static constexpr std::array<Rune, 5> RUNES = {Rune::STONE, Rune::FIRE, Rune::FROST, Rune::WIND,
                                                  Rune::ILLUSION};

    // Emote k is the input action "emote_k" and the touch button "emotek".
    struct Emote {
        const char* caption;
        const char* sound;
        const char* color;
    };
    static constexpr std::array<Emote, 4> EMOTES = {{
        {N_("Hooray!"), "vo_cheer", "ffe27a"},
        {N_("Haha!"), "vo_laugh", "fff3d6"},
        {N_("Help!"), "vo_help", "ff9a8a"},
        {N_("Na-na-na!"), "vo_taunt", "c9a8ff"},
    }};

    // The team `team` raids among `team_count` teams in play: whose egg it may take, whose gate and castle
    // it attacks. Every other team is hostile in combat.
    static int other(int team, int team_count);
    // The gate layer bits of every team in play but `team`.
    static uint32_t gate_mask(int team, int team_count);

    static const std::string& t(std::string_view text);
    static const std::string& class_title(Cls cls, bool upgraded);
    static const std::string& team_name(int team);
    static const std::string& egg_name(int team);
    // A team's colours from the tables above, parsed once; an index outside the teams takes the nearest.
    static const plat::Color& team_color(int team);
    static const plat::Color& team_dark(int team);
    static const plat::Color& team_light(int team);
    static const std::string& rune_name(Rune rune);
    static const std::string& rune_desc(Rune rune);

    // "m:ss", rounded up to the next whole second; negative or non-finite times read as 0.
    static std::string format_time(float seconds);

    // A point as snapshot rows carry it: on a grid of 64ths of a metre, so that a move travels as a short
    // offset and a point that stands still never changes.
    static plat::Vec3 net_point(plat::Vec3 p) { return glm::round(p * 64.0f) / 64.0f; }
    // Unit direction a turned toward b by the fraction t (spherically, by way of the shorter side).
    static plat::Vec3 turn(plat::Vec3 a, plat::Vec3 b, float t);
};
