/*
 * Finds or creates a motion node under a control and runs its scale and opacity tweens. A request
 * made inside a tree becomes a tween at once; one made outside is parked in its channel until
 * on_enter_tree starts it, and a later request replaces it. The two channels share no state, so a
 * fade and a scaling can overlap.
 */
#include "ui/widget_motion.h"

#include "platform/core/scene_tree.h"
#include "platform/ui/control.h"

using plat::Control;
using plat::Tween;
using plat::Vec2;

WidgetMotion& WidgetMotion::of(Control& control) {
    // A node already queued for deletion is passed over, since an animation started on it would
    // vanish with it.
    for (plat::Node* n : control.children())
        if (auto* m = dynamic_cast<WidgetMotion*>(n); m && !m->is_queued_for_deletion()) return *m;
    return *control.add_child(std::make_unique<WidgetMotion>());
}

Control& WidgetMotion::_control() const {
    return *static_cast<Control*>(parent());
}

void WidgetMotion::scale_to(Vec2 target, double duration, double delay, Tween::Trans trans) {
    Request r{target, duration, delay, trans};
    if (_scale.tween) _scale.tween->kill();
    // Dropping the tween makes is_scaling() false while a parked request waits for a tree.
    _scale.tween.reset();
    if (tree())
        _start_scale(r);
    else
        _scale.pending = r;
}

void WidgetMotion::fade_to(float target, double duration, double delay) {
    // The opacity travels in a Vec2 so both channels can share Request; _start_fade reads only x.
    Request r{Vec2(target), duration, delay, Tween::Trans::LINEAR};
    if (_fade.tween) _fade.tween->kill();
    _fade.tween.reset();
    if (tree())
        _start_fade(r);
    else
        _fade.pending = r;
}

void WidgetMotion::on_enter_tree() {
    // The request moves into a temporary first: _start_scale clears pending while it still reads
    // r, so passing the slot itself would leave r dangling.
    if (_scale.pending) _start_scale(*std::exchange(_scale.pending, std::nullopt));
    if (_fade.pending) _start_fade(*std::exchange(_fade.pending, std::nullopt));
}

void WidgetMotion::_start_scale(const Request& r) {
    _scale.pending.reset();
    Control* c = &_control();
    auto tween = tree()->create_tween(this);
    if (r.delay > 0.0) tween->tween_interval(r.delay);
    // The pivot is computed when the delay ends, from the size the control has then: 200 by 40
    // gives (100, 20).
    tween->tween_callback([c] { c->set_pivot_offset(c->size() * 0.5f); });
    tween->tween_property<Vec2>([c] { return c->scale(); }, [c](const Vec2& s) { c->set_scale(s); }, r.target,
                                r.duration)
        .set_trans(r.trans)
        .set_ease(Tween::Ease::OUT);
    _scale.tween = std::move(tween);
}

void WidgetMotion::_start_fade(const Request& r) {
    _fade.pending.reset();
    Control* c = &_control();
    auto tween = tree()->create_tween(this);
    if (r.delay > 0.0) tween->tween_interval(r.delay);
    tween->tween_property<float>([c] { return c->modulate().a; },
                                 [c](const float& a) {
                                     // The colour is read afresh at each step and only its alpha
                                     // replaced, so a tint set during the fade survives.
                                     plat::Color m = c->modulate();
                                     m.a = a;
                                     c->set_modulate(m);
                                 },
                                 r.target.x, r.duration);
    _fade.tween = std::move(tween);
}
