#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/signal.h"
#include "platform/core/weak.h"
#include "platform/scene/animation_library.h"

namespace plat {

class Skeleton3D;

// Plays clips from a (usually shared) library on one skeleton: by default the first Skeleton3D below
// the player's parent. Each pose writes only the bones the playing clips' tracks name, so several
// players can drive disjoint bone sets of one skeleton; bones no clip names keep their pose.
//
// A new clip cross-fades from whatever played before over its blend time. Clips advance by delta times
// their own speed times `speed_scale`; blends advance by delta alone, so a clip played at speed 0 still
// finishes its blend. An inactive player neither advances nor poses: the skeleton keeps its last pose.
class AnimationPlayer : public Node {
public:
    // When the player advances by itself: in the frame update, in the fixed tick, or only by advance().
    enum class Process { FRAME, TICK, MANUAL };

    static constexpr float MAX_SPEED_SCALE = 36.0f;

    AnimationPlayer() : Node("AnimationPlayer") {}
    explicit AnimationPlayer(std::string name) : Node(std::move(name)) {}

    const std::shared_ptr<const AnimationLibrary>& library() const { return _library; }
    void set_library(std::shared_ptr<const AnimationLibrary> library) { _library = std::move(library); }
    bool has_animation(std::string_view name) const { return _library && _library->has_animation(name); }

    // The skeleton to pose; null returns to the first Skeleton3D below the parent.
    void set_skeleton(Skeleton3D* skeleton) { _explicit_skeleton = skeleton; }
    // The skeleton given to set_skeleton (while it lives), else null.
    Skeleton3D* chosen_skeleton() const { return _explicit_skeleton.get(); }
    // The skeleton posed now, or null.
    Skeleton3D* skeleton() const;

    Process process() const { return _process; }
    void set_process(Process process) { _process = process; }
    bool is_active() const { return _active; }
    void set_active(bool active) { _active = active; }

    // Blend time used when play() is given a negative one.
    float default_blend_time() const { return _default_blend; }
    void set_default_blend_time(float seconds) { _default_blend = seconds > 0.0f ? seconds : 0.0f; }
    float speed_scale() const { return _speed_scale; }
    // Clamped to 0 to MAX_SPEED_SCALE.
    void set_speed_scale(float scale);

    // Starts a clip from its beginning, cross-fading over `blend` seconds. When that clip is already
    // playing it only takes the new speed, unless `restart`, which starts it again (the old run fades
    // out). A negative (or not finite) speed reads as 0, and so does such a blend. False (nothing
    // changes) when the library lacks the clip.
    bool play(std::string_view name, float blend = -1.0f, float speed = 1.0f, bool restart = false);
    // Stops; the skeleton keeps its pose.
    void stop();
    bool is_playing() const { return _playing; }
    // The clip started last (kept after it finished), or "" before any play and after stop().
    const std::string& current_animation() const;
    float current_animation_length() const;
    float current_animation_position() const;
    // The current clip's own speed (as given to play).
    float playing_speed() const;
    // Moves the current clip to `time` (wrapped for loops, clamped otherwise); with `update_now` the
    // skeleton is posed at once (when active).
    void seek(float time, bool update_now = false);
    // Advances clips and blends by delta seconds and poses the skeleton (when active).
    void advance(double delta);

    // Takes over another player's library, settings and playback (clips, times, blends in progress);
    // not its skeleton choice or its signal's connections.
    void copy_state_from(const AnimationPlayer& other);

    // Emitted with the clip's name when a clip that does not loop reaches its end.
    Signal<const std::string&> animation_finished;

    void on_frame(double delta) override;
    void on_tick(double delta) override;

private:
    // One clip run: the current one is last; earlier ones are fading out under the later ones.
    struct Run {
        std::string name;
        std::shared_ptr<const Animation> animation;
        double position = 0.0;
        float speed = 1.0f;
        float blend_time = 0.0f;
        float blend_elapsed = 0.0f;
        // Per track, the bone index in the skeleton it was resolved for (-1 when missing).
        std::vector<int> bones;
        uint64_t resolved_id = 0;
        uint64_t resolved_version = 0;

        float weight() const { return blend_time > 0.0f ? std::min(1.0f, blend_elapsed / blend_time) : 1.0f; }
    };

    void _pose();
    void _resolve(Run& run, const Skeleton3D& skeleton);
    static void _move(Run& run, double by);

    std::shared_ptr<const AnimationLibrary> _library;
    Weak<Skeleton3D> _explicit_skeleton;
    mutable Weak<Skeleton3D> _found_skeleton;
    std::vector<Run> _runs;
    Process _process = Process::FRAME;
    bool _active = true;
    bool _playing = false;
    float _default_blend = 0.0f;
    float _speed_scale = 1.0f;
    // Scratch for one pose: per bone and channel (position, rotation, scale) the blended value.
    std::vector<Vec3> _vec_values;
    std::vector<Quat> _rot_values;
    std::vector<char> _written;
    std::vector<int> _written_list;
};

} // namespace plat
