#pragma once

#include "art/char_model.h"
#include "core/defs.h"
#include "platform/core/weak.h"
#include "platform/math/math.h"
#include "units/combatant.h"
#include "units/controller.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class ClassKit;
class Egg;

// A fighter: the local player, a bot or a remote human. Each tick its controller writes the input block,
// then the fighter steps its status, moves (a floating kinematic body that slides along the world and
// enemy gates and always stands on the terrain), turns, runs its class kit and carries out its one-shot
// requests. Dead fighters keep their place in the match's list and skip their tick until respawned.
class Unit : public Combatant {
public:
    using Vec2 = plat::Vec2;
    using Pose = CharModel::Pose;
    using Cls = Defs::Cls;
    using Carry = Defs::Carry;

    static constexpr float RADIUS = 0.42f;
    static constexpr float BODY_HEIGHT = 1.4f;
    static constexpr float FORD_SPEED = 0.6f;
    static constexpr float STUN_IMMUNITY = 1.2f;
    static constexpr float KNOCK_SCALE = 1.35f;
    static constexpr float DAMAGE_SCALE = 1.15f;
    static constexpr float ACCEL = 40.0f;
    static constexpr float BRAKE = 55.0f;
    static constexpr float SEPARATION = 0.85f;
    static constexpr float SEPARATION_PUSH = 6.0f;
    static constexpr float SLAM_RADIUS = 2.6f;
    static constexpr float SLAM_DAMAGE = 14.0f;
    static constexpr float SLAM_KNOCK = 8.0f;
    static constexpr float GHOST_NEAR = 2.5f;
    static constexpr float RESPAWN_INVULN = 2.0f;
    static constexpr float BLINK_TIME = 2.0f;
    static constexpr float EMOTE_CD = 1.6f;
    static constexpr float BARK_CD = 0.7f;
    static constexpr float SPEED_REF = 5.5f; // horizontal speed that animates as a full run
    // The unit row of a LAN snapshot: its length and the bits of its flags item.
    static constexpr int NET_ROW_SIZE = 15;
    enum NetFlag : int64_t {
        NET_ALIVE = 1,
        NET_UPGRADED = 2,
        NET_FROZEN = 4,
        NET_STUNNED = 8,
        NET_SHIELD = 16,
        NET_WADING = 32,
        NET_BLINKING = 64,
        NET_REVEALED = 128,
        NET_TRANSIT = 256,
        NET_CLOAKED = 512,
        NET_CHICKEN = 1024,
        NET_FLAGS_ALL = 2047,
    };
    // A LAN client's own fighter jumps to the host's position beyond this gap, every other one beyond
    // NET_SNAP_FAR; closer ones are pulled or glide toward it.
    static constexpr float NET_SNAP_OWN = 2.5f;
    static constexpr float NET_SNAP_FAR = 4.0f;

    Unit();
    ~Unit() override;

    // Class and identity.
    Cls cls = Cls::SQUIRE;
    bool upgraded = false;
    std::shared_ptr<ClassKit> kit;
    CharModel* model = nullptr; // a child; lives as long as the fighter
    bool is_player = false;
    std::unique_ptr<Controller> controller;
    uint32_t seed_value = 0;

    // The input block, written by the controller at the start of every tick. Values that do not fit
    // (not finite, too long) are made safe by the tick before use.
    Vec2 move_input{0.0f};
    Vec3 aim_dir{0.0f, 0.0f, 1.0f};
    Vec3 aim_point{0.0f};
    bool primary_held = false;
    bool special_held = false;
    bool interact_pressed = false; // one-shot; cleared by the tick
    bool drop_pressed = false;     // one-shot; cleared by the tick
    bool lock_aim = false;
    // Press edges derived by the tick.
    bool primary_pressed = false;
    bool special_pressed = false;

    // State.
    Vec3 facing{0.0f, 0.0f, 1.0f};
    Carry carry = Carry::NONE;
    Egg* egg = nullptr; // the carried egg; set by the egg, cleared by set_carry
    Vec3 knockback{0.0f};
    Countdown burn_t;
    float burn_dps = 0.0f;
    plat::Weak<Combatant> burn_src;
    Countdown slow_t;
    float slow_mult = 1.0f;
    int chill = 0;
    Countdown chill_t;
    Countdown freeze_t;
    Countdown stun_t;
    Countdown stun_immune_t;
    Countdown revive_cd;
    Countdown cloak_t;
    Countdown thaw_t;
    bool shield_up = false;
    Pose pose = Pose::IDLE;
    float pose_t = 0.0f;
    float pose_dur = 0.3f;
    float pose_amount = 0.0f;
    Countdown chicken_t;
    Countdown dash_t;
    Vec3 dash_vel{0.0f};
    float voice_pitch = 1.0f;
    bool wading = false;
    Countdown respawn_t;
    int spawn_pref = -1; // chosen respawn outpost, -1 = home
    int remote_peer = 0;
    bool human = false;
    Pose shown_pose = Pose::IDLE;
    Countdown transit_t;
    float transit_dur = 1.0f;
    Vec3 transit_from{0.0f};
    Vec3 transit_to{0.0f};
    float transit_arc = 2.0f;
    bool transit_spin = false;
    bool transit_slam = false;
    plat::Weak<Combatant> last_attacker;
    float last_hit_time = -100.0f;

    // Statistics.
    int deaths = 0;
    int captures = 0;
    int shards = 0;
    int gathered = 0;
    int steals = 0;
    int streak = 0;
    float damage_dealt = 0.0f;
    float healing_done = 0.0f;

    // Set-up and class.
    // The first call after creation, before the fighter enters the tree. seed_id is any 32-bit value.
    void setup(int team_id, const std::string& unit_name, bool player, uint32_t seed_id);
    // The figure takes the new class at once only the first time; after that it is dressed by
    // catch_up_figure, in the next frame update or when a death body copies it.
    void set_class(Cls new_cls, bool is_upgraded, bool quiet = true);
    void refresh_upgrade(bool is_upgraded);
    // Puts on the model what the ticks left for later: the current class's figure, gear and flair after a
    // class change, and the turn to the facing of the fighter's last move.
    void catch_up_figure();

    bool can_act() const;
    bool can_attack() const;
    void set_pose(Pose p, float duration);
    float move_speed() const;
    // The mask of what stops a walking fighter: world, water and the gates of every other team.
    uint32_t walk_mask() const;
    float horizontal_speed() const;

    // A scripted hop (ladder climb, catapult launch).
    void start_transit(Vec3 to, float duration, float arc, bool spin, bool slam);
    bool in_transit() const { return transit_t > 0.0f; }

    // Status, damage and death.
    void take_damage(float amount, Combatant* src, Vec3 dir = Vec3(0.0f), float knock = 0.0f,
                     Rune element = Rune::NONE) override;
    float heal(float amount, Combatant* src = nullptr) override;
    void apply_burn(float dps, float duration, Combatant* src);
    void apply_slow(float mult, float duration);
    void apply_chill(Combatant* src = nullptr);
    void freeze(float duration);
    void stun(float duration);
    void thaw(float duration = 4.0f);
    void die(Combatant* killer);
    void respawn(Vec3 pos, bool keep_class = false);
    void lunge(Vec3 offset, float duration);
    void bark(const std::string& sound, bool force = false);
    void set_carry(Carry kind);
    bool helping_egg() const;
    void polymorph(float duration);
    void emote(int kind);

    // LAN: the host writes the fighter's row into every snapshot; a client applies it (a row with any
    // item of the wrong kind, not finite or out of range changes nothing) and between rows runs only
    // _net_client_step.
    plat::Array net_state() const;
    void net_apply(const plat::Array& row);
    Vec3 net_pos() const { return _net_pos; }

    bool is_ghost_hidden() const { return _ghost_hidden; }
    float blink_t() const { return _blink_t; }

    void on_tick(double delta) override;
    // The figure follows the fighter in the frame update, and only where there is a window to show it.
    void on_frame(double delta) override;

private:
    // What the figure shows, worked out each tick (the arguments of CharModel::animate).
    struct FigureDrive {
        float speed01 = 0.0f;
        Pose pose = Pose::IDLE;
        float anim = 0.0f;
        bool frozen = false;
        float amount = 0.0f;
        float dur = 0.3f;
    };

    void _tick_status(float delta);
    void _apply_damage(float amount, Combatant* src, Vec3 dir, float knock, bool quiet);
    void _unchicken(bool quiet = false);
    void _sanitize_input();
    void _move(float delta, Vec3 dir);
    void _face(float delta, Vec3 dir);
    void _requests();
    void _show_pose(float delta);
    void _transit_step(float delta);
    void _land();
    void _update_ghost();
    void _update_wading(float delta);
    void _update_blink(float delta);
    void _net_client_step(float delta);
    void _net_predict(float delta);
    void _net_follow(float delta);
    Vec3 _separation() const;
    // The figure turns to this facing when it is next caught up: nobody sees it between frames.
    void _turn_figure_later(Vec3 to);
    // The yaw the figure shows, counting a turn still waiting.
    float _figure_yaw() const;
    // The yaw for a facing; worked out again only when the facing changed.
    float _yaw_of(Vec3 f);

    bool _prim_prev = false;
    bool _spec_prev = false;
    Countdown _burn_tick;
    bool _ghost_hidden = false;
    Countdown _emote_cd;
    float _bark_t = 0.0f;
    Countdown _blink_t;
    float _splash_t = 0.0f;
    // exp of the last argument it was given: the tick length, and so the per-tick decay, rarely changes.
    class CachedExp {
    public:
        float operator()(float x) {
            if (!(x == _x)) {
                _x = x;
                _y = std::exp(x);
            }
            return _y;
        }

    private:
        float _x = 0.0f;
        float _y = 1.0f;
    };
    CachedExp _knock_decay;
    CachedExp _turn_ease;
    Vec3 _yaw_facing{0.0f}; // the facing _yaw was worked out for, once _yaw_known
    float _yaw = 0.0f;
    bool _yaw_known = false;
    Vec3 _figure_facing{0.0f, 0.0f, 1.0f}; // where the figure turns to while _figure_turn_waits
    bool _figure_turn_waits = false;
    Vec3 _last_aim{0.0f, 0.0f, 1.0f}; // the last sound aim direction
    Vec3 _vel{0.0f}; // the walking velocity carried from tick to tick (no knockback, push or sliding)
    std::optional<FigureDrive> _figure_drive; // none before the first tick
    bool _figure_stale = false; // the model still shows an earlier class
    // LAN client: the last row's position, yaw, speed value and in-a-hop flag.
    Vec3 _net_pos{0.0f};
    float _net_yaw = 0.0f;
    float _net_speed = 0.0f;
    bool _net_transit = false;
};
