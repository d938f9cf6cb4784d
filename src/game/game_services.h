#pragma once

#include "core/defs.h"
#include "core/match_config.h"
#include "platform/core/value.h"
#include "platform/math/math.h"

#include <memory>
#include <optional>

class MapData;
class NetMatchLink;

namespace plat {
class Input;
}
#include <string>

// What the match and everything in it ask of the process-wide services (sound, effects, options, profile,
// LAN session, screen routing, device). The start-up code installs one that forwards to the real
// services; tests install a recording one. With none installed every call does nothing and every query
// gives the offline default. Constructing one installs it; destroying it brings back the one before, so
// instances must be destroyed in the reverse order of creation.
class GameServices {
public:
    GameServices();
    virtual ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    // The installed instance, or a do-nothing default.
    static GameServices& get();

    using Vec3 = plat::Vec3;
    using Color = plat::Color;

    // Sound.
    virtual void play(const std::string& name, float db = 0.0f, float pitch_var = 0.0f) {
        (void)name, (void)db, (void)pitch_var;
    }
    virtual void play_at(const std::string& name, Vec3 pos, float db = 0.0f, float pitch_var = 0.08f,
                         float pitch = 1.0f) {
        (void)name, (void)pos, (void)db, (void)pitch_var, (void)pitch;
    }
    virtual void play_music(const std::string& track, float fade = 1.2f) { (void)track, (void)fade; }
    virtual void stop_music(float fade = 1.0f) { (void)fade; }
    virtual void set_world_muted(bool muted) { (void)muted; }
    // Lowers the music for the duration, then brings it back.
    virtual void duck_music(float duration) { (void)duration; }

    // Effects.
    virtual void fx_burst(Vec3 pos, Color color, int amount = 8, float speed = 4.0f, Vec3 dir = Vec3(0.0f)) {
        (void)pos, (void)color, (void)amount, (void)speed, (void)dir;
    }
    virtual void fx_puff(Vec3 pos, Color color = Color{0.85f, 0.8f, 0.7f, 0.7f}) { (void)pos, (void)color; }
    virtual void fx_splat(Vec3 pos, float size = 1.0f) { (void)pos, (void)size; }
    virtual void fx_splash(Vec3 pos) { (void)pos; }
    virtual void fx_fire(Vec3 pos) { (void)pos; }
    virtual void fx_frost(Vec3 pos) { (void)pos; }
    virtual void fx_heal(Vec3 pos, Color color = Color{0.6f, 1.0f, 0.55f, 1.0f}) { (void)pos, (void)color; }
    virtual void fx_magic(Vec3 pos, Color color) { (void)pos, (void)color; }
    virtual void fx_confetti(Vec3 pos) { (void)pos; }
    virtual void fx_hit(Vec3 pos, Color team_color, Vec3 dir = Vec3(0.0f)) {
        (void)pos, (void)team_color, (void)dir;
    }
    virtual void fx_explosion(Vec3 pos, float radius) { (void)pos, (void)radius; }
    virtual void fx_ring(Vec3 pos, float radius, Color color, float duration = 0.45f) {
        (void)pos, (void)radius, (void)color, (void)duration;
    }
    virtual void fx_text(Vec3 pos, const std::string& message, Color color = Color{1.0f, 1.0f, 1.0f, 1.0f},
                         float size = 1.0f) {
        (void)pos, (void)message, (void)color, (void)size;
    }
    virtual void fx_clear() {}
    // The map the effects' ground marks lie on, held only as long as its match keeps it.
    virtual void fx_set_ground(const std::shared_ptr<const MapData>& map) { (void)map; }

    // Options.
    virtual void buzz(int msec) { (void)msec; }
    virtual bool damage_numbers() const { return true; }
    virtual bool is_light() const { return false; }
    virtual bool shadows() const { return true; }
    // The match camera's distance factor and the strength of its shake (1.0 each by default).
    virtual float camera_zoom() const { return 1.0f; }
    virtual float screen_shake() const { return 1.0f; }
    virtual std::string player_name() const { return {}; }
    // The picture quality: 0 low, 1 medium, 2 high.
    virtual int quality() const { return 2; }
    // A stored option by its key in the options file; an empty value without stored options.
    virtual plat::Value option(const std::string& key) const {
        (void)key;
        return {};
    }
    // Changes a stored option: it takes effect and is written at once.
    virtual void set_option(const std::string& key, const plat::Value& value) { (void)key, (void)value; }

    // Profile.
    virtual void unlock(const std::string& achievement) { (void)achievement; }
    virtual void note_class(Defs::Cls cls) { (void)cls; }
    virtual int skin() const { return 0; }
    // The record of a finished match ("outcome", "difficulty", the player's counts, "playtime").
    virtual void record_match(const plat::Dict& record) { (void)record; }
    // Keeps the better of the stored and the new stars of a won campaign chapter, opens the next one.
    virtual void complete_chapter(int chapter, int stars) { (void)chapter, (void)stars; }
    virtual int chapter_stars(int chapter) const {
        (void)chapter;
        return 0;
    }
    virtual void add_stat(const std::string& key, double amount) { (void)key, (void)amount; }

    // LAN session.
    virtual bool net_in_match() const { return false; }
    virtual bool net_is_host() const { return false; }
    virtual bool net_is_client() const { return false; }
    virtual int net_my_id() const { return 1; }
    virtual void net_capture(const plat::Array& event) { (void)event; }
    // While set, sounds and effects made here are not captured for LAN clients; returns what it was.
    virtual bool net_set_local_fx(bool on) {
        (void)on;
        return false;
    }
    // On a LAN client: an action for the host (kind and argument, sent reliably); nothing elsewhere.
    virtual void net_send_action(const std::string& kind, const plat::Value& arg) { (void)kind, (void)arg; }
    // On the LAN host: a tell (kind and argument, sent reliably) to that one client; nothing elsewhere.
    virtual void net_tell(int peer, const std::string& kind, const plat::Value& arg) {
        (void)peer, (void)kind, (void)arg;
    }
    // The LAN roster: rows [team, name, seed, peer id (0 for a bot)], the same on every peer.
    virtual plat::Array net_roster() const { return {}; }
    // On the LAN host: a snapshot for every client (the session compresses and sends it, then the events
    // queued since the last one).
    virtual void net_send_snapshot(const plat::Array& snapshot) { (void)snapshot; }
    // On a LAN client: the player's input array for the host.
    virtual void net_send_input(const plat::Array& input) { (void)input; }
    // Drops the presentation events queued so far.
    virtual void net_clear_events() {}
    // The running LAN match registers what the session hands it; `net_unset_match` takes it away again
    // only while it is still the registered one.
    virtual void net_set_match(NetMatchLink* link) { (void)link; }
    virtual void net_unset_match(NetMatchLink* link) { (void)link; }

    // Screen routing: the configuration handed over for the next match (forgotten once taken).
    virtual std::optional<MatchConfig> take_config() { return std::nullopt; }

    // Device: no display (tests, servers), so nothing is shown and no hitstop slows the game.
    virtual bool headless() const { return true; }
    // The input the local player's controller reads; none without devices (tests), and then the player's
    // fighter gets no controller.
    virtual plat::Input* input() const { return nullptr; }

private:
    struct Fallback {};
    explicit GameServices(Fallback) {}

    bool _installed = false;
    GameServices* _previous = nullptr;
    static inline GameServices* _current = nullptr;
};
