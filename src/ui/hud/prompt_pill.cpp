/*
 * Draws a centred pill of text with an optional key cap and fades it by whether a text is set.
 * set_prompt changes the goal, advance moves _level towards it, and on_frame applies the level to
 * the whole control, so on_draw can paint without it. Drawing and measuring use _shown, which
 * survives an emptied _text.
 */
#include "ui/hud/prompt_pill.h"

#include <algorithm>

#include "ui/hud/hud_paint.h"

using plat::Color;
using plat::Rect2;
using plat::Vec2;

PromptPill::PromptPill() : Control("PromptPill") { set_mouse_filter(MouseFilter::IGNORE); }

void PromptPill::set_prompt(const std::string& text, const std::string& key, const Color& accent) {
    _text = text;
    _key = key;
    _accent = accent;
    if (!_text.empty()) _shown = _text;
}

float PromptPill::key_width() const {
    if (_key.empty()) return 0.0f;
    // The cap is at least 34 px wide, plus a 12 px gap that on_draw takes off again: a key text of
    // 10 px gives 34 + 12 = 46, one of 40 px gives 58 + 12 = 70.
    return std::max(34.0f, HudPaint::text_width(_key, font_size) + 18.0f) + 12.0f;
}

float PromptPill::pill_width() const { return HudPaint::text_width(_shown, font_size) + key_width() + 36.0f; }

void PromptPill::advance(float delta) {
    float goal = _text.empty() ? 0.0f : 1.0f;
    float step = FADE_RATE * delta;
    // Clamping to the goal stops a long frame from overshooting; a full fade takes about 0.17 s.
    _level = _level < goal ? std::min(goal, _level + step) : std::max(goal, _level - step);
}

void PromptPill::on_frame(double delta) {
    advance(float(delta));
    set_modulate(Color{1, 1, 1, _level});
    queue_redraw();
}

void PromptPill::on_draw() {
    if (_level <= 0.01f || _shown.empty()) return;
    float h = float(font_size) + 20.0f;
    float kw = key_width();
    float w = pill_width();
    Vec2 tl = (size() - Vec2(w, h)) * 0.5f;
    Color border = _accent;
    border.a = 0.8f;
    auto body = UiTheme::box(Color{0.124f, 0.08f, 0.048f, 0.82f}, border, int(h / 2.0f), 2, 0);
    body->shadow_color = Color{0, 0, 0, 0.35f};
    body->shadow_size = 6;
    draw_style_box(*body, Rect2{tl, Vec2(w, h)});
    float x = tl.x + 18.0f;
    // Text is placed by its baseline: at font size 20 the pill is 40 px high and the baseline lies
    // 27.2 px below its top.
    float base = tl.y + h * 0.5f + 0.36f * float(font_size);
    if (kw > 0.0f) {
        Rect2 cap{Vec2(x, tl.y + 6.0f), Vec2(kw - 12.0f, h - 12.0f)};
        draw_style_box(*UiTheme::box(_accent, UiTheme::INK, 8, 2, 0), cap);
        HudPaint::text(*this, Vec2(cap.center().x, base - 1.0f), _key, font_size - 2, UiTheme::INK, true);
        x += kw;
    }
    HudPaint::text(*this, Vec2(x, base), _shown, font_size, UiTheme::CREAM, false);
}
