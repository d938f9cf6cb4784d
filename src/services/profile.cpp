/*
 * Loads the player's record from a JSON file into `data`, answers questions about it, changes it
 * and writes it back. Loading starts from defaults and passes each section through a clean_
 * helper, so the other methods find values of the expected kind and range. Changes reach `data` at
 * once, while save_profile only schedules _write when the node is inside a tree. Flags set by
 * load_profile tell _write whether the file on disk may be replaced, must first be renamed or has
 * to stay as it is.
 */
#include "services/profile.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/files.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/core/scene_tree.h"
#include "platform/math/math.h"

using plat::Array;
using plat::Dict;
using plat::Value;

namespace {

// Whole numbers stay whole in the file.
Value number_value(double v) {
    // Below 9e15 a double still holds whole numbers exactly, so the cast loses nothing and cannot
    // overflow: 60.0 is stored as 60, 12.5 stays a real.
    if (v == std::floor(v) && std::fabs(v) < 9e15) return Value(int64_t(v));
    return Value(v);
}

// A finite number clamped to [lo, hi], or none.
bool finite_number(const Value& v, double lo, double hi, double* out) {
    if (!v.is_number()) return false;
    double d = v.as_float();
    // NaN must be turned away before the clamp, which would pass it through. On failure `out` is
    // left untouched.
    if (!std::isfinite(d)) return false;
    *out = std::clamp(d, lo, hi);
    return true;
}

bool is_date(std::string_view s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
    for (size_t i = 0; i < s.size(); ++i)
        if (i != 4 && i != 7 && (s[i] < '0' || s[i] > '9')) return false;
    return true;
}

bool contains(const Array& list, const Value& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// The stored values of a file, each checked against its kind and range; what fails keeps the default.
Dict clean_stats(const Dict& stats, const Dict& defaults) {
    Dict out = defaults;
    size_t extra = 0;
    for (const auto& [k, v] : stats) {
        double d = 0.0;
        if (k.type() != Value::Type::STRING || !finite_number(v, 0.0, Profile::MAX_STAT, &d)) continue;
        if (!out.has(k)) {
            // Names outside the defaults are kept too, but at most 64 of them and none longer than
            // 32 bytes, so a file cannot swell the record without end.
            if (extra >= Profile::MAX_EXTRA_STATS || k.as_string().size() > 32) continue;
            ++extra;
        }
        out[k] = number_value(d);
    }
    return out;
}

// Chapters are keyed by their index as text, "0" to "5". Zero or negative stars get no entry,
// since a missing one reads as 0, and 7 stars become 3.
Dict clean_campaign(const Dict& c) {
    int64_t unlocked = std::clamp<int64_t>(c.get("unlocked", 0).as_int(0), 0, Profile::CHAPTER_COUNT);
    Dict stars;
    if (const Value* s = c.find("stars"); s && s->type() == Value::Type::DICT) {
        for (int i = 0; i < Profile::CHAPTER_COUNT; ++i) {
            int64_t n = s->as_dict().get(std::to_string(i), 0).as_int(0);
            if (n > 0) stars[std::to_string(i)] = std::min<int64_t>(n, 3);
        }
    }
    return Dict{{"unlocked", unlocked}, {"stars", stars}};
}

Array clean_achievements(const Array& list) {
    Array out;
    for (const Value& v : list)
        if (v.type() == Value::Type::STRING && Profile::find_achievement(v.as_string()) && !contains(out, v))
            out.push_back(v);
    return out;
}

Array clean_classes(const Array& list) {
    Array out;
    for (const Value& v : list) {
        bool ok = false;
        int64_t c = v.as_int(0, &ok);
        if (!ok) {
            // Classes written as reals turn into whole numbers.
            double d = 0.0;
            if (!finite_number(v, 0.0, 100.0, &d)) continue;
            c = int64_t(d);
        }
        // note_class does not record SQUIRE, so it is dropped here as well; otherwise it would
        // count towards "all_classes". A real such as 2.9 arrives here cut to 2.
        if (c <= int(Defs::Cls::SQUIRE) || c >= Defs::CLASS_COUNT) continue;
        Value cls = c;
        if (!contains(out, cls)) out.push_back(cls);
    }
    return out;
}

// A day of quests that can be trusted, or none (then the day is drawn anew).
std::optional<Dict> clean_daily(const Dict& d) {
    const Value* date = d.find("date");
    const Value* ids = d.find("ids");
    if (!date || !ids || date->type() != Value::Type::STRING || !is_date(date->as_string())) return {};
    // The id list is all or nothing: a wrong count, an unknown id or a duplicate rejects the whole
    // day, as _ensure_daily looks only at the date and at ids being an array. Progress and done
    // entries are merely filtered.
    if (ids->type() != Value::Type::ARRAY || ids->as_array().size() != Profile::DAILY_COUNT) return {};
    Array clean_ids;
    for (const Value& id : ids->as_array()) {
        if (id.type() != Value::Type::STRING || !Profile::find_quest(id.as_string()) ||
            contains(clean_ids, id))
            return {};
        clean_ids.push_back(id);
    }
    Dict progress;
    if (const Value* p = d.find("progress"); p && p->type() == Value::Type::DICT) {
        for (const Value& id : clean_ids) {
            double v = 0.0;
            if (const Value* got = p->as_dict().find(id);
                got && finite_number(*got, 0.0, Profile::MAX_STAT, &v))
                progress[id] = number_value(v);
        }
    }
    Array done;
    if (const Value* dn = d.find("done"); dn && dn->type() == Value::Type::ARRAY)
        for (const Value& id : dn->as_array())
            if (contains(clean_ids, id) && !contains(done, id)) done.push_back(id);
    return Dict{{"date", *date}, {"ids", clean_ids}, {"progress", progress}, {"done", done}};
}

} // namespace

Profile::Profile(std::string path) : Node("Profile"), save_path(std::move(path)) {
    if (save_path.empty()) save_path = plat::user_path(FILE_NAME);
    set_process_mode(ProcessMode::ALWAYS);
    _today = [] { return plat::local_date(); };
    // The defaults must be there before loading, because load_profile leaves a section alone when
    // the file lacks it or holds the wrong type.
    _reset();
    load_profile();
}

Profile::~Profile() {
    // A save still waiting for the end of the frame is not lost at exit.
    if (_save_pending) _write();
}

const Profile::Achievement* Profile::find_achievement(std::string_view id) {
    for (const Achievement& a : ACHIEVEMENTS)
        if (id == a.id) return &a;
    return nullptr;
}

const Profile::Quest* Profile::find_quest(std::string_view id) {
    for (const Quest& q : DAILY_POOL)
        if (id == q.id) return &q;
    return nullptr;
}

// There is no "daily" entry here; _ensure_daily draws one when it is needed. The file flags are
// not touched, so after a reset an unreadable file still is not written over.
void Profile::_reset() {
    Dict stats;
    for (const char* k : STAT_KEYS) stats[k] = 0;
    data = Dict{{"stats", stats},
                {"campaign", Dict{{"unlocked", 0}, {"stars", Dict{}}}},
                {"achievements", Array{}},
                {"classes", Array{}},
                {"skin", 0}};
    skin = 0;
}

// Creates the section, or replaces a value of another kind with an empty dictionary, so a writer
// gets one to fill; the const overload returns null instead.
Dict& Profile::_section(const char* key) {
    Value& v = data[key];
    if (v.type() != Value::Type::DICT) v = Dict{};
    return *v.dict_ptr();
}

const Dict* Profile::_section(const char* key) const {
    const Value* v = data.find(key);
    return v && v->type() == Value::Type::DICT ? &v->as_dict() : nullptr;
}

double Profile::stat(std::string_view key) const {
    const Dict* stats = _section("stats");
    if (!stats) return 0.0;
    return stats->get(key, 0).as_float(0.0);
}

void Profile::_set_stat(std::string_view key, double value) {
    if (!std::isfinite(value)) return;
    _section("stats")[key] = number_value(std::clamp(value, 0.0, MAX_STAT));
}

void Profile::add_stat(std::string_view key, double amount) {
    _set_stat(key, stat(key) + amount);
}

bool Profile::has_achievement(std::string_view id) const {
    const Value* list = data.find("achievements");
    return list && contains(list->as_array(), Value(id));
}

void Profile::unlock(std::string_view id) {
    if (!find_achievement(id) || has_achievement(id)) return;
    Value& list = data["achievements"];
    if (list.type() != Value::Type::ARRAY) list = Array{};
    list.array_ptr()->push_back(std::string(id));
    // The entry is in the list before the signal goes out, so a listener that asks has_achievement
    // gets true, and a repeated unlock of the same id ends at the first check.
    achievement_unlocked.emit(std::string(id));
    save_profile();
}

// Saves only through unlock, so an ordinary new class reaches the file with the next save.
void Profile::note_class(Defs::Cls cls) {
    if (cls == Defs::Cls::SQUIRE) return;
    Value& list = data["classes"];
    if (list.type() != Value::Type::ARRAY) list = Array{};
    Value c = int(cls);
    if (contains(list.as_array(), c)) return;
    list.array_ptr()->push_back(c);
    if (list.as_array().size() >= Defs::PLAYABLE_CLASSES.size()) unlock("all_classes");
}

int Profile::chapter_unlocked() const {
    const Dict* c = _section("campaign");
    return c ? int(c->get("unlocked", 0).as_int(0)) : 0;
}

int Profile::chapter_stars(int index) const {
    const Dict* c = _section("campaign");
    const Value* stars = c ? c->find("stars") : nullptr;
    if (!stars) return 0;
    return int(stars->as_dict().get(std::to_string(index), 0).as_int(0));
}

void Profile::complete_chapter(int index, int stars) {
    if (index < 0 || index >= CHAPTER_COUNT) return;
    Dict& c = _section("campaign");
    Value& star_table = c["stars"];
    if (star_table.type() != Value::Type::DICT) star_table = Dict{};
    // A replay never lowers the record: 1 star after 3 leaves 3.
    int best = std::max(std::clamp(stars, 0, 3), chapter_stars(index));
    if (best > 0) (*star_table.dict_ptr())[std::to_string(index)] = best;
    // The count is one past the chapter finished, so index 5 gives 6, which equals CHAPTER_COUNT
    // and unlocks "campaign". Replaying an early chapter leaves a higher count alone.
    int unlocked = std::max(chapter_unlocked(), index + 1);
    c["unlocked"] = unlocked;
    if (unlocked >= CHAPTER_COUNT) unlock("campaign");
    save_profile();
}

void Profile::load_profile() {
    _damaged = false;
    _keep_file = false;
    std::optional<std::string> text = plat::read_file(save_path, MAX_FILE_BYTES);
    if (!text) {
        // A file that is there but cannot be read (no permission, not a regular file) is never replaced.
        _keep_file = plat::path_exists(save_path);
        if (_keep_file) plat::log_warning("cannot read " + save_path + "; the profile will not be saved");
        return;
    }
    std::optional<Value> parsed = plat::parse_json(*text, 16);
    if (!parsed || parsed->type() != Value::Type::DICT) {
        // The player's record may still be read by hand from it: it is put aside at the first save.
        _damaged = true;
        plat::log_warning(save_path + " is damaged; the profile starts afresh");
        return;
    }
    const Dict& file = parsed->as_dict();
    if (const Value* v = file.find("campaign"); v && v->type() == Value::Type::DICT)
        data["campaign"] = clean_campaign(v->as_dict());
    if (const Value* v = file.find("achievements"); v && v->type() == Value::Type::ARRAY)
        data["achievements"] = clean_achievements(v->as_array());
    if (const Value* v = file.find("classes"); v && v->type() == Value::Type::ARRAY)
        data["classes"] = clean_classes(v->as_array());
    if (const Value* v = file.find("daily"); v && v->type() == Value::Type::DICT)
        if (std::optional<Dict> daily = clean_daily(v->as_dict())) data["daily"] = *daily;
    // Stats have to be loaded before the skin, since skin_unlocked works out the level from the
    // stored xp.
    if (const Value* v = file.find("stats"); v && v->type() == Value::Type::DICT)
        data["stats"] = clean_stats(v->as_dict(), _section("stats"));
    int stored = plat::clamp_to_int(file.get("skin", 0).as_float(0.0), 0, int(SKIN_LEVELS.size()) - 1);
    // Skin 3 needs level 6, that is 1400 xp; with less, the player gets skin 0, which level 1
    // already allows.
    skin = skin_unlocked(stored) ? stored : 0;
    data["skin"] = skin;
}

void Profile::save_profile() {
    if (!is_inside_tree()) {
        _write();
        return;
    }
    // One pending write is enough, because _write turns `data` into text when it runs and so
    // includes changes made after this call.
    if (_save_pending) return;
    _save_pending = true;
    tree()->call_deferred([this] { _write(); }, this);
}

void Profile::_write() {
    // Cleared before the early returns, or a skipped write would stop later saves from being
    // scheduled.
    _save_pending = false;
    if (_keep_file) return;
    if (_damaged) {
        std::optional<std::string> aside = plat::move_aside(save_path, ".damaged");
        // If the file is still there, _damaged stays set and the next save tries the rename again.
        // If it has vanished, there is nothing to keep and writing goes on.
        if (!aside && plat::path_exists(save_path)) {
            plat::log_warning("cannot put the damaged " + save_path + " aside; the profile is not saved");
            return;
        }
        if (aside) plat::log_warning("the damaged profile was kept as " + *aside);
        _damaged = false;
    }
    plat::write_file_atomic(save_path, plat::to_json(data));
}

void Profile::reset_profile() {
    _reset();
    save_profile();
}
