// Experience and levels, skins, daily quests and the recording of a finished match.
#include <algorithm>
#include <cmath>

#include "platform/core/rng.h"
#include "platform/core/string_hash.h"
#include "services/profile.h"

using plat::Array;
using plat::Dict;
using plat::Value;

namespace {

// A count of a match record as a whole number; absent, negative or damaged counts are 0.
double record_count(const Dict& record, const char* key) {
    const Value* v = record.find(key);
    if (!v || !v->is_number()) return 0.0;
    double d = v->as_float();
    if (!std::isfinite(d)) return 0.0;
    // Fractions are cut off, so 2.7 counts as 2. The upper bound also keeps the xp sum in
    // record_match small enough for an int.
    return std::floor(std::clamp(d, 0.0, Profile::MAX_RECORD_COUNT));
}

} // namespace

// Each level costs 80 more than the one before, starting at 120. With 350 xp, level 1 takes 120
// and level 2 takes 200, which leaves level 3 with 30 of 280. NaN counts as 0.
Profile::LevelInfo Profile::level_info(double xp) {
    double left = std::isnan(xp) ? 0.0 : std::clamp(xp, 0.0, MAX_XP);
    int level = 1;
    double need = 120.0;
    while (left >= need) {
        left -= need;
        ++level;
        need = 120.0 + 80.0 * (level - 1);
    }
    return {level, left, need};
}

int Profile::level() const {
    return level_info(stat("xp")).level;
}

bool Profile::skin_unlocked(int index) const {
    if (index < 0 || index >= int(SKIN_LEVELS.size())) return false;
    return level() >= SKIN_LEVELS[size_t(index)];
}

bool Profile::set_skin(int index) {
    if (!skin_unlocked(index)) return false;
    skin = index;
    data["skin"] = index;
    save_profile();
    return true;
}

// Changes `data` without saving, so a new draw reaches the file with the next save. A new date
// replaces the whole entry, progress and finished quests included.
Dict& Profile::_ensure_daily() {
    std::string today = _today();
    Value& daily = data["daily"];
    if (daily.type() == Value::Type::DICT) {
        const Dict& d = daily.as_dict();
        if (d.get("date", "").as_string() == today && d.get("ids", {}).type() == Value::Type::ARRAY)
            return *daily.dict_ptr();
    }
    // The date alone seeds the draw, so the same day gives the same quests again, even after a
    // reset.
    plat::Rng rng(plat::string_hash(today));
    std::vector<const Quest*> pool;
    for (const Quest& q : DAILY_POOL) pool.push_back(&q);
    Array ids;
    for (int i = 0; i < DAILY_COUNT; ++i) {
        // Each pick leaves the pool, so the choice is among 7, then 6, then 5 quests and none
        // comes twice.
        size_t at = rng.randi() % pool.size();
        ids.push_back(pool[at]->id);
        pool.erase(pool.begin() + long(at));
    }
    daily = Dict{{"date", today}, {"ids", ids}, {"progress", Dict{}}, {"done", Array{}}};
    return *daily.dict_ptr();
}

std::vector<Profile::QuestState> Profile::daily_quests() {
    Dict& daily = _ensure_daily();
    const Dict progress = daily.get("progress", Dict{}).as_dict();
    const Array done = daily.get("done", Array{}).as_array();
    const Array ids = daily.get("ids", Array{}).as_array();
    std::vector<QuestState> out;
    for (const Value& id : ids) {
        const Quest* q = find_quest(id.as_string());
        if (!q) continue;
        bool finished = std::find(done.begin(), done.end(), id) != done.end();
        out.push_back({q, progress.get(id, 0).as_float(0.0), finished});
    }
    return out;
}

// Adds the gains of one match to the open quests and returns only those finished by this call, so
// record_match pays their xp once.
std::vector<const Profile::Quest*> Profile::_advance_daily(const Dict& gains) {
    Dict& daily = _ensure_daily();
    Value& progress_v = daily["progress"];
    if (progress_v.type() != Value::Type::DICT) progress_v = Dict{};
    Value& done_v = daily["done"];
    if (done_v.type() != Value::Type::ARRAY) done_v = Array{};
    Dict& progress = *progress_v.dict_ptr();
    Array& done = *done_v.array_ptr();
    std::vector<const Quest*> finished;
    const Array ids = daily.get("ids", Array{}).as_array();
    for (const Value& id : ids) {
        const Quest* q = find_quest(id.as_string());
        if (!q || std::find(done.begin(), done.end(), id) != done.end()) continue;
        double now = progress.get(id, 0).as_float(0.0) + gains.get(q->key, 0).as_float(0.0);
        progress[id] = now;
        // With a target of 8 kills, 6 stored and 5 gained give 11; the surplus stays in the
        // progress.
        if (now >= q->target) {
            done.push_back(id);
            finished.push_back(q);
        }
    }
    return finished;
}

void Profile::record_match(const Dict& record) {
    add_stat("matches", 1.0);
    // A record without an outcome counts as a draw. A value other than 1, 0 and -1 adds to neither
    // wins, draws nor losses.
    int64_t outcome = record.get("outcome", 0).as_int(0);
    if (outcome == 1) {
        add_stat("wins", 1.0);
        unlock("first_win");
        if (record.get("difficulty", 0).as_int(0) == int(Defs::Difficulty::HARD)) unlock("hard_win");
        // The record names the mode where the match gives it; a won soul harvest is what "reaper" asks.
        if (record.get("mode", -1).as_int(-1) == int(Defs::Mode::REAPER)) unlock("reaper");
    } else if (outcome == 0) {
        add_stat("draws", 1.0);
    } else if (outcome == -1) {
        add_stat("losses", 1.0);
    }
    for (const char* k : {"kills", "deaths", "captures", "shards", "runes", "resources", "upgrades", "gates",
                          "dragons_slain", "playtime"})
        add_stat(k, record_count(record, k));
    // Must be read before the xp is added below, or last_level_up could never become true.
    int level_before = level();

    // The "wins" quest is fed from the outcome, not from a count in the record.
    Dict gains{{"wins", outcome == 1 ? 1 : 0}};
    for (const char* k : {"kills", "captures", "shards", "resources", "runes", "gates"})
        gains[k] = record_count(record, k);
    last_daily_done = _advance_daily(gains);

    double base = outcome == 1 ? 120.0 : outcome == 0 ? 60.0 : 40.0;
    // A win with 5 kills and 1 capture gives 120 + 40 + 40 = 200; if that finishes the "captures"
    // quest, 90 more make 290.
    double xp = base + 8.0 * record_count(record, "kills") + 40.0 * record_count(record, "captures") +
                4.0 * record_count(record, "shards") + 3.0 * record_count(record, "resources") +
                6.0 * record_count(record, "runes") + 30.0 * record_count(record, "gates") +
                25.0 * record_count(record, "dragons_slain");
    for (const Quest* q : last_daily_done) xp += q->xp;
    last_xp_gain = int(xp);
    add_stat("xp", xp);
    last_level_up = level() > level_before;

    // These look at the totals over all matches, which already include this one.
    if (stat("runes") >= 5.0) unlock("runesmith");
    if (stat("resources") >= 40.0) unlock("gatherer");
    save_profile();
}
