/*
 * Turns a match configuration into stepper rows and writes a chosen item back into it. The
 * functions keep no state of their own, so the configuration passed in is the only thing that
 * carries over between calls. The expected cycle is settle, then rows, then apply with one of
 * those rows. After a change marked REBUILD, both settle and rows have to run again, because the
 * map list depends on the mode and the teams depend on the configuration.
 */
#include "ui/pages/skirmish_setup.h"

#include <algorithm>
#include <array>
#include <functional>

#include "platform/core/translation.h"
#include "ui/pages/match_texts.h"
#include "world/map_catalog.h"

using Mode = Defs::Mode;

namespace {

// The list's values with `current` put in its place when it is none of them; an unlimited time (0) stays
// last, after every limit.
template <size_t N> std::vector<int> values_with(const int (&list)[N], int current) {
    // With KILLS and a current value of 30, the search stops at 35 and the result is 15, 25, 30,
    // 35, 50. For TIMES, 1000 exceeds each limit, so the search stops at the 0 and 1000 lands just
    // before it. If nothing matches, the value is appended, as with team size 12.
    std::vector<int> values(list, list + N);
    if (std::find(values.begin(), values.end(), current) != values.end()) return values;
    auto at = std::find_if(values.begin(), values.end(), [current](int v) { return v == 0 || v > current; });
    values.insert(at, current);
    return values;
}

// A value that is not in the list selects item 0. Rows built through values_with cannot hit that
// fallback; the difficulty row uses a fixed list and can.
int index_of(const std::vector<int>& values, int current) {
    auto it = std::find(values.begin(), values.end(), current);
    return it == values.end() ? 0 : int(it - values.begin());
}

SkirmishSetup::Row number_row(SkirmishSetup::Field field, const std::string& caption, std::vector<int> values,
                              int current, const std::function<std::string(int)>& text) {
    // The list is moved into the row here, so the lines below must read row.values and not the
    // emptied parameter.
    SkirmishSetup::Row row{field, caption, {}, std::move(values), 0, SkirmishSetup::Effect::SET};
    for (int v : row.values) row.items.push_back(text(v));
    row.selected = index_of(row.values, current);
    return row;
}

std::string digits(int v) {
    return std::to_string(v);
}

} // namespace

std::vector<std::string> SkirmishSetup::maps_for(Mode mode) {
    std::vector<std::string> ids;
    for (const char* id : MapCatalog::ORDER)
        if (MapCatalog::allows(id, mode)) ids.emplace_back(id);
    return ids;
}

// The map is settled before the team, since the team limit is taken from the configuration with
// its final map. If no map allows the mode, map_id stays as it was. The clamp needs a team count
// of at least 1.
void SkirmishSetup::settle(MatchConfig& cfg) {
    const std::vector<std::string> maps = maps_for(cfg.mode);
    if (!maps.empty() && std::find(maps.begin(), maps.end(), cfg.map_id) == maps.end())
        cfg.map_id = maps.front();
    cfg.player_team = std::clamp(cfg.player_team, 0, cfg.team_count() - 1);
}

std::vector<SkirmishSetup::Row> SkirmishSetup::rows(const MatchConfig& cfg) {
    std::vector<Row> rows;
    Row mode{Field::MODE, Defs::t("Modus"), {}, {}, int(cfg.mode), Effect::REBUILD};
    for (int m = 0; m < Defs::MODE_COUNT; ++m) {
        mode.items.push_back(Defs::t(Defs::MODE_NAME[size_t(m)]));
        mode.values.push_back(m);
    }
    rows.push_back(std::move(mode));

    Row map{Field::MAP, Defs::t("Karte"), {}, {}, 0, Effect::REBUILD};
    const std::vector<std::string> maps = maps_for(cfg.mode);
    for (size_t i = 0; i < maps.size(); ++i) {
        map.items.push_back(Defs::t(MapCatalog::get_def(maps[i]).get("title", plat::Value("")).as_string()));
        map.values.push_back(int(i));
        // If the configured map is not offered for this mode, the row stays on item 0, which is
        // the same map settle would pick.
        if (maps[i] == cfg.map_id) map.selected = int(i);
    }
    rows.push_back(std::move(map));

    const int teams = cfg.team_count();
    rows.push_back(number_row(Field::TEAM_SIZE, Defs::t("Teamgröße"), values_with(TEAM_SIZES, cfg.team_size),
                              cfg.team_size,
                              [teams](int n) { return MatchTexts::team_size_text(n, teams); }));
    // Only modes with a score target handled here get a target row, so the number of rows varies
    // with the mode. Callers should identify a row by its field, not by its position.
    if (cfg.mode == Mode::RAID || cfg.mode == Mode::BALL) {
        const char* caption = cfg.mode == Mode::RAID ? N_("Raubzüge zum Sieg") : N_("Tore zum Sieg");
        rows.push_back(number_row(Field::CAPTURES, Defs::t(caption),
                                  values_with(CAPTURES, cfg.captures_to_win), cfg.captures_to_win, digits));
    } else if (cfg.mode == Mode::BRAWL || cfg.mode == Mode::REAPER) {
        const char* caption = cfg.mode == Mode::BRAWL ? N_("Kills zum Sieg") : N_("Seelen zum Sieg");
        rows.push_back(number_row(Field::KILLS, Defs::t(caption), values_with(KILLS, cfg.kill_target),
                                  cfg.kill_target, digits));
    }
    // Rounds to whole seconds, so a stored 479.6 matches the 480 entry and does not add a near
    // duplicate.
    const int time = int(cfg.time_limit + 0.5f);
    rows.push_back(
        number_row(Field::TIME, Defs::t("Zeitlimit"), values_with(TIMES, time), time, MatchTexts::time_text));
    rows.push_back(number_row(Field::DIFFICULTY, Defs::t("Schwierigkeit"), {0, 1, 2}, int(cfg.difficulty),
                              [](int d) { return MatchTexts::difficulty_name(d); }));

    Row team{Field::TEAM, Defs::t("Dein Team"), {}, {}, cfg.player_team, Effect::PREVIEW};
    for (int i = 0; i < teams; ++i) {
        team.items.push_back(Defs::team_name(i));
        team.values.push_back(i);
    }
    rows.push_back(std::move(team));
    return rows;
}

// An index outside the row's values changes nothing. Choosing a mode writes only the mode; map and
// team may no longer fit until settle runs.
void SkirmishSetup::apply(const Row& row, int index, MatchConfig& cfg) {
    if (index < 0 || index >= int(row.values.size())) return;
    const int v = row.values[size_t(index)];
    switch (row.field) {
    case Field::MODE:
        cfg.mode = Mode(v);
        break;
    case Field::MAP:
        // The value is a position in the map list, which is computed again here. It names the
        // right map only while cfg.mode is still the mode the row was built for.
        cfg.map_id = maps_for(cfg.mode)[size_t(v)];
        break;
    case Field::TEAM_SIZE:
        cfg.team_size = v;
        break;
    case Field::CAPTURES:
        cfg.captures_to_win = v;
        break;
    case Field::KILLS:
        cfg.kill_target = v;
        break;
    case Field::TIME:
        cfg.time_limit = float(v);
        break;
    case Field::DIFFICULTY:
        cfg.difficulty = Defs::Difficulty(v);
        break;
    case Field::TEAM:
        cfg.player_team = v;
        break;
    }
}
