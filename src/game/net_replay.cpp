// A LAN client's replay of what the host's match showed and played: sounds, effects, announcements,
// knockouts, cosmetic shots, death bodies, resource shakes, altar flares and catapult swings. The list
// comes from the network, so every event is read against a fixed table of tags and argument types and
// checked whole (types, finite numbers, indices that name an object of this match) before anything
// happens; an event that fails, or whose tag is unknown, is passed over. Sizes and amounts are clamped,
// and a list may add only so many shots and bodies, so a hostile host cannot make a client build
// without limit.

#include "combat/projectile.h"
#include "game/game_services.h"
#include "game/match.h"
#include "platform/core/utf8.h"
#include "units/corpse.h"
#include "units/unit.h"
#include "world/altar.h"
#include "world/catapult.h"
#include "world/level.h"
#include "world/resource_field.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string_view>

using plat::Array;
using plat::Color;
using plat::Value;
using plat::Vec3;
using Type = Value::Type;

namespace {

// Far beyond any map, yet small enough that every coordinate converts to a cell safely.
constexpr float MAX_COORD = 10000.0f;
constexpr float MAX_DIRECTION = 1000.0f;
constexpr float MAX_CHANNEL = 4.0f; // colours may glow a little above 1
constexpr size_t MAX_EVENTS = 4096; // what the host queues between two snapshots at most
constexpr size_t MAX_ANNOUNCEMENT_CHARS = 160;
constexpr size_t MAX_FLOAT_TEXT_CHARS = 48;
constexpr size_t MAX_NAME_CHARS = 24;
constexpr size_t MAX_SOUND_NAME = 32;
// Cosmetic shots and death bodies that may be alive at once: far more than a full match makes.
constexpr size_t MAX_LIVE_SHOTS = 256;
constexpr size_t MAX_LIVE_BODIES = 48;

// A point lies within the world's bounds; a direction (or velocity) is only ever normalised, flattened or
// scaled, and a longer one is none the host makes.
enum class Arg { TEXT, INT, NUMBER, BOOL, POINT, DIRECTION, COLOR };

bool within(Vec3 v, float limit) {
    return std::abs(v.x) <= limit && std::abs(v.y) <= limit && std::abs(v.z) <= limit;
}

bool fits(const Value& v, Arg arg) {
    switch (arg) {
    case Arg::TEXT:
        return v.type() == Type::STRING;
    case Arg::INT:
        return v.type() == Type::INT;
    case Arg::NUMBER:
        return v.is_number() && std::isfinite(v.as_float());
    case Arg::BOOL:
        return v.type() == Type::BOOL;
    case Arg::POINT:
        return v.type() == Type::VEC3 && within(v.as_vec3(), MAX_COORD);
    case Arg::DIRECTION:
        return v.type() == Type::VEC3 && within(v.as_vec3(), MAX_DIRECTION);
    case Arg::COLOR: {
        if (v.type() != Type::COLOR) return false;
        const Color c = v.as_color();
        return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
    }
    }
    return false;
}

// The event holds these arguments from `first` on, each of its type, finite and within bounds; exactly
// these unless `more` may follow.
bool matches(const Array& event, size_t first, std::span<const Arg> form, bool more = false) {
    if (more ? event.size() < first + form.size() : event.size() != first + form.size()) return false;
    for (size_t i = 0; i < form.size(); ++i)
        if (!fits(event[first + i], form[i])) return false;
    return true;
}

// The typed reads of an event whose form has been checked.
struct Fields {
    const Array& event;
    size_t first;

    const Value& at(size_t i) const { return event[first + i]; }
    Vec3 vec(size_t i) const { return at(i).as_vec3(); }
    int64_t whole(size_t i) const { return at(i).as_int(); }
    float number(size_t i, float lo, float hi) const { return std::clamp(float(at(i).as_float()), lo, hi); }
    Color color(size_t i) const {
        const Color c = at(i).as_color();
        auto channel = [](float x) { return std::clamp(x, 0.0f, MAX_CHANNEL); };
        return Color{channel(c.r), channel(c.g), channel(c.b), std::clamp(c.a, 0.0f, 1.0f)};
    }
    // Received text as it may be shown (see Utf8::printable).
    std::string text(size_t i, size_t max_chars) const { return plat::Utf8::printable(at(i).as_string(), max_chars); }
};

// ---- Effects ---------------------------------------------------------------------------------------------

struct EffectForm {
    std::string_view kind;
    std::span<const Arg> args;
    void (*show)(GameServices&, const Fields&);
};

constexpr std::array P = {Arg::POINT};
constexpr std::array PC = {Arg::POINT, Arg::COLOR};
constexpr std::array BURST = {Arg::POINT, Arg::COLOR, Arg::INT, Arg::NUMBER, Arg::DIRECTION};
constexpr std::array HIT = {Arg::POINT, Arg::COLOR, Arg::DIRECTION};
constexpr std::array PN = {Arg::POINT, Arg::NUMBER};
constexpr std::array RING = {Arg::POINT, Arg::NUMBER, Arg::COLOR, Arg::NUMBER};
constexpr std::array TEXT = {Arg::POINT, Arg::TEXT, Arg::COLOR, Arg::NUMBER};

const std::array<EffectForm, 13>& effect_forms() {
    static const std::array<EffectForm, 13> FORMS = {{
        {"burst", BURST,
         [](GameServices& sv, const Fields& f) {
             sv.fx_burst(f.vec(0), f.color(1), int(std::clamp<int64_t>(f.whole(2), 0, 64)), f.number(3, 0.0f, 50.0f),
                         f.vec(4));
         }},
        {"puff", PC, [](GameServices& sv, const Fields& f) { sv.fx_puff(f.vec(0), f.color(1)); }},
        {"splash", P, [](GameServices& sv, const Fields& f) { sv.fx_splash(f.vec(0)); }},
        {"fire", P, [](GameServices& sv, const Fields& f) { sv.fx_fire(f.vec(0)); }},
        {"frost", P, [](GameServices& sv, const Fields& f) { sv.fx_frost(f.vec(0)); }},
        {"heal", PC, [](GameServices& sv, const Fields& f) { sv.fx_heal(f.vec(0), f.color(1)); }},
        {"magic", PC, [](GameServices& sv, const Fields& f) { sv.fx_magic(f.vec(0), f.color(1)); }},
        {"confetti", P, [](GameServices& sv, const Fields& f) { sv.fx_confetti(f.vec(0)); }},
        {"hit", HIT,
         [](GameServices& sv, const Fields& f) { sv.fx_hit(f.vec(0), f.color(1), f.vec(2)); }},
        {"explosion", PN,
         [](GameServices& sv, const Fields& f) { sv.fx_explosion(f.vec(0), f.number(1, 0.0f, 30.0f)); }},
        {"ring", RING,
         [](GameServices& sv, const Fields& f) {
             sv.fx_ring(f.vec(0), f.number(1, 0.0f, 30.0f), f.color(2), f.number(3, 0.05f, 5.0f));
         }},
        {"text", TEXT,
         [](GameServices& sv, const Fields& f) {
             sv.fx_text(f.vec(0), f.text(1, MAX_FLOAT_TEXT_CHARS), f.color(2), f.number(3, 0.2f, 4.0f));
         }},
        {"splat", PN,
         [](GameServices& sv, const Fields& f) { sv.fx_splat(f.vec(0), f.number(1, 0.1f, 4.0f)); }},
    }};
    return FORMS;
}

// ---- Event tags ------------------------------------------------------------------------------------------

// What one list may still add to the world.
struct Budget {
    size_t shots = 0;
    size_t bodies = 0;
};

struct TagForm {
    std::string_view tag;
    std::span<const Arg> args; // after the tag
    bool more;                 // further arguments follow ("fx": those of its kind, checked by its form)
    void (*replay)(Match&, const Fields&, Budget&);
};

constexpr std::array FX_KIND = {Arg::TEXT};
constexpr std::array AU = {Arg::TEXT, Arg::NUMBER, Arg::NUMBER};
constexpr std::array AU3 = {Arg::TEXT, Arg::POINT, Arg::NUMBER, Arg::NUMBER, Arg::NUMBER};
constexpr std::array ANN = {Arg::TEXT, Arg::COLOR, Arg::BOOL, Arg::INT};
constexpr std::array KILL = {Arg::TEXT, Arg::INT, Arg::TEXT, Arg::INT};
constexpr std::array PROJ = {Arg::INT,    Arg::INT,   Arg::POINT, Arg::DIRECTION, Arg::NUMBER,
                             Arg::NUMBER, Arg::POINT, Arg::POINT, Arg::NUMBER};
constexpr std::array CORPSE = {Arg::INT, Arg::DIRECTION};
constexpr std::array INDEX = {Arg::INT};

bool team_in_play(const Match& m, int64_t team) {
    return team >= 0 && team < m.team_count;
}

bool sound_name(const std::string& name) {
    return !name.empty() && name.size() <= MAX_SOUND_NAME;
}

void replay_fx(Match&, const Fields& f, Budget&) {
    const std::string& kind = f.at(0).as_string();
    for (const EffectForm& form : effect_forms()) {
        if (kind != form.kind) continue;
        if (matches(f.event, f.first + 1, form.args)) form.show(GameServices::get(), Fields{f.event, f.first + 1});
        return;
    }
}

void replay_sound(Match&, const Fields& f, Budget&) {
    const std::string& name = f.at(0).as_string();
    if (!sound_name(name)) return;
    GameServices::get().play(name, f.number(1, -80.0f, 24.0f), f.number(2, 0.0f, 0.9f));
}

void replay_sound_at(Match&, const Fields& f, Budget&) {
    const std::string& name = f.at(0).as_string();
    if (!sound_name(name)) return;
    GameServices::get().play_at(name, f.vec(1), f.number(2, -80.0f, 24.0f), f.number(3, 0.0f, 0.9f),
                                f.number(4, 0.1f, 4.0f));
}

void replay_announcement(Match& m, const Fields& f, Budget&) {
    const int64_t for_team = f.whole(3);
    if (for_team != -1 && !team_in_play(m, for_team)) return;
    m.announce(f.text(0, MAX_ANNOUNCEMENT_CHARS), f.color(1), f.at(2).as_bool(), int(for_team));
}

void replay_kill(Match& m, const Fields& f, Budget&) {
    if (!team_in_play(m, f.whole(1)) || !team_in_play(m, f.whole(3))) return;
    // A knockout on the host: names and teams only, no fighters of this match behind it.
    m.events.emit(MatchEvents::Died{f.text(0, MAX_NAME_CHARS), int(f.whole(1)), f.text(2, MAX_NAME_CHARS),
                                    int(f.whole(3)), nullptr, nullptr});
}

void replay_shot(Match& m, const Fields& f, Budget& budget) {
    if (budget.shots == 0) return;
    auto shot = std::make_unique<Projectile>();
    if (!shot->setup_cosmetic(f.event)) return;
    --budget.shots;
    m.add_actor(std::move(shot));
}

void replay_body(Match& m, const Fields& f, Budget& budget) {
    const int64_t index = f.whole(0);
    if (budget.bodies == 0 || index < 0 || index >= int64_t(m.units.size())) return;
    Unit* u = m.units[size_t(index)];
    if (u && Corpse::spawn(u, f.vec(1))) --budget.bodies;
}

void replay_shake(Match& m, const Fields& f, Budget&) {
    ResourceField* field = m.level ? m.level->resources : nullptr;
    const int64_t index = f.whole(0);
    if (field && index >= 0 && index < int64_t(field->nodes.size())) field->shake_index(int(index));
}

void replay_flare(Match& m, const Fields& f, Budget&) {
    const int64_t team = f.whole(0);
    if (!m.level || !team_in_play(m, team) || team >= int64_t(m.level->altars.size())) return;
    if (Altar* altar = m.level->altars[size_t(team)]) altar->flare_visual();
}

void replay_catapult(Match& m, const Fields& f, Budget&) {
    const int64_t index = f.whole(0);
    if (!m.level || index < 0 || index >= int64_t(m.level->catapults.size())) return;
    if (Catapult* c = m.level->catapults[size_t(index)]) c->fire_visual();
}

constexpr std::array<TagForm, 10> TAGS = {{
    {"fx", FX_KIND, true, replay_fx},
    {"au", AU, false, replay_sound},
    {"au3", AU3, false, replay_sound_at},
    {"ann", ANN, false, replay_announcement},
    {"kill", KILL, false, replay_kill},
    {"proj", PROJ, false, replay_shot},
    {"corpse", CORPSE, false, replay_body},
    {"shake", INDEX, false, replay_shake},
    {"flare", INDEX, false, replay_flare},
    {"cat", INDEX, false, replay_catapult},
}};

// The room left for shots and bodies next to those still alive under the actor parent.
Budget budget_of(const Match& m) {
    const plat::Node* parent = m.level && m.level->actors ? static_cast<const plat::Node*>(m.level->actors)
                                                          : static_cast<const plat::Node*>(&m);
    size_t shots = 0;
    size_t bodies = 0;
    for (const plat::Node* n : parent->children()) {
        if (n->is_queued_for_deletion()) continue;
        if (const auto* p = dynamic_cast<const Projectile*>(n); p && p->cosmetic) ++shots;
        if (dynamic_cast<const Corpse*>(n)) ++bodies;
    }
    return Budget{MAX_LIVE_SHOTS - std::min(shots, MAX_LIVE_SHOTS), MAX_LIVE_BODIES - std::min(bodies, MAX_LIVE_BODIES)};
}

} // namespace

void Match::replay_events(const plat::Array& list) {
    if (!net_client) return;
    Budget budget = budget_of(*this);
    const size_t count = std::min(list.size(), MAX_EVENTS);
    for (size_t i = 0; i < count; ++i) {
        const Value& item = list[i];
        if (item.type() != Type::ARRAY) continue;
        const Array& event = item.as_array();
        if (event.empty() || event[0].type() != Type::STRING) continue;
        const std::string& tag = event[0].as_string();
        for (const TagForm& form : TAGS) {
            if (tag != form.tag) continue;
            if (matches(event, 1, form.args, form.more)) form.replay(*this, Fields{event, 1}, budget);
            break;
        }
    }
}

void Match::on_tell(const std::string& kind, const plat::Value& arg) {
    (void)arg; // "runes" has none
    if (net_client && kind == "runes") rune_menu_requested.emit();
}
