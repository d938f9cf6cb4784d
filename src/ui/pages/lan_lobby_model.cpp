/*
 * Turns the lobby's dictionaries and a match configuration into text and list rows, and the
 * player's choices back into configuration changes. config() reads the settings into a
 * MatchConfig, columns(), options() and summary() derive what is shown, and apply() and
 * apply_quick() write one choice back. Nothing is stored between calls: the caller owns the
 * configuration and passes it in. The functions that change it end in settle(), so that the map
 * stays in step with the mode.
 */
#include "ui/pages/lan_lobby_model.h"

#include <algorithm>
#include <iterator>

#include "core/defs.h"
#include "platform/core/format.h"
#include "platform/core/translation.h"
#include "services/net.h"
#include "ui/pages/match_texts.h"
#include "ui/pages/skirmish_setup.h"
#include "world/map_catalog.h"

using plat::Dict;
using plat::Value;
using Mode = Defs::Mode;

namespace {

// A value missing from the list gives 0, the same as the first item: a team size of 9 is not
// offered, so its row shows entry 0, while 10 gives entry 8.
int index_of(const std::vector<int>& values, int current) {
    auto it = std::find(values.begin(), values.end(), current);
    return it == values.end() ? 0 : int(it - values.begin());
}

std::string map_title(const std::string& id) {
    return Defs::t(MapCatalog::get_def(id).get("title", Value("")).as_string());
}

// A map that states no team count passes for a two-team map, and the clamp holds a stated count
// between 2 and MAX_TEAMS.
int map_teams(const std::string& id) {
    return int(std::clamp<int64_t>(MapCatalog::get_def(id).get("teams", 2).as_int(2), 2, Defs::MAX_TEAMS));
}

bool record_ready(const Value& record) {
    return record.as_dict().get("ready", false).as_bool();
}

} // namespace

MatchConfig LanLobbyModel::config(const Dict& settings) {
    MatchConfig cfg;
    cfg.apply_dict(settings);
    settle(cfg);
    return cfg;
}

void LanLobbyModel::settle(MatchConfig& cfg) {
    const std::vector<std::string> maps = SkirmishSetup::maps_for(cfg.mode);
    if (!maps.empty() && std::find(maps.begin(), maps.end(), cfg.map_id) == maps.end()) cfg.map_id = maps.front();
}

int LanLobbyModel::team_of(const Dict& players, int64_t peer, const MatchConfig& cfg) {
    const Value* record = players.find(Value(peer));
    if (!record) return 0;
    // The stored team can lie beyond a configuration with fewer teams: team 2 of three becomes
    // team 1 once there are two. The clamp needs team_count() to be at least 1.
    return int(std::clamp<int64_t>(record->as_dict().get("team", 0).as_int(), 0, cfg.team_count() - 1));
}

std::vector<LanLobbyModel::Column> LanLobbyModel::columns(const Dict& players, const MatchConfig& cfg,
                                                          int64_t my_id) {
    std::vector<int64_t> ids;
    // Entries whose key is no integer or whose record is no dictionary are passed over, so the
    // loop below can read each id's record without checking again.
    for (const auto& [key, record] : players)
        if (key.type() == Value::Type::INT && record.type() == Value::Type::DICT) ids.push_back(key.as_int());
    std::sort(ids.begin(), ids.end());

    std::vector<Column> columns(size_t(cfg.team_count()));
    for (size_t t = 0; t < columns.size(); ++t) columns[t].team = int(t);
    for (int64_t id : ids) {
        const Value& record = *players.find(Value(id));
        std::string name = Net::clean_name(record.as_dict().get("name", "").as_string());
        // The suffixes are wrapped one after the other, so a host looking at its own line reads
        // "name (Host) (Du)".
        if (id == Net::HOST_ID) name = plat::format(Defs::t("%s (Host)"), name);
        if (id == my_id) name = plat::format(Defs::t("%s (Du)"), name);
        const char* mark = record_ready(record) ? "✔ " : "… ";
        columns[size_t(team_of(players, id, cfg))].lines.push_back(std::string("• ") + mark + name);
    }
    // With a team size of 4, one player leaves 3 bots; five players would give -1, which becomes
    // 0.
    for (Column& c : columns) c.bots = std::max(0, cfg.team_size - int(c.lines.size()));
    return columns;
}

std::vector<LanLobbyModel::Option> LanLobbyModel::options(const MatchConfig& cfg) {
    std::vector<Option> options;

    Option map{Field::MAP, Defs::t("Karte"), {}, {}, 0};
    const std::vector<std::string> maps = SkirmishSetup::maps_for(cfg.mode);
    for (size_t i = 0; i < maps.size(); ++i) {
        map.items.push_back(map_title(maps[i]));
        // The value is a position in the list for this mode. apply() fetches the list again by the
        // configuration's mode, so the mode must still be the same when the choice is applied.
        map.values.push_back(int(i));
        if (maps[i] == cfg.map_id) map.selected = int(i);
    }
    options.push_back(std::move(map));

    Option mode{Field::MODE, Defs::t("Modus"), {}, {}, 0};
    for (int m = 0; m < Defs::MODE_COUNT; ++m) {
        mode.items.push_back(Defs::t(Defs::MODE_NAME[size_t(m)]));
        mode.values.push_back(m);
    }
    mode.selected = index_of(mode.values, int(cfg.mode));
    options.push_back(std::move(mode));

    Option size{Field::TEAM_SIZE, Defs::t("Teamgröße"), {}, {std::begin(TEAM_SIZES), std::end(TEAM_SIZES)}, 0};
    for (int n : size.values) size.items.push_back(MatchTexts::team_size_text(n, cfg.team_count()));
    size.selected = index_of(size.values, cfg.team_size);
    options.push_back(std::move(size));

    Option time{Field::TIME, Defs::t("Zeitlimit"), {}, {std::begin(TIMES), std::end(TIMES)}, 0};
    for (int s : time.values) time.items.push_back(MatchTexts::time_text(s));
    // Rounds to the nearest second before the lookup: 479.9998 becomes 480 and finds entry 1,
    // where plain truncation would give 479, match nothing and show the first entry.
    time.selected = index_of(time.values, int(cfg.time_limit + 0.5f));
    options.push_back(std::move(time));

    Option bots{Field::DIFFICULTY, Defs::t("Bots"), {}, {0, 1, 2}, 0};
    for (int d : bots.values) bots.items.push_back(MatchTexts::difficulty_name(d));
    bots.selected = index_of(bots.values, int(cfg.difficulty));
    options.push_back(std::move(bots));
    return options;
}

void LanLobbyModel::apply(const Option& option, int index, MatchConfig& cfg) {
    // An index outside the row leaves the configuration untouched and skips settle() as well.
    if (index < 0 || index >= int(option.values.size())) return;
    const int v = option.values[size_t(index)];
    switch (option.field) {
    case Field::MAP: {
        const std::vector<std::string> maps = SkirmishSetup::maps_for(cfg.mode);
        if (v < int(maps.size())) cfg.map_id = maps[size_t(v)];
        break;
    }
    case Field::MODE:
        cfg.mode = Mode(std::clamp(v, 0, Defs::MODE_COUNT - 1));
        break;
    case Field::TEAM_SIZE:
        cfg.team_size = v;
        break;
    case Field::TIME:
        cfg.time_limit = float(v);
        break;
    case Field::DIFFICULTY:
        cfg.difficulty = Defs::Difficulty(std::clamp(v, 0, 2));
        break;
    }
    // A new mode can rule out the current map, so the map is checked after the switch, once the
    // mode is final.
    settle(cfg);
}

void LanLobbyModel::apply_quick(Quick quick, MatchConfig& cfg) {
    switch (quick) {
    case Quick::DUEL: {
        cfg.team_size = 1;
        // map_teams() never returns less than 2, so this keeps the current map if it has two
        // teams. The break leaves the switch and still reaches settle().
        if (map_teams(cfg.map_id) <= 2) break;
        // The first two-team map that allows the mode: the meadow for most, the arena for soul harvest,
        // which would otherwise fall back onto a three-team map.
        const std::vector<std::string> maps = SkirmishSetup::maps_for(cfg.mode);
        auto two = std::find_if(maps.begin(), maps.end(), [](const std::string& id) { return map_teams(id) == 2; });
        if (two != maps.end()) {
            cfg.map_id = *two;
        } else {
            cfg.mode = Mode::RAID;
            cfg.map_id = "meadow";
        }
        break;
    }
    case Quick::THREE_WAY:
        cfg.team_size = 1;
        cfg.map_id = "trinity";
        // The mode has to change before settle() runs, since settle() replaces trinity whenever
        // the list for the mode lacks it.
        if (cfg.mode == Mode::BALL || cfg.mode == Mode::SIEGE) cfg.mode = Mode::RAID;
        break;
    case Quick::TEAMS:
        cfg.team_size = 4;
        break;
    }
    settle(cfg);
}

bool LanLobbyModel::is_current(Quick quick, const MatchConfig& cfg) {
    switch (quick) {
    case Quick::DUEL:
        return cfg.team_size == 1 && cfg.team_count() == 2;
    case Quick::THREE_WAY:
        return cfg.team_size == 1 && cfg.team_count() == 3;
    case Quick::TEAMS:
        return cfg.team_size == 4;
    }
    return false;
}

std::string LanLobbyModel::summary(const MatchConfig& cfg) {
    const int seconds = int(cfg.time_limit + 0.5f);
    // A rounded limit of 0 means no limit and takes its word from time_text(); other limits go
    // through format_time(), even whole minutes.
    const std::string time = seconds > 0 ? Defs::format_time(float(seconds)) : MatchTexts::time_text(0);
    return plat::format("%s · %s · %s · %s", map_title(cfg.map_id), Defs::t(Defs::MODE_NAME[size_t(cfg.mode)]),
                        MatchTexts::team_size_text(cfg.team_size, cfg.team_count()), time);
}

std::string LanLobbyModel::host_text(const Value& record) {
    const Dict& r = record.as_dict();
    const std::string name = Net::clean_name(r.get("name", "").as_string());
    const int64_t count = std::clamp<int64_t>(r.get("players", 0).as_int(), 0, Net::MAX_PLAYERS);
    std::string text = plat::format(Defs::t("%s – %d Spieler"), name, count);
    if (host_busy(record)) text = plat::format(Defs::t("%s (läuft)"), text);
    return text;
}

bool LanLobbyModel::host_busy(const Value& record) {
    return record.as_dict().get("busy", false).as_bool();
}
