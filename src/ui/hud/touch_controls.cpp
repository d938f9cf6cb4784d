/*
 * Turns touches into a movement stick, an aim direction, held attack buttons and one-shot
 * requests, and paints all of them. A press is matched against the controls and remembered by its
 * finger index; drags and releases then find their stick or button through that index, so several
 * fingers work at once. Attack, special, movement and aim last as long as their finger, while the
 * other actions wait in a pending set until consume takes them. Hit tests and painting share the
 * same view size and button tables.
 */
#include "ui/hud/touch_controls.h"

#include <cmath>

#include "core/defs.h"
#include "platform/core/clock.h"
#include "platform/core/format.h"
#include "ui/hud/hud_paint.h"
#include "ui/icon_art.h"
#include "ui/ui_theme.h"

using plat::Color;
using plat::InputEvent;
using plat::Vec2;

namespace {
using plat::PI;
// These three arrays run in parallel, and the same index also picks the caption from Defs::EMOTES
// while drawing. The keys double as the request names that consume looks up.
constexpr std::array<const char*, 4> EMOTE_COLORS = {"e8a92e", "5fae5a", "e2553a", "8a5ad8"};
constexpr std::array<const char*, 4> EMOTE_KEYS = {"emote0", "emote1", "emote2", "emote3"};
constexpr std::array<const char*, 4> EMOTE_ICONS = {"emote0", "emote1", "emote2", "emote3"};
} // namespace

TouchControls::TouchControls() : Control("TouchControls") { set_mouse_filter(MouseFilter::IGNORE); }

// Positions are measured from the right edge, and the first two also from the bottom, as is the
// third. The order matters: on_draw addresses the first three by index and loops over the rest.
// Each key needs its branch in _apply.
std::array<TouchControls::Button, 7> TouchControls::buttons(Vec2 v) const {
    float y = top_row_y;
    return {{
        {"attack", Vec2(v.x - 105.0f, v.y - 105.0f), 56.0f, "sword", "e2553a"},
        {"special", Vec2(v.x - 220.0f, v.y - 78.0f), 44.0f, "star", "4f8fe0"},
        {"action", Vec2(v.x - 92.0f, v.y - 230.0f), 44.0f, "hand", "e8a92e"},
        {"follow", Vec2(v.x - 146.0f, y), 22.0f, "follow", "5fae5a"},
        {"attack_cmd", Vec2(v.x - 96.0f, y), 22.0f, "flag", "d0832e"},
        {"defend", Vec2(v.x - 46.0f, y), 22.0f, "shield", "4f86c6"},
        {"emote", Vec2(v.x - 196.0f, y), 22.0f, "smile", "b06ad8"},
    }};
}

// Spreads four buttons 64 apart around the emote button's x, at offsets -96, -32, 32 and 96. The
// row moves along when top_row_y changes.
std::array<TouchControls::Button, 4> TouchControls::emote_buttons(Vec2 v) const {
    std::array<Button, 4> out;
    float y = top_row_y + (214.0f - TOP_ROW_Y);
    for (size_t k = 0; k < 4; ++k)
        out[k] = {EMOTE_KEYS[k], Vec2(v.x - 196.0f + (float(k) - 1.5f) * 64.0f, y), 26.0f, EMOTE_ICONS[k],
                  EMOTE_COLORS[k]};
    return out;
}

bool TouchControls::handle(const InputEvent& e) {
    if (e.type == InputEvent::Type::TOUCH) {
        // Releases are handled before the visibility check, so a finger lifted while the controls
        // are hidden still lets go of its stick or button.
        if (!e.pressed) {
            _release(e.index);
            return false;
        }
        if (!is_visible_in_tree()) return false;
        return _press(e.index, e.position);
    }
    if (e.type != InputEvent::Type::DRAG || !is_visible_in_tree()) return false;
    if (e.index == _stick_index) {
        Vec2 off = e.position - _stick_origin;
        float len = glm::length(off);
        // Beyond the radius the origin is dragged along behind the finger: at 1.5 radii it moves
        // by half a radius. The offset is then one radius long, so _move has at most length 1 and
        // turning back takes effect at once.
        if (len > STICK_RADIUS) {
            _stick_origin = e.position - off / len * STICK_RADIUS;
            off = e.position - _stick_origin;
        }
        _move = off / STICK_RADIUS;
        return true;
    }
    bool used = false;
    for (const char* key : {"attack", "special"}) {
        auto it = _holds.find(key);
        if (it == _holds.end() || it->second.index != e.index) continue;
        Vec2 off = e.position - it->second.press;
        float len = glm::length(off);
        // The aim is the direction from the point first touched, not from the button's centre.
        // Within AIM_MIN it is zero, which also avoids dividing by a zero length.
        _aim = len > AIM_MIN ? off / len : Vec2(0.0f);
        used = true;
    }
    return used;
}

// The order sets the priority: open emote wheel, buttons, other controls, then the stick. Returns
// whether the touch was used.
bool TouchControls::_press(int index, Vec2 pos) {
    if (_wheel) {
        // Any press closes the wheel. One that misses its buttons is not lost but goes on to the
        // checks below.
        _wheel = false;
        for (const Button& b : emote_buttons(_view))
            if (glm::distance(pos, b.centre) <= b.radius * EMOTE_HIT) {
                _pending.insert(b.key);
                return true;
            }
    }
    for (const Button& b : buttons(_view)) {
        if (glm::distance(pos, b.centre) > b.radius * HIT) continue;
        // There is one hold per key, so a second finger on the same button takes it over, and
        // lifting the first no longer releases it.
        _holds[b.key] = Hold{index, pos};
        _apply(b.key);
        return true;
    }
    // A tap on another control that takes it (a button, the top bar) is that control's.
    if (control_takes && control_takes(pos)) return false;
    // A finger that already owns the stick keeps it; the origin is wherever the new finger lands,
    // not a fixed spot.
    if (pos.x < _view.x * STICK_SIDE && _stick_index < 0) {
        _stick_index = index;
        _stick_origin = pos;
        _move = Vec2(0.0f);
        return true;
    }
    return false;
}

// Button keys and request names differ: the key "attack" sets the held state, while the request
// "attack" comes from the key "attack_cmd", and "action" asks for "interact".
void TouchControls::_apply(std::string_view key) {
    if (key == "attack")
        _attack = true;
    else if (key == "special")
        _special = true;
    else if (key == "action")
        _pending.insert("interact");
    else if (key == "follow")
        _pending.insert("follow");
    else if (key == "attack_cmd")
        _pending.insert("attack");
    else if (key == "defend")
        _pending.insert("defend");
    else if (key == "emote")
        _wheel = true;
}

void TouchControls::_release(int index) {
    if (index == _stick_index) {
        _stick_index = -1;
        _move = Vec2(0.0f);
    }
    // The iterator advances either by ++ or through erase, which returns the next entry, because
    // erasing invalidates the current one. Keys other than attack and special have no held state
    // to clear.
    for (auto it = _holds.begin(); it != _holds.end();) {
        if (it->second.index != index) {
            ++it;
            continue;
        }
        if (it->first == "attack") {
            _attack = false;
            _aim = Vec2(0.0f);
        } else if (it->first == "special") {
            _special = false;
            _aim = Vec2(0.0f);
        }
        it = _holds.erase(it);
    }
}

// Answers true once per request and removes it, so the caller acts a single time.
bool TouchControls::consume(std::string_view request) {
    auto it = _pending.find(request);
    if (it == _pending.end()) return false;
    _pending.erase(it);
    return true;
}

void TouchControls::reset() {
    _stick_index = -1;
    _move = Vec2(0.0f);
    _aim = Vec2(0.0f);
    _attack = false;
    _special = false;
    _holds.clear();
    _pending.clear();
    _wheel = false;
}

// Drags are ignored while hidden, so without this a held stick or button would keep its last
// value. Pending requests or an open wheel alone do not trigger the reset.
void TouchControls::advance() {
    if (!is_visible_in_tree() && (_stick_index >= 0 || _attack || _special)) reset();
}

void TouchControls::on_resized() { _view = size(); }

void TouchControls::on_frame(double) {
    advance();
    queue_redraw();
}

void TouchControls::on_draw() {
    float H = _view.y;
    if (_stick_index >= 0) {
        draw_circle(_stick_origin, STICK_RADIUS, Color{1, 1, 1, 0.12f});
        HudPaint::ring(*this, _stick_origin, STICK_RADIUS, 3.0f, Color{1, 1, 1, 0.35f});
        draw_circle(_stick_origin + _move * STICK_RADIUS, 34.0f, Color{1, 1, 1, 0.45f});
    } else {
        // With no finger on the stick, a faint ring at the lower left hints at it.
        HudPaint::ring(*this, Vec2(150.0f, H - 150.0f), STICK_RADIUS, 3.0f, Color{1, 1, 1, 0.12f});
    }
    auto bs = buttons(_view);
    _draw_button(bs[0], _attack, 1.0f, Defs::t("Angriff"));
    if (has_special) _draw_button(bs[1], _special, special_ready, Defs::t("Spezial"));
    if (!action_label.empty()) {
        // The pulse changes only the drawn size, by 4 % either way; the touch radius stays the
        // same.
        float pulse = 1.0f + 0.04f * std::sin(float(plat::ticks_msec()) / 180.0f);
        _draw_button(bs[2], false, 1.0f, action_label, pulse);
    }
    for (size_t i = 3; i < bs.size(); ++i) _draw_button(bs[i], false, 1.0f, "");
    if (_wheel) {
        auto wheel = emote_buttons(_view);
        for (size_t k = 0; k < wheel.size(); ++k) {
            const Button& b = wheel[k];
            _draw_button(b, false, 1.0f, "");
            HudPaint::text(*this, b.centre + Vec2(0.0f, 44.0f), Defs::t(Defs::EMOTES[k].caption), 13, Color{1, 1, 1, 1},
                           true, 4, UiTheme::INK);
        }
    }
}

// Layers shadow, rim, dark disc, face and gloss, in that order. A held button shrinks to 92 %, so
// 56 becomes 51.5; a readiness below 1 dims it and adds a progress ring.
void TouchControls::_draw_button(const Button& b, bool held, float readiness, const std::string& caption,
                                 float scale) {
    float r = b.radius * scale * (held ? 0.92f : 1.0f);
    float a = readiness >= 1.0f ? 0.9f : 0.5f;
    Vec2 c = b.centre;
    Color base = Color::hex(b.color);
    draw_circle(c + Vec2(0.0f, 4.0f), r + 4.0f, Color{0, 0, 0, 0.3f});
    Color rim = UiTheme::INK;
    rim.a = 0.85f;
    draw_circle(c, r + 4.0f, rim);
    Color dark = base.darkened(0.25f);
    dark.a = a;
    draw_circle(c, r, dark);
    Color face = base;
    face.a = a;
    draw_circle(c - Vec2(0.0f, 0.08f * r), 0.86f * r, face);
    draw_arc(c - Vec2(0.0f, 0.08f * r), 0.72f * r, 1.15f * PI, 1.85f * PI, 16, Color{1, 1, 1, 0.25f}, 0.12f * r,
             true);
    if (readiness < 1.0f) HudPaint::progress(*this, c, r + 1.0f, readiness, 5.0f, Color{1, 1, 1, 0.9f});
    _draw_glyph(b.icon, c - Vec2(0.0f, 0.04f * r), r, a);
    if (!caption.empty())
        HudPaint::text(*this, c + Vec2(0.0f, r + 22.0f), caption, 15, Color{1, 1, 1, 1}, true, 5, UiTheme::INK);
}

// Tries the icon art first and draws simple shapes only if that fails. All shapes scale with k,
// which is 25.2 for a radius of 56, while the art is 2.3 times k, about 58.
void TouchControls::_draw_glyph(std::string_view icon, Vec2 c, float r, float alpha) {
    if (IconArt::draw(*this, plat::format("glyph:%s", std::string(icon)), c, 0.45f * r * 2.3f,
                      Color{1, 1, 1, 0.5f + 0.5f * alpha}))
        return;
    float k = 0.45f * r;
    Color w{1, 1, 1, 0.9f};
    if (icon == "sword") {
        draw_line(c + Vec2(-k, k), c + Vec2(k, -k), w, 0.28f * k * 2.0f, true);
        draw_line(c + Vec2(-0.6f * k, -0.1f * k), c + Vec2(0.1f * k, 0.6f * k), w, 0.22f * k * 2.0f, true);
    } else if (icon == "star") {
        HudPaint::star(*this, c, k, 0.45f * k, w);
    } else if (icon == "follow") {
        std::array<Vec2, 3> tri = {c + Vec2(0, -k), c + Vec2(0.8f * k, 0), c + Vec2(-0.8f * k, 0)};
        draw_colored_polygon(tri, w);
        draw_rect(plat::Rect2{c + Vec2(-0.25f * k, 0.0f), Vec2(0.5f * k, k)}, w);
    } else if (icon == "flag") {
        draw_line(c + Vec2(-0.6f * k, k), c + Vec2(-0.6f * k, -k), w, 0.2f * k, true);
        std::array<Vec2, 3> tri = {c + Vec2(-0.6f * k, -k), c + Vec2(0.8f * k, -0.5f * k), c + Vec2(-0.6f * k, 0)};
        draw_colored_polygon(tri, w);
    } else if (icon == "hand") {
        draw_circle(c + Vec2(0.0f, 0.25f * k), 0.55f * k, w);
        for (int i = 0; i < 4; ++i) {
            // Places the four fingers at -0.45, -0.15, 0.15 and 0.45 times k, symmetric around the
            // palm.
            float x = (-0.45f + 0.3f * float(i)) * k;
            draw_line(c + Vec2(x, 0.0f), c + Vec2(x, -0.8f * k), w, 0.18f * k, true);
        }
    } else if (icon == "shield") {
        std::array<Vec2, 5> s = {c + Vec2(-0.8f * k, -0.8f * k), c + Vec2(0.8f * k, -0.8f * k),
                                 c + Vec2(0.8f * k, 0.1f * k), c + Vec2(0, k), c + Vec2(-0.8f * k, 0.1f * k)};
        draw_colored_polygon(s, w);
    }
}
