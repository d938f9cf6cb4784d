#pragma once

#include <memory>
#include <optional>

#include "platform/core/node.h"
#include "platform/core/tween.h"
#include "platform/math/math.h"

namespace plat {
class Control;
}

// The animated scale and opacity of one control, kept in a node under it. Each channel runs one
// animation at a time: a new one takes over from the current value and the one it replaces stops, so
// a hover during an entrance never leaves two animations fighting over the scale. An animation asked for
// before the control is in a tree starts when it enters one.
class WidgetMotion : public plat::Node {
public:
    WidgetMotion() : plat::Node("WidgetMotion") {}

    // The control's motion node, made on first use.
    static WidgetMotion& of(plat::Control& control);

    // After `delay`, moves the pivot to the control's centre and animates the scale to `target`.
    void scale_to(plat::Vec2 target, double duration, double delay = 0.0,
                  plat::Tween::Trans trans = plat::Tween::Trans::BACK);
    // After `delay`, animates the opacity (the alpha of the modulate colour) to `target`, linearly.
    void fade_to(float target, double duration, double delay = 0.0);

    // The scale the control rests at now: grown while hovered or focused, else 1. An entrance ends there.
    float rest_scale() const { return _rest_scale; }
    void set_rest_scale(float s) { _rest_scale = s; }

    bool is_scaling() const { return _scale.tween && _scale.tween->is_valid(); }
    bool is_fading() const { return _fade.tween && _fade.tween->is_valid(); }

protected:
    void on_enter_tree() override;

private:
    struct Request {
        plat::Vec2 target{1.0f};
        double duration = 0.0;
        double delay = 0.0;
        plat::Tween::Trans trans = plat::Tween::Trans::LINEAR;
    };
    struct Channel {
        std::shared_ptr<plat::Tween> tween;
        std::optional<Request> pending;
    };

    plat::Control& _control() const;
    void _start_scale(const Request& r);
    void _start_fade(const Request& r);

    Channel _scale;
    Channel _fade;
    float _rest_scale = 1.0f;
};
