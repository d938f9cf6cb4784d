/*
 * Darkens the edges of the control with gradient bands and drifts glowing embers over them.
 * Entering the tree fills _embers once; each frame ages and moves them and replaces a burnt-out
 * one in its own slot, so their number stays fixed. Drawing only reads that state.
 */
#include "ui/shade_rect.h"

#include <algorithm>
#include <cmath>

ShadeRect::ShadeRect() : plat::Control("ShadeRect") {
    _rng.randomize();
}

void ShadeRect::on_enter_tree() {
    plat::Control::on_enter_tree();
    if (!_embers.empty()) return;
    for (int i = 0; i < EMBERS; ++i) _embers.push_back(_make(true));
}

ShadeRect::Ember ShadeRect::_make(bool anywhere) {
    // Smaller sizes count as at least 1280 by 720, so the embers are spread out even if the
    // control has no size yet.
    const float w = std::max(size().x, 1280.0f), h = std::max(size().y, 720.0f);
    Ember e;
    e.life = _rng.randf_range(5.0f, 10.0f);
    e.pos.x = _rng.randf_range(0.0f, w);
    e.pos.y = anywhere ? _rng.randf_range(0.3f * h, h) : h + 10.0f;
    e.vel = plat::Vec2(_rng.randf_range(-10.0f, 10.0f), -_rng.randf_range(22.0f, 55.0f));
    // Random starting ages keep the first embers from fading in and out together.
    e.age = anywhere ? _rng.randf_range(0.0f, e.life) : 0.0f;
    e.size = _rng.randf_range(1.4f, 3.2f);
    return e;
}

void ShadeRect::on_frame(double delta) {
    const float d = float(delta);
    for (size_t i = 0; i < _embers.size(); ++i) {
        Ember& e = _embers[i];
        e.age += d;
        if (e.age >= e.life) {
            e = _make(false);
            continue;
        }
        // The index shifts the phase, so neighbours sway differently.
        e.vel.x += std::sin(1.7f * e.age + float(i)) * 6.0f * d;
        e.pos += e.vel * d;
    }
    queue_redraw();
}

void ShadeRect::on_draw() {
    const float w = size().x, h = size().y;
    const plat::Color dark{0.098f, 0.063f, 0.038f, 0.85f};
    // Same colour with zero alpha, so the gradient changes only in opacity.
    const plat::Color clear{dark.r, dark.g, dark.b, 0.0f};
    auto band = [this](plat::Vec2 a, plat::Vec2 b, plat::Color from, plat::Color to, bool vertical) {
        // a and b are opposite corners; the shade runs from `from` at a's side to `to` at b's side.
        const plat::Vec2 pts[4] = {a, plat::Vec2(b.x, a.y), b, plat::Vec2(a.x, b.y)};
        const plat::Color cols[4] = {from, vertical ? from : to, to, vertical ? to : from};
        draw_polygon(pts, cols);
    };
    band(plat::Vec2(0.0f, 0.0f), plat::Vec2(w, 0.34f * h), dark, clear, true);
    band(plat::Vec2(0.0f, 0.52f * h), plat::Vec2(w, h), clear, dark, true);
    const plat::Color side{0.06f, 0.04f, 0.025f, 0.55f};
    const plat::Color side_clear{side.r, side.g, side.b, 0.0f};
    band(plat::Vec2(0.0f, 0.0f), plat::Vec2(0.16f * w, h), side, side_clear, false);
    band(plat::Vec2(0.84f * w, 0.0f), plat::Vec2(w, h), side_clear, side, false);
    for (const Ember& e : _embers) {
        // Rises from 0 to 1 at half life and back to 0, so an ember neither pops in nor out;
        // on_frame keeps age below life.
        const float a = std::sin(plat::PI * e.age / e.life);
        const float flicker = 0.75f + 0.25f * std::sin(9.0f * e.age + 7.0f * e.size);
        draw_circle(e.pos, 3.2f * e.size, plat::Color{1.0f, 0.55f, 0.15f, 0.1f * a});
        draw_circle(e.pos, e.size, plat::Color{1.0f, 0.82f, 0.42f, 0.85f * a * flicker});
    }
}
