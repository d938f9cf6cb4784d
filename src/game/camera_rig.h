#pragma once

#include "platform/core/weak.h"
#include "platform/input/input_event.h"
#include "platform/math/math.h"
#include "platform/scene/camera_3d.h"
#include "platform/scene/node_3d.h"

class Match;

// The camera of a match: a perspective camera at a fixed tilted offset above a ground point, `focus`,
// which glides after the local player with a little look-ahead, heads for the respawn point shortly
// before the player respawns, stays inside the map and shakes with decaying trauma. In the title
// screen's demo match it wanders slowly between what is worth watching: the carrier of a stolen egg, a
// dragon whelp, or any fighter still standing. It also converts between screen
// (UI space) and world for the player's mouse aim and the interface's markers. Its steps use the frame's
// scaled delta, so a hitstop slows its glide and its shake with the rest of the match.
class CameraRig : public plat::Node3D {
public:
    using Vec2 = plat::Vec2;
    using Vec3 = plat::Vec3;

    static constexpr float OFFSET_UP = 13.5f;   // camera height above the focus at zoom 1
    static constexpr float OFFSET_BACK = 10.6f; // toward +z
    static constexpr float FOV = 40.0f;
    static constexpr float NEAR = 0.5f;
    static constexpr float FAR = 120.0f;
    static constexpr float ZOOM_MIN = 0.7f;
    static constexpr float ZOOM_MAX = 1.4f;
    static constexpr float ZOOM_STEP = 0.08f;
    static constexpr float FOLLOW_RATE = 6.0f;
    static constexpr float DEMO_RATE = 2.0f;
    static constexpr float LOOK_AHEAD = 0.25f;
    static constexpr float ATTACK_LEAD = 1.2f;
    static constexpr float RESPAWN_LEAD = 1.2f; // seconds before a respawn that the camera heads there
    static constexpr float TRAUMA_DECAY = 1.8f;
    static constexpr float SHAKE_METRES = 0.6f;
    static constexpr float NOISE_SPEED = 30.0f;
    static constexpr float DEMO_HOLD = 7.0f;
    static constexpr float DEMO_SWING = 0.35f;
    static constexpr float DEMO_SWING_SECONDS = 9.0f; // the swing's wave: sin(t / this)
    static constexpr float DEMO_SCALE = 1.1f;
    // The focus keeps this far from the map's west and east edges, its north and its south edge.
    static constexpr float EDGE_X = 10.0f;
    static constexpr float EDGE_NORTH = 4.0f;
    static constexpr float EDGE_SOUTH = 8.0f;

    static Vec3 offset() { return Vec3(0.0f, OFFSET_UP, OFFSET_BACK); }

    CameraRig() : plat::Node3D("CameraRig") {}

    plat::Camera3D* cam = nullptr; // a child, made by setup
    Vec3 focus{0.0f};
    float zoom = 1.0f;

    // Keeps the match (it must outlive the rig, which is its child), makes the camera current, takes the
    // zoom option and looks at the player's fighter, or at the middle of the map when there is none.
    void setup(Match* match_node);
    // Adds shake, scaled by the shake option, limited to 0..1.
    void add_trauma(float amount);
    float trauma() const { return _trauma; }

    // Zoom from an input event that the interface did not consume: the mouse wheel in steps, a pinch by
    // its factor. True when the event was taken. Nothing while the match is paused.
    bool handle_input(const plat::InputEvent& event);

    // Where the camera ray through a screen point meets the horizontal plane at plane_y; `focus` when the
    // ray runs nearly level.
    Vec3 screen_to_ground(Vec2 screen_pos, float plane_y = 0.0f) const;
    Vec2 world_to_screen(Vec3 p) const;
    // True unless p lies behind the camera; the screen's edges are not tested.
    bool is_visible_point(Vec3 p) const;

    plat::Node3D* demo_target() const { return _demo_target.get(); }

    void on_frame(double delta) override;

private:
    Vec3 _goal(float delta);
    Vec3 _demo_goal(float delta);
    void _pick_demo_target();
    void _place(float delta);
    float _shake_option() const;

    Match* _match = nullptr;
    float _trauma = 0.0f;
    plat::Weak<plat::Node3D> _demo_target;
    float _demo_t = 0.0f;
    double _noise_t = 0.0; // double, so hours of frames keep the wave smooth
    double _demo_clock = 0.0; // seconds of frames seen, so the demo's swing is the same on every run
};
