#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/node.h"
#include "platform/math/math.h"

namespace plat {

// Animates values through getters and setters in steps: the tweeners of one step run side by side, steps
// run one after another. A property tweener reads its start value when its motion starts (after its
// delay), so tweens that overlap on one property hand over smoothly; of two running together the one
// created later wins. A tween bound to a node dies with it. Step it by hand with step(), or let the
// scene tree do it each frame.
class Tween {
public:
    enum class Trans { LINEAR, SINE, QUAD, CUBIC, QUART, EXPO, BACK, ELASTIC, BOUNCE };
    enum class Ease { IN, OUT, IN_OUT };

    // The eased fraction for t in [0, 1]; 0 and 1 map to themselves.
    static double interpolate(double t, Trans trans, Ease ease);

    // One timed part of a step.
    class Tweener {
    public:
        virtual ~Tweener() = default;
        Tweener& delay(double seconds) {
            _delay = seconds > 0.0 ? seconds : 0.0;
            return *this;
        }
        double total_time() const { return _delay + _duration; }

    protected:
        friend class Tween;
        // Resets for a new run of its step.
        virtual void start() {
            _elapsed = 0.0;
            _done = false;
        }
        // Advances by dt; returns false once done, with the time past its end in *left.
        virtual bool advance(double dt, double* left) = 0;

        double _delay = 0.0;
        double _duration = 0.0;
        double _elapsed = 0.0;
        bool _done = false;
    };

    template <class T> class PropertyTweener : public Tweener {
    public:
        PropertyTweener(std::function<T()> getter, std::function<void(const T&)> setter, T final_value,
                        double duration, Trans trans, Ease ease)
            : _getter(std::move(getter)), _setter(std::move(setter)), _final(final_value), _trans(trans),
              _ease(ease) {
            _duration = duration > 0.0 ? duration : 0.0;
        }
        PropertyTweener& delay(double seconds) {
            Tweener::delay(seconds);
            return *this;
        }
        // Starts from this value instead of the property's current one.
        PropertyTweener& from(T value) {
            _from = value;
            _has_from = true;
            return *this;
        }
        PropertyTweener& set_trans(Trans trans) {
            _trans = trans;
            return *this;
        }
        PropertyTweener& set_ease(Ease ease) {
            _ease = ease;
            return *this;
        }

    private:
        void start() override {
            Tweener::start();
            _began = false;
        }
        bool advance(double dt, double* left) override {
            _elapsed += dt;
            if (_elapsed < _delay) return true;
            if (!_began) {
                _began = true;
                _start = _has_from ? _from : _getter();
            }
            double t = _elapsed - _delay;
            if (t >= _duration) {
                _done = true;
                *left = t - _duration;
                _setter(_final);
                return false;
            }
            _setter(mix(_start, _final, interpolate(t / _duration, _trans, _ease)));
            return true;
        }

        std::function<T()> _getter;
        std::function<void(const T&)> _setter;
        T _final;
        T _start{};
        T _from{};
        bool _has_from = false;
        bool _began = false;
        Trans _trans;
        Ease _ease;
    };

    // With a bound node the tween dies when the node is freed or queued, and INHERIT follows its pause.
    explicit Tween(Node* bound = nullptr);
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    template <class T>
    PropertyTweener<T>& tween_property(std::type_identity_t<std::function<T()>> getter,
                                       std::type_identity_t<std::function<void(const T&)>> setter,
                                       T final_value, double duration) {
        auto tweener = std::make_unique<PropertyTweener<T>>(std::move(getter), std::move(setter), final_value,
                                                            duration, _trans, _ease);
        auto& ref = *tweener;
        _append(std::move(tweener));
        return ref;
    }
    // A wait of its own step (or beside others in a parallel step).
    Tweener& tween_interval(double seconds);
    Tweener& tween_callback(std::function<void()> fn);

    // The next tweener joins the step of the one before.
    Tween& parallel();
    // Every next tweener joins the current step, until chain().
    Tween& set_parallel(bool parallel = true);
    // The next tweener starts a new step even under set_parallel.
    Tween& chain();
    // Runs the steps this many times; 0 loops forever. A loop that takes no time runs once per step().
    Tween& set_loops(int loops = 0);
    // The transition and easing of tweeners added after this call (LINEAR and IN_OUT at first).
    Tween& set_trans(Trans trans);
    Tween& set_ease(Ease ease);
    // INHERIT follows the bound node, or the pause when unbound; ALWAYS runs while paused.
    Tween& set_process_mode(Node::ProcessMode mode);

    // Advances by dt seconds whatever the pause; returns whether it still runs afterwards.
    bool step(double dt);
    // As step, when the process mode lets it run now; this is what the scene tree calls.
    bool advance(double dt, bool paused);
    void kill() { _valid = false; }
    // False once finished or killed, or once the bound node is gone.
    bool is_valid() const { return _valid && (!_has_bound || _bound.live()); }
    int loops_done() const { return _loops_done; }

private:
    template <class T> static T mix(const T& a, const T& b, double w) {
        if constexpr (std::is_same_v<T, Color>)
            return a.lerp(b, static_cast<float>(w));
        else if constexpr (std::is_floating_point_v<T>)
            return a + (b - a) * static_cast<T>(w);
        else
            return a + (b - a) * static_cast<float>(w);
    }

    void _append(std::unique_ptr<Tweener> tweener);
    bool _alive();
    double _loop_length() const;

    std::vector<std::vector<std::unique_ptr<Tweener>>> _steps;
    NodeRef _bound;
    bool _has_bound;
    Node::ProcessMode _mode = Node::ProcessMode::INHERIT;
    Trans _trans = Trans::LINEAR;
    Ease _ease = Ease::IN_OUT;
    bool _parallel_all = false;
    bool _parallel_next = false;
    bool _chain_next = false;
    int _loops = 1;
    int _loops_done = 0;
    size_t _current = 0;
    bool _step_started = false;
    bool _valid = true;
};

} // namespace plat
