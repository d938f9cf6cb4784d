#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/match_config.h"
#include "platform/core/value.h"

// What the LAN browser and lobby show, without any widget. Everything comes from the host or from the
// network, so every team, enum and count is clamped before it picks a name, a colour or a list entry,
// and every name is cut by characters.
class LanLobbyModel {
public:
    // One team's column: its players' lines in rising peer id and the bots that fill it up.
    struct Column {
        int team = 0;
        std::vector<std::string> lines; // "• ✔ name (Host) (Du)"
        int bots = 0;
    };

    enum class Field { MAP, MODE, TEAM_SIZE, TIME, DIFFICULTY };
    struct Option {
        Field field;
        std::string caption;            // translated
        std::vector<std::string> items; // translated
        std::vector<int> values;        // one per item; the map row indexes maps_for(mode)
        int selected = 0;               // a value that is in no item shows the first
    };

    // The quick-setup buttons.
    enum class Quick { DUEL, THREE_WAY, TEAMS };
    struct QuickButton {
        Quick quick;
        const char* text; // untranslated
    };
    static constexpr QuickButton QUICK[] = {
        {Quick::DUEL, "1 vs 1"}, {Quick::THREE_WAY, "1 vs 1 vs 1"}, {Quick::TEAMS, "Teams + bots"}};

    static constexpr int TEAM_SIZES[] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
    static constexpr int TIMES[] = {300, 480, 600, 900, 0}; // 0: no limit

    // The lobby's settings as a configuration whose map allows its mode.
    static MatchConfig config(const plat::Dict& settings);
    // Replaces a map that does not allow the mode by the first one in catalogue order that does.
    static void settle(MatchConfig& cfg);

    static std::vector<Column> columns(const plat::Dict& players, const MatchConfig& cfg, int64_t my_id);
    // The team the peer is in, within the configuration's teams; 0 for an unknown peer.
    static int team_of(const plat::Dict& players, int64_t peer, const MatchConfig& cfg);

    static std::vector<Option> options(const MatchConfig& cfg);
    // Writes item `index` of the option into the configuration and settles it.
    static void apply(const Option& option, int index, MatchConfig& cfg);

    static void apply_quick(Quick quick, MatchConfig& cfg);
    // The button stands for what is set: its team size, and its team count unless it takes any.
    static bool is_current(Quick quick, const MatchConfig& cfg);

    // The client's line "map · mode · team size · time limit".
    static std::string summary(const MatchConfig& cfg);
    // The browser's button for one announced host: "name – n Spieler", wrapped when its match runs.
    static std::string host_text(const plat::Value& record);
    static bool host_busy(const plat::Value& record);
};
