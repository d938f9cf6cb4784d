/*
 * Declares the adapter that stands between game code and the running services, so that code
 * holding a GameServices reference never touches a service directly. Its only state is the two
 * values given at construction; everything else is fetched from the service at the time of the
 * call. One bridge can therefore be built before the services and outlast them.
 */
#pragma once

#include "game/game_services.h"

// The game's services as the match sees them: each call goes to the running service (Audio, Fx,
// Settings, Profile, Net) and does nothing while that service does not exist. The start-up code installs
// one for the whole run, telling it whether there is a display and which input the player reads.
class ServiceBridge : public GameServices {
public:
    // Neither value can be changed after construction. The input defaults to null, so code that
    // calls input() has to allow for a null result.
    explicit ServiceBridge(bool headless, plat::Input* input = nullptr)
        : _headless(headless), _input(input) {}

    // These overrides declare no default arguments, and C++ takes defaults from the static type of
    // the call. A short call such as play("whistle") works through a GameServices reference but
    // not through a ServiceBridge one.
    void play(const std::string& name, float db, float pitch_var) override;
    void play_at(const std::string& name, Vec3 pos, float db, float pitch_var, float pitch) override;
    void play_music(const std::string& track, float fade) override;
    void stop_music(float fade) override;
    void set_world_muted(bool muted) override;
    void duck_music(float duration) override;

    void fx_burst(Vec3 pos, Color color, int amount, float speed, Vec3 dir) override;
    void fx_puff(Vec3 pos, Color color) override;
    void fx_splat(Vec3 pos, float size) override;
    void fx_splash(Vec3 pos) override;
    void fx_fire(Vec3 pos) override;
    void fx_frost(Vec3 pos) override;
    void fx_heal(Vec3 pos, Color color) override;
    void fx_magic(Vec3 pos, Color color) override;
    void fx_confetti(Vec3 pos) override;
    void fx_hit(Vec3 pos, Color team_color, Vec3 dir) override;
    void fx_explosion(Vec3 pos, float radius) override;
    void fx_ring(Vec3 pos, float radius, Color color, float duration) override;
    void fx_text(Vec3 pos, const std::string& message, Color color, float size) override;
    void fx_clear() override;
    void fx_set_ground(const std::shared_ptr<const MapData>& map) override;

    void buzz(int msec) override;
    bool damage_numbers() const override;
    bool is_light() const override;
    bool shadows() const override;
    float camera_zoom() const override;
    float screen_shake() const override;
    std::string player_name() const override;
    int quality() const override;
    plat::Value option(const std::string& key) const override;
    void set_option(const std::string& key, const plat::Value& value) override;

    void unlock(const std::string& achievement) override;
    void note_class(Defs::Cls cls) override;
    int skin() const override;
    void record_match(const plat::Dict& record) override;
    void complete_chapter(int chapter, int stars) override;
    int chapter_stars(int chapter) const override;
    void add_stat(const std::string& key, double amount) override;

    bool net_in_match() const override;
    bool net_is_host() const override;
    bool net_is_client() const override;
    int net_my_id() const override;
    void net_capture(const plat::Array& event) override;
    // Returns the previous setting, which the caller should hand back when it is done.
    bool net_set_local_fx(bool on) override;
    void net_send_action(const std::string& kind, const plat::Value& arg) override;
    void net_tell(int peer, const std::string& kind, const plat::Value& arg) override;
    plat::Array net_roster() const override;
    void net_send_snapshot(const plat::Array& snapshot) override;
    void net_send_input(const plat::Array& input) override;
    void net_clear_events() override;
    // Pair this with net_unset_match() using the same pointer; a different pointer leaves the
    // registered link in place.
    void net_set_match(NetMatchLink* link) override;
    void net_unset_match(NetMatchLink* link) override;

    std::optional<MatchConfig> take_config() override;

    // This and input() answer from the constructor's values, so they work with no service running.
    bool headless() const override { return _headless; }
    plat::Input* input() const override { return _input; }

private:
    bool _headless;
    // Borrowed, not owned: the bridge never frees it, so the input must outlive every use made
    // through input().
    plat::Input* _input;
};
